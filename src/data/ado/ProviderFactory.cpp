#include "data/ado/ProviderFactory.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "data/Errors.h"
#include "data/ado/DataLinkFile.h"
#include "data/ado/odbc/OdbcConnection.h"
#include "data/ado/postgresql/PgConnection.h"
#include "data/ado/sqlite/SqliteConnection.h"
#include "data/ado/sqlite/SqlitePragmas.h"
#include "platform/AsciiText.h"

namespace quorvane::ado {
namespace {

constexpr std::string_view kJetProvider = "Microsoft.Jet.OLEDB.4.0";
constexpr std::string_view kOdbcProvider = "MSDASQL";
constexpr std::string_view kSqliteProvider = "SQLite";
constexpr std::string_view kPostgresqlProvider = "PostgreSQL";

// OLE DB names of the data source and the credentials, and the ODBC keys they stand for.
struct KeyMapping {
    std::string_view OleDb;
    std::string_view Odbc;
};
constexpr std::array<KeyMapping, 4> kOdbcKeys = {{{"Data Source", "DSN"},
                                                  {"User ID", "UID"},
                                                  {"Password", "PWD"},
                                                  {"Initial Catalog", "DATABASE"}}};

// Keys of the OLE DB layer itself, which no ODBC driver is given.
constexpr std::array<std::string_view, 3> kOleDbOnlyKeys = {"Provider", "Persist Security Info",
                                                            "Extended Properties"};

// "MSDASQL" and "MSDASQL.1" name the same provider.
bool IsProvider(std::string_view name, std::string_view provider) {
    if (platform::EqualsIgnoringCase(name, provider)) {
        return true;
    }
    if (name.size() <= provider.size() + 1 || name[provider.size()] != '.' ||
        !platform::EqualsIgnoringCase(name.substr(0, provider.size()), provider)) {
        return false;
    }
    const std::string_view version = name.substr(provider.size() + 1);
    return std::ranges::all_of(version,
                               [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// An ODBC value is wrapped in braces when it could otherwise end early or lose blanks.
std::string OdbcValue(const std::string& value) {
    const bool plain = value.find_first_of(";{}") == std::string::npos &&
                       (value.empty() || (value.front() != ' ' && value.back() != ' '));
    if (plain) {
        return value;
    }
    std::string quoted = "{";
    for (const char c : value) {
        quoted += c;
        if (c == '}') {
            quoted += '}';
        }
    }
    return quoted + "}";
}

std::string_view OdbcKey(std::string_view key) {
    for (const KeyMapping& mapping : kOdbcKeys) {
        if (platform::EqualsIgnoringCase(key, mapping.OleDb)) {
            return mapping.Odbc;
        }
    }
    return key;
}

bool IsOleDbOnly(std::string_view key) {
    return std::ranges::any_of(kOleDbOnlyKeys,
                               [&](auto k) { return platform::EqualsIgnoringCase(key, k); });
}

// Mode values such as "Share Deny None|ReadWrite" or "Read": read-only when Read is named and
// Write is not.
bool IsReadOnlyMode(const std::string& mode) {
    bool read = false;
    bool write = false;
    size_t start = 0;
    while (start <= mode.size()) {
        const size_t end = std::min(mode.find('|', start), mode.size());
        const std::string_view flag =
            platform::TrimBlanks(std::string_view(mode).substr(start, end - start));
        read = read || platform::EqualsIgnoringCase(flag, "Read") ||
               platform::EqualsIgnoringCase(flag, "ReadWrite");
        write = write || platform::EqualsIgnoringCase(flag, "Write") ||
                platform::EqualsIgnoringCase(flag, "ReadWrite");
        start = end + 1;
    }
    return read && !write;
}

std::unique_ptr<ProviderConnection> OpenFileDatabase(const ConnectionString& properties) {
    sqlite::Sqlite3Handle db = sqlite::OpenMemoryDatabase();
    filedb::FileDatabaseOptions options = FileDatabaseOptionsFrom(properties);
    filedb::AttachFileDatabase(db.get(), options);
    return sqlite::MakeSqliteConnection(
        std::move(db),
        [options](sqlite3* handle, const std::string& sql) {
            return filedb::PrepareFileDatabaseStatement(handle, options, sql);
        },
        sqlite::OneStatementTransactions::AsTheStatementAlone);
}

std::unique_ptr<ProviderConnection> OpenSqliteFile(const ConnectionString& properties) {
    const std::string* path = properties.Find("Data Source");
    if (path == nullptr || path->empty()) {
        throw EOleException("SQLite: the connection string names no Data Source");
    }
    sqlite::Sqlite3Handle db = sqlite::OpenDatabaseFile(*path);
    sqlite::ApplyStoragePragmas(db.get(), properties);
    return sqlite::MakeSqliteConnection(std::move(db));
}

}  // namespace

ConnectionString ResolveConnectionString(const std::string& connectionString) {
    ConnectionString given = ConnectionString::Parse(connectionString);
    const std::string* fileName = given.Find("File Name");
    if (fileName == nullptr) {
        return given;
    }
    ConnectionString resolved = ConnectionString::Parse(ReadDataLinkFile(*fileName));
    given.Remove("File Name");
    for (const ConnectionProperty& property : given.Properties()) {
        resolved.Add(property.Key, property.Value);
    }
    return resolved;
}

std::string OdbcConnectionString(const ConnectionString& properties) {
    std::string result;
    const auto append = [&](std::string_view key, const std::string& value) {
        result.append(key).append("=").append(OdbcValue(value)).append(";");
    };
    const std::string* extended = properties.Find("Extended Properties");
    if (extended != nullptr && !extended->empty()) {
        result = *extended;
        if (!result.empty() && result.back() != ';') {
            result += ';';
        }
        for (const std::string_view credential : {"User ID", "Password"}) {
            if (const std::string* value = properties.Find(credential)) {
                append(OdbcKey(credential), *value);
            }
        }
        return result;
    }
    for (const ConnectionProperty& property : properties.Properties()) {
        if (!IsOleDbOnly(property.Key)) {
            append(OdbcKey(property.Key), property.Value);
        }
    }
    return result;
}

filedb::FileDatabaseOptions FileDatabaseOptionsFrom(const ConnectionString& properties) {
    filedb::FileDatabaseOptions options;
    options.ExtendedProperties = properties.Value("Extended Properties");
    const size_t semicolon = options.ExtendedProperties.find(';');
    options.Format = std::string(
        platform::TrimBlanks(std::string_view(options.ExtendedProperties).substr(0, semicolon)));
    options.DataSource = properties.Value("Data Source");
    options.Password = properties.Value("Jet OLEDB:Database Password");
    options.ReadOnly = IsReadOnlyMode(properties.Value("Mode"));
    return options;
}

std::unique_ptr<ProviderConnection> OpenProvider(const std::string& connectionString) {
    const ConnectionString properties = ResolveConnectionString(connectionString);
    const std::string provider = properties.Value("Provider");
    if (IsProvider(provider, kJetProvider)) {
        return OpenFileDatabase(properties);
    }
    if (provider.empty() || IsProvider(provider, kOdbcProvider)) {
        return odbc::OpenOdbcConnection(OdbcConnectionString(properties));
    }
    if (IsProvider(provider, kSqliteProvider)) {
        return OpenSqliteFile(properties);
    }
    if (IsProvider(provider, kPostgresqlProvider)) {
        return postgresql::OpenPostgresqlConnection(properties);
    }
    throw EOleException("Provider cannot be found. It may not be properly installed: '" + provider +
                        "'");
}

}  // namespace quorvane::ado
