// The connection builder's strings: what each provider's fields make, and the way back from a
// string to the fields.
#include "dialogs/ConnectionFields.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// Checks that BuildConnectionString and ParseConnectionFields undo each other over one table of
// cases. Each case pairs a set of fields with the exact string they make; one test goes from
// fields to string and the other from string to fields, so a new row is checked both ways. The
// factory functions set the fields a provider uses and leave the others at their defaults, which
// the comparison with the parsed fields relies on. A test outside the table covers text that
// cannot be parsed.
struct FieldsCase {
    const char* name;
    ConnectionFields fields;
    const char* text;
};

class ConnectionFieldsTest : public ::testing::TestWithParam<FieldsCase> {};

TEST_P(ConnectionFieldsTest, BuildsTheString) {
    EXPECT_EQ(BuildConnectionString(GetParam().fields), GetParam().text);
}

TEST_P(ConnectionFieldsTest, ReadsTheFieldsBack) {
    EXPECT_EQ(ParseConnectionFields(GetParam().text), GetParam().fields);
}

// Serves the providers described by a path and, for file databases, a format; the SQLite rows pass
// an empty format.
ConnectionFields MakeFields(ProviderKind kind, std::string format, std::string dataSource) {
    ConnectionFields fields;
    fields.Kind = kind;
    fields.Format = std::move(format);
    fields.DataSource = std::move(dataSource);
    return fields;
}

// The options are text of their own that ends the string as it stands: "Timeout=5;" brings its
// semicolon along and gets no quotes.
ConnectionFields Odbc(std::string driver, std::string database, std::string user,
                      std::string password, std::string options) {
    ConnectionFields fields;
    fields.Kind = ProviderKind::OdbcDriver;
    fields.Driver = std::move(driver);
    fields.Database = std::move(database);
    fields.User = std::move(user);
    fields.Password = std::move(password);
    fields.Options = std::move(options);
    return fields;
}

// The name goes into Dsn and not DataSource, although the string spells it "Data Source=": with
// the MSDASQL provider that key names an ODBC source, not a file.
ConnectionFields Dsn(std::string dsn, std::string user, std::string password) {
    ConnectionFields fields;
    fields.Kind = ProviderKind::OdbcDataSource;
    fields.Dsn = std::move(dsn);
    fields.User = std::move(user);
    fields.Password = std::move(password);
    return fields;
}

// The values have to be in the spelling the string uses, or the fields read back would not compare
// equal.
ConnectionFields SqliteStorage(std::string synchronous, std::string journalMode) {
    ConnectionFields fields = MakeFields(ProviderKind::Sqlite, "", "/data/out.db");
    fields.Synchronous = std::move(synchronous);
    fields.JournalMode = std::move(journalMode);
    return fields;
}

// The database and user are fixed, so the expected string of a row has to say Database=sales and
// User ID=me.
ConnectionFields Postgresql(std::string server, std::string port, std::string password) {
    ConnectionFields fields;
    fields.Kind = ProviderKind::Postgresql;
    fields.Server = std::move(server);
    fields.Port = std::move(port);
    fields.Database = "sales";
    fields.User = "me";
    fields.Password = std::move(password);
    return fields;
}

// Takes the fields by value and returns the changed copy, so it can wrap another factory inside
// the table.
ConnectionFields WithPassword(ConnectionFields fields, std::string password) {
    fields.Password = std::move(password);
    return fields;
}

// A value with a semicolon stands in double quotes, as "/a;b.xls" and "p;w" do, because the parser
// would otherwise end it there; a driver name stands in braces. The row names become part of the
// test names, so they have to be distinct and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Providers, ConnectionFieldsTest,
    ::testing::Values(
        FieldsCase{"Access",
                   WithPassword(MakeFields(ProviderKind::FileDatabase, "", "/db/a.mdb"), "pw"),
                   "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/db/a.mdb;"
                   "Jet OLEDB:Database Password=pw;"},
        FieldsCase{
            "Text", MakeFields(ProviderKind::FileDatabase, "Text", "/data/csv"),
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/csv;Extended Properties=Text;"},
        FieldsCase{"ExcelPathWithSemicolon",
                   MakeFields(ProviderKind::FileDatabase, "Excel 8.0", "/a;b.xls"),
                   "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/a;b.xls\";"
                   "Extended Properties=Excel 8.0;"},
        FieldsCase{"Xlsx",
                   MakeFields(ProviderKind::FileDatabase, "Excel 12.0 Xml;HDR=YES", "/a.xlsx"),
                   "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a.xlsx;"
                   "Extended Properties=\"Excel 12.0 Xml;HDR=YES\";"},
        FieldsCase{"Sqlite", MakeFields(ProviderKind::Sqlite, "", "/data/out.db"),
                   "Provider=SQLite;Data Source=/data/out.db;"},
        FieldsCase{"SqliteStorage", SqliteStorage("Normal", "WAL"),
                   "Provider=SQLite;Data Source=/data/out.db;Synchronous=Normal;"
                   "Journal Mode=WAL;"},
        FieldsCase{"OdbcDriver", Odbc("SQLite3", "/data/out.db", "me", "p;w", "Timeout=5;"),
                   "Provider=MSDASQL.1;DRIVER={SQLite3};DATABASE=/data/out.db;UID=me;"
                   "PWD=\"p;w\";Timeout=5;"},
        FieldsCase{"OdbcDataSource", Dsn("Sales", "me", "pw"),
                   "Provider=MSDASQL.1;Data Source=Sales;User ID=me;Password=pw;"},
        FieldsCase{"Postgresql", Postgresql("db.example", "5433", "p;w"),
                   "Provider=PostgreSQL;Host=db.example;Port=5433;Database=sales;User ID=me;"
                   "Password=\"p;w\";"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The quote never closes, so nothing of the text is kept, not even a provider kind.
TEST(ConnectionFieldsParseTest, AStringThatCannotBeReadGivesTheDefault) {
    EXPECT_EQ(ParseConnectionFields("Provider=\"unclosed"), ConnectionFields{});
}

}  // namespace
}  // namespace quorvane
