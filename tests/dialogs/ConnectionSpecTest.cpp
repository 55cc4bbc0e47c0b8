// The connection builder's strings: what each provider's fields make, and the way back from a
// string to the fields.
#include "dialogs/ConnectionSpec.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// Runs one table of ConnectionSpec values and connection strings through both conversions,
// BuildConnectionString and ParseConnectionSpec, so that what is written can also be read back.
// The small helpers each build the spec of one provider kind and leave unrelated members at their
// defaults. A last test feeds in a string with an open quote and expects a default spec.
struct SpecCase {
    // Used as the test's name suffix; it has to be unique and hold only letters, digits and
    // underscores.
    const char* name;
    ConnectionSpec spec;
    const char* text;
};

class ConnectionSpecTest : public ::testing::TestWithParam<SpecCase> {};

// Key order, quotes and the closing semicolon are part of the expected text.
TEST_P(ConnectionSpecTest, BuildsTheString) {
    EXPECT_EQ(BuildConnectionString(GetParam().spec), GetParam().text);
}

// Compares whole specs, so a value read into the wrong member fails even though the text was
// accepted.
TEST_P(ConnectionSpecTest, ReadsTheFieldsBack) {
    EXPECT_EQ(ParseConnectionSpec(GetParam().text), GetParam().spec);
}

// With an empty format the string has no "Extended Properties" pair, as in the Access and Sqlite
// rows.
ConnectionSpec Spec(ProviderKind kind, std::string format, std::string dataSource) {
    ConnectionSpec spec;
    spec.Kind = kind;
    spec.Format = std::move(format);
    spec.DataSource = std::move(dataSource);
    return spec;
}

// Five neighbouring strings, so swapped arguments compile; the order is driver, database, user,
// password, options.
ConnectionSpec Odbc(std::string driver, std::string database, std::string user,
                    std::string password, std::string options) {
    ConnectionSpec spec;
    spec.Kind = ProviderKind::OdbcDriver;
    spec.Driver = std::move(driver);
    spec.Database = std::move(database);
    spec.User = std::move(user);
    spec.Password = std::move(password);
    spec.Options = std::move(options);
    return spec;
}

// The name goes into Dsn, not DataSource, though its key in the string is "Data Source" as for a
// file.
ConnectionSpec Dsn(std::string dsn, std::string user, std::string password) {
    ConnectionSpec spec;
    spec.Kind = ProviderKind::OdbcDataSource;
    spec.Dsn = std::move(dsn);
    spec.User = std::move(user);
    spec.Password = std::move(password);
    return spec;
}

// Takes the spec by value and returns the changed copy, which lets a row add a password to what
// Spec made.
ConnectionSpec WithPassword(ConnectionSpec spec, std::string password) {
    spec.Password = std::move(password);
    return spec;
}

// Two rows hold a semicolon inside a value, the path "/a;b.xls" and the password "p;w": written
// bare, either would end its pair early, so both are quoted. The options keep their own final
// semicolon, which gives "Timeout=5;" and not two semicolons.
INSTANTIATE_TEST_SUITE_P(
    Providers, ConnectionSpecTest,
    ::testing::Values(
        SpecCase{"Access", WithPassword(Spec(ProviderKind::FileDatabase, "", "/db/a.mdb"), "pw"),
                 "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/db/a.mdb;"
                 "Jet OLEDB:Database Password=pw;"},
        SpecCase{
            "Text", Spec(ProviderKind::FileDatabase, "Text", "/data/csv"),
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/csv;Extended Properties=Text;"},
        SpecCase{"ExcelPathWithSemicolon",
                 Spec(ProviderKind::FileDatabase, "Excel 8.0", "/a;b.xls"),
                 "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/a;b.xls\";"
                 "Extended Properties=Excel 8.0;"},
        SpecCase{"Sqlite", Spec(ProviderKind::Sqlite, "", "/data/out.db"),
                 "Provider=SQLite;Data Source=/data/out.db;"},
        SpecCase{"OdbcDriver", Odbc("SQLite3", "/data/out.db", "me", "p;w", "Timeout=5;"),
                 "Provider=MSDASQL.1;DRIVER={SQLite3};DATABASE=/data/out.db;UID=me;"
                 "PWD=\"p;w\";Timeout=5;"},
        SpecCase{"OdbcDataSource", Dsn("Sales", "me", "pw"),
                 "Provider=MSDASQL.1;Data Source=Sales;User ID=me;Password=pw;"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A string that cannot be split into pairs must not throw or leave a partly filled spec.
TEST(ConnectionSpecParseTest, AStringThatCannotBeReadGivesTheDefault) {
    EXPECT_EQ(ParseConnectionSpec("Provider=\"unclosed"), ConnectionSpec{});
}

}  // namespace
}  // namespace quorvane
