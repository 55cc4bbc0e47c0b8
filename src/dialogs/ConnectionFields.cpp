#include "dialogs/ConnectionFields.h"

#include <array>
#include <string_view>

#include "data/Errors.h"
#include "data/ado/ConnectionString.h"
#include "data/ado/sqlite/SqlitePragmas.h"
#include "platform/AsciiText.h"

namespace quorvane {
namespace {

using platform::EqualsIgnoringCase;

constexpr std::string_view kJetProvider = "Microsoft.Jet.OLEDB.4.0";
constexpr std::string_view kOdbcProvider = "MSDASQL.1";
constexpr std::string_view kSqliteProvider = "SQLite";
constexpr std::string_view kPostgresqlProvider = "PostgreSQL";
constexpr std::string_view kJetPassword = "Jet OLEDB:Database Password";

// An ODBC driver name goes in braces, as ODBC connection strings write it.
std::string Braced(const std::string& value) {
    std::string braced = "{";
    for (const char c : value) {
        braced += c;
        if (c == '}') {
            braced += '}';
        }
    }
    return braced + "}";
}

class Builder {
  public:
    Builder& Add(std::string_view key, const std::string& value) {
        if (!value.empty()) {
            text_.append(key).append("=").append(ado::QuoteConnectionValue(value)).append(";");
        }
        return *this;
    }
    Builder& AddRaw(std::string_view key, const std::string& value) {
        text_.append(key).append("=").append(value).append(";");
        return *this;
    }
    std::string Finish(const std::string& options) {
        std::string_view rest = platform::TrimBlanks(options);
        while (!rest.empty() && rest.front() == ';') {
            rest.remove_prefix(1);
        }
        text_.append(rest);
        return text_;
    }

  private:
    std::string text_;
};

bool IsOneOf(std::string_view key, const std::vector<std::string_view>& keys) {
    for (const std::string_view k : keys) {
        if (EqualsIgnoringCase(key, k)) {
            return true;
        }
    }
    return false;
}

}  // namespace

const std::vector<FileDatabaseFormat>& FileDatabaseFormats() {
    static const std::vector<FileDatabaseFormat> formats = {
        {"Access database (.mdb)", "", false, "Access 2000 *.mdb|*.mdb|All Files *.*|*.*"},
        {"Excel 8.0 workbook (.xls)", "Excel 8.0", false,
         "Excel 8.0 *.xls|*.xls|All Files *.*|*.*"},
        {"Paradox 7.x folder", "Paradox 7.x", true, ""},
        {"dBase 5.0 folder", "dBase 5.0", true, ""},
        {"Text (CSV) folder", "Text", true, ""},
        {"Excel 12.0 Xml workbook (.xlsx)", "Excel 12.0 Xml", false,
         "Excel 12.0 Xml *.xlsx|*.xlsx|All Files *.*|*.*"},
    };
    return formats;
}

std::string BuildConnectionString(const ConnectionFields& fields) {
    Builder builder;
    switch (fields.Kind) {
        case ProviderKind::FileDatabase:
            builder.AddRaw("Provider", std::string(kJetProvider))
                .Add("Data Source", fields.DataSource)
                .Add("Extended Properties", fields.Format)
                .Add(kJetPassword, fields.Password);
            break;
        case ProviderKind::OdbcDriver:
            builder.AddRaw("Provider", std::string(kOdbcProvider));
            if (!fields.Driver.empty()) {
                builder.AddRaw("DRIVER", Braced(fields.Driver));
            }
            builder.Add("SERVER", fields.Server)
                .Add("DATABASE", fields.Database)
                .Add("UID", fields.User)
                .Add("PWD", fields.Password);
            break;
        case ProviderKind::OdbcDataSource:
            builder.AddRaw("Provider", std::string(kOdbcProvider))
                .Add("Data Source", fields.Dsn)
                .Add("User ID", fields.User)
                .Add("Password", fields.Password);
            break;
        case ProviderKind::Sqlite:
            builder.AddRaw("Provider", std::string(kSqliteProvider))
                .Add("Data Source", fields.DataSource)
                .Add(ado::sqlite::kSynchronousKey, fields.Synchronous)
                .Add(ado::sqlite::kJournalModeKey, fields.JournalMode);
            break;
        case ProviderKind::Postgresql:
            builder.AddRaw("Provider", std::string(kPostgresqlProvider))
                .Add("Host", fields.Server)
                .Add("Port", fields.Port)
                .Add("Database", fields.Database)
                .Add("User ID", fields.User)
                .Add("Password", fields.Password);
            break;
    }
    return builder.Finish(fields.Options);
}

ConnectionFields ParseConnectionFields(const std::string& text) {
    ConnectionFields fields;
    ado::ConnectionString properties;
    try {
        properties = ado::ConnectionString::Parse(text);
    } catch (const Exception&) {
        return fields;
    }
    const std::string provider = properties.Value("Provider");
    std::vector<std::string_view> known;
    if (platform::StartsWithIgnoringCase(provider, kJetProvider)) {
        fields.Kind = ProviderKind::FileDatabase;
        fields.DataSource = properties.Value("Data Source");
        fields.Format = properties.Value("Extended Properties");
        fields.Password = properties.Value(kJetPassword);
        known = {"Provider", "Data Source", "Extended Properties", kJetPassword};
    } else if (EqualsIgnoringCase(provider, kSqliteProvider)) {
        fields.Kind = ProviderKind::Sqlite;
        fields.DataSource = properties.Value("Data Source");
        fields.Synchronous = properties.Value(ado::sqlite::kSynchronousKey);
        fields.JournalMode = properties.Value(ado::sqlite::kJournalModeKey);
        known = {"Provider", "Data Source", ado::sqlite::kSynchronousKey,
                 ado::sqlite::kJournalModeKey};
    } else if (EqualsIgnoringCase(provider, kPostgresqlProvider)) {
        fields.Kind = ProviderKind::Postgresql;
        fields.Server = properties.Value("Host");
        fields.Port = properties.Value("Port");
        fields.Database = properties.Value("Database");
        fields.User = properties.Value("User ID");
        fields.Password = properties.Value("Password");
        known = {"Provider", "Host", "Port", "Database", "User ID", "Password"};
    } else if (properties.Find("DRIVER") != nullptr) {
        fields.Kind = ProviderKind::OdbcDriver;
        fields.Driver = properties.Value("DRIVER");
        fields.Server = properties.Value("SERVER");
        fields.Database = properties.Value("DATABASE");
        fields.User =
            properties.Find("UID") ? properties.Value("UID") : properties.Value("User ID");
        fields.Password =
            properties.Find("PWD") ? properties.Value("PWD") : properties.Value("Password");
        known = {"Provider", "DRIVER", "SERVER", "DATABASE", "UID", "User ID", "PWD", "Password"};
    } else {
        fields.Kind = ProviderKind::OdbcDataSource;
        fields.Dsn =
            properties.Find("DSN") ? properties.Value("DSN") : properties.Value("Data Source");
        fields.User =
            properties.Find("UID") ? properties.Value("UID") : properties.Value("User ID");
        fields.Password =
            properties.Find("PWD") ? properties.Value("PWD") : properties.Value("Password");
        known = {"Provider", "DSN", "Data Source", "UID", "User ID", "PWD", "Password"};
    }
    Builder options;
    for (const ado::ConnectionProperty& property : properties.Properties()) {
        if (!IsOneOf(property.Key, known)) {
            options.Add(property.Key, property.Value);
        }
    }
    fields.Options = options.Finish("");
    return fields;
}

}  // namespace quorvane
