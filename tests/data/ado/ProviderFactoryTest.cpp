/*
 * Checks how a connection string chooses and configures a provider. Two parameterised suites call
 * the parsing functions alone: one turns an OLE DB string into ODBC terms, the other fills the
 * file-database options. The other tests open a provider, through OpenProvider or an
 * AdoConnection, and look either at the error text or at what a query reads back afterwards. Tests
 * that need a database create an empty file in a TempDir of their own, so they need no server and
 * share no state.
 */
#include "data/ado/ProviderFactory.h"

#include <gtest/gtest.h>

#include "data/Errors.h"
#include "data/ado/AdoConnection.h"
#include "data/ado/AdoQuery.h"
#include "support/TempDir.h"

namespace quorvane::ado {
namespace {

class OdbcString : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(OdbcString, IsTheOleDbStringInOdbcTerms) {
    EXPECT_EQ(OdbcConnectionString(ConnectionString::Parse(GetParam().first)), GetParam().second);
}

// Provider and Persist Security Info have no ODBC counterpart and drop out, while Data Source,
// User ID and Password become DSN, UID and PWD. Values are braced only where needed: PostgreSQL
// Unicode loses its braces, but a value with a semicolon keeps them. Inside braces a closing brace
// is doubled, so the password a;b} becomes {a;b}}}. Extended Properties is unpacked into its own
// pairs, ahead of the password.
INSTANTIATE_TEST_SUITE_P(
    Table, OdbcString,
    ::testing::Values(
        std::pair{"Driver=SQLite3;Database=/tmp/a b.db", "Driver=SQLite3;Database=/tmp/a b.db;"},
        std::pair{"Driver={PostgreSQL Unicode};Pwd={x;y}", "Driver=PostgreSQL Unicode;Pwd={x;y};"},
        std::pair{"Provider=MSDASQL.1;Persist Security Info=False;Data Source=sales;"
                  "User ID=me;Password='a;b}'",
                  "DSN=sales;UID=me;PWD={a;b}}};"},
        std::pair{"Provider=MSDASQL;Extended Properties=\"DSN=x;UID=y\";Password=p",
                  "DSN=x;UID=y;PWD=p;"},
        std::pair{"Provider=MSDASQL;Initial Catalog=db; Server = h ", "DATABASE=db;Server=h;"}));

struct OptionsCase {
    const char* text;
    // The table fills this by position, and four of its fields are strings, so reordering the
    // fields of FileDatabaseOptions would compile and still change what each row means.
    filedb::FileDatabaseOptions expected;
};

class JetOptions : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(JetOptions, ComeFromTheConnectionString) {
    const filedb::FileDatabaseOptions options =
        FileDatabaseOptionsFrom(ConnectionString::Parse(GetParam().text));
    const filedb::FileDatabaseOptions& expected = GetParam().expected;
    // Compared field by field so that a failure shows which option differs.
    EXPECT_EQ(options.Format, expected.Format);
    EXPECT_EQ(options.ExtendedProperties, expected.ExtendedProperties);
    EXPECT_EQ(options.DataSource, expected.DataSource);
    EXPECT_EQ(options.Password, expected.Password);
    EXPECT_EQ(options.ReadOnly, expected.ReadOnly);
}

// Format is the part of Extended Properties before its first semicolon: "Text;HDR=No" gives Text,
// while ExtendedProperties keeps the whole value. ReadOnly is true only when Mode grants Read
// without Write: "Share Deny None|Read" is read-only, whereas "Share Deny None|Read|Write",
// ReadWrite and a Mode with only a share setting are not.
INSTANTIATE_TEST_SUITE_P(
    Table, JetOptions,
    ::testing::Values(
        OptionsCase{"Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=pw;Data "
                    "Source=/data/in.xls;Mode=Share Deny None|ReadWrite;Extended "
                    "Properties=Excel 8.0; ",
                    {"Excel 8.0", "Excel 8.0", "/data/in.xls", "pw", false}},
        OptionsCase{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/csv;Mode=ReadWrite;"
                    "Extended Properties=\"Text;HDR=No\"",
                    {"Text", "Text;HDR=No", "/csv", "", false}},
        OptionsCase{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/px;Mode=Share Deny "
                    "None|Read|Write;Extended Properties=Paradox 7.x",
                    {"Paradox 7.x", "Paradox 7.x", "/px", "", false}},
        OptionsCase{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a.mdb;Mode=Share Deny None",
                    {"", "", "/a.mdb", "", false}},
        OptionsCase{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/dbf;Mode=Share Deny None|Read;"
                    "Extended Properties=dBase 5.0",
                    {"dBase 5.0", "dBase 5.0", "/dbf", "", true}},
        OptionsCase{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/dbf;Mode=Read",
                    {"", "", "/dbf", "", true}}));

TEST(OpenProvider, NamesAnUnknownProvider) {
    try {
        OpenProvider("Provider=SQLOLEDB.1;Data Source=server");
        FAIL() << "no error for an unknown provider";
    } catch (const EOleException& e) {
        // Only the provider's name is looked for, so the rest of the message may be reworded
        // freely.
        EXPECT_NE(e.Message().find("SQLOLEDB.1"), std::string::npos) << e.Message();
    }
}

TEST(OpenProvider, HandsAJetStringToTheFileDatabaseProvider) {
    // This folder does not exist, so an error holding its path shows that Data Source was taken
    // from the string and looked up.
    const std::string folder = "/nonexistent/quorvane/csv";
    try {
        OpenProvider("Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=;Data Source=" +
                     folder + ";Mode=ReadWrite;Extended Properties=Text;");
        FAIL() << "no error for a missing folder";
    } catch (const EOleException& e) {
        EXPECT_NE(e.Message().find(folder), std::string::npos) << e.Message();
    }
}

TEST(OpenProvider, RefusesASqliteStringWithoutADataSource) {
    EXPECT_THROW(OpenProvider("Provider=SQLite"), EOleException);
}

// A data link file naming a SQLite database; the connection string's own pairs override it.
TEST(OpenProvider, ReadsTheConnectionStringFromADataLinkFile) {
    quorvane::test::TempDir folder;
    const std::string database = folder.File("linked.db");
    // SQLite accepts a file of zero bytes as an empty database.
    quorvane::test::WriteFile(database, "");
    const std::string udl = folder.File("linked.udl");
    // The link file's own Data Source lies in a folder that is never created, so Open can succeed
    // only if the connection string's Data Source wins. Provider is given only here, which shows
    // that pairs not overridden are still used.
    quorvane::test::WriteFile(udl,
                              "[oledb]\r\n; Everything after this line is an OLE DB "
                              "initstring\r\nProvider=sqlite.1;Persist Security Info=False;"
                              "Data Source=" +
                                  folder.File("missing/elsewhere.db") + "\r\n");
    AdoConnection connection;
    connection.SetConnectionString("FILE NAME=" + udl + ";Data Source=" + database);
    connection.Open();
    AdoQuery query;
    query.SetConnection(&connection);
    query.SetSQL({"SELECT 6 * 7 AS answer"});
    query.Open();
    // The query calls the column answer, so this lookup also relies on field names ignoring letter
    // case.
    EXPECT_EQ(query.FieldByName("ANSWER").AsString(), "42");
}

// Synchronous and Journal Mode in a SQLite connection string become the database's PRAGMAs;
// without them SQLite keeps its defaults (a rollback journal deleted after each commit, full
// synchronous writes).
struct StorageCase {
    const char* name;
    // Appended directly after the database path, so a value that is not empty must begin with its
    // own semicolon.
    const char* options;
    const char* journalMode;
    const char* synchronous;  // as PRAGMA synchronous reads it: 0 off, 1 normal, 2 full, 3 extra
};

class SqliteStorage : public ::testing::TestWithParam<StorageCase> {};

TEST_P(SqliteStorage, ComesFromTheConnectionString) {
    const StorageCase& c = GetParam();
    quorvane::test::TempDir folder;
    const std::string database = folder.File("storage.db");
    quorvane::test::WriteFile(database, "");
    AdoConnection connection;
    connection.SetConnectionString("Provider=SQLite;Data Source=" + database + c.options);
    connection.Open();
    AdoQuery query;
    query.SetConnection(&connection);
    for (const auto& [pragma, expected] :
         {std::pair{"PRAGMA journal_mode", c.journalMode}, {"PRAGMA synchronous", c.synchronous}}) {
        query.SetSQL({pragma});
        query.Open();
        EXPECT_EQ(query.Fields(0).AsString(), expected) << pragma;
        // Closed so that the next pass can give the same query other SQL.
        query.Close();
    }
}

// SQLite reports the journal mode in lower case whatever the string used: WalNormal asks for WAL
// and Normal and reads back wal and 1. Where a row sets only one option, as NoJournal does, the
// other must stay at its default.
INSTANTIATE_TEST_SUITE_P(
    Options, SqliteStorage,
    ::testing::Values(
        StorageCase{"Default", "", "delete", "2"},
        StorageCase{"WalNormal", ";Synchronous=Normal;Journal Mode=WAL", "wal", "1"},
        StorageCase{"AnyLetterCase", ";synchronous=OFF; journal mode = memory", "memory", "0"},
        StorageCase{"ExtraTruncate", ";Journal Mode=Truncate;Synchronous=Extra", "truncate", "3"},
        StorageCase{"PersistFull", ";Journal Mode=Persist;Synchronous=Full", "persist", "2"},
        StorageCase{"NoJournal", ";Journal Mode=Off", "off", "2"}),
    [](const ::testing::TestParamInfo<StorageCase>& param) {
        return std::string(param.param.name);
    });

// A value outside the lists is refused before any statement runs, naming the key and what it
// takes; the text never reaches SQLite.
TEST(OpenProvider, RefusesAnUnknownStorageValue) {
    quorvane::test::TempDir folder;
    const std::string database = folder.File("storage.db");
    quorvane::test::WriteFile(database, "");
    // The second value is quoted, so its semicolon stays part of Journal Mode instead of starting
    // another pair.
    for (const auto& [options, message] :
         {std::pair{";Synchronous=Fast",
                    "SQLite: 'Fast' is not a value of Synchronous (one of Off, "
                    "Normal, Full, Extra)"},
          {";Journal Mode=\"WAL; PRAGMA user_version=7\"",
           "SQLite: 'WAL; PRAGMA user_version=7' is not a value of Journal Mode (one of Delete, "
           "Truncate, Persist, Memory, WAL, Off)"}}) {
        AdoConnection connection;
        connection.SetConnectionString("Provider=SQLite;Data Source=" + database + options);
        try {
            connection.Open();
            // Not FAIL, which would leave the test and skip the remaining value.
            ADD_FAILURE() << "no error for " << options;
        } catch (const EOleException& e) {
            EXPECT_EQ(e.Message(), message);
        }
        EXPECT_FALSE(connection.Connected());
    }
    // SQLite keeps user_version in the database file, so a separate connection would read 7 here
    // if the statement inside the refused Journal Mode had run.
    AdoConnection plain;
    plain.SetConnectionString("Provider=SQLite;Data Source=" + database);
    plain.Open();
    AdoQuery query;
    query.SetConnection(&plain);
    query.SetSQL({"PRAGMA user_version"});
    query.Open();
    EXPECT_EQ(query.Fields(0).AsString(), "0");
}

TEST(OpenProvider, NamesAMissingDataLinkFile) {
    AdoConnection connection;
    connection.SetConnectionString("FILE NAME=/nonexistent/sales.udl");
    try {
        connection.Open();
        FAIL() << "no error for a missing data link file";
    } catch (const EOleException& e) {
        EXPECT_NE(e.Message().find("/nonexistent/sales.udl"), std::string::npos) << e.Message();
    }
    // A failed Open must leave the connection closed.
    EXPECT_FALSE(connection.Connected());
}

}  // namespace
}  // namespace quorvane::ado
