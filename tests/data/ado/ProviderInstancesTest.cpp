// The provider conformance suite on native SQLite, SQLite through ODBC, and PostgreSQL through
// ODBC and natively (a real server: scripts/servers/postgresql.sh sets QUORVANE_TEST_PG_ODBC).
#include <cmath>
#include <cstdlib>
#include <limits>

#include "ProviderConformance.h"
#include "data/Errors.h"
#include "data/ado/AdoConnection.h"
#include "data/ado/AdoQuery.h"
#include "support/PostgresqlServer.h"
#include "support/RunCommand.h"

namespace quorvane::ado::test {
namespace {

// The quote and the semicolon would break a statement if the value were pasted into its SQL
// instead of bound.
const std::string kText = "x'y;z";
// The length is given because the literal starts with a NUL; without it the string would be empty.
const Binary kBytes{std::string("\0\x01\xFEpq", 5)};
const Date kDate{2024, 2, 29};
const Time kTime{13, 45, 30, 0};
// The last field is in microseconds, so this is 12:34:56.7891; it shows whether a provider keeps
// fractions of a second in a TIME.
const Time kFractionTime{12, 34, 56, 789100};
const std::string kTextWithNul("ab\0cd", 5);
const Timestamp kTimestamp{{2024, 2, 29}, {13, 45, 30, 250000}};

// The BIGINT value in Types is 2^53 + 1, the first whole number a double cannot hold, so a detour
// through floating point would change it. Decimal{-1250, 2} is -12.50 and comes back as text. NaN
// also returns as text, since SQLite turns a bound NaN into NULL, while infinity stays a number.
ProviderSetup NativeSqlite() {
    ProviderSetup setup;
    setup.Name = "NativeSqlite";
    setup.Prepare = [](const quorvane::test::TempDir& folder) -> std::optional<std::string> {
        const std::string path = folder.File("native.db");
        quorvane::test::WriteFile(path, "");
        return "Provider=SQLite;Data Source=" + path;
    };
    setup.Unopenable = [](const quorvane::test::TempDir& folder) {
        // The folder missing is never created, so the file can be neither opened nor made.
        return "Provider=SQLite.1;Data Source=" + folder.File("missing/none.db");
    };
    // Values come back by their stored type: dates and times as text, booleans as 0 and 1.
    setup.Types = {
        {"i BIGINT", Variant(std::int64_t{9007199254740993}),
         Variant(std::int64_t{9007199254740993})},
        {"d DOUBLE", Variant(2.5), Variant(2.5)},
        {"nan DOUBLE", Variant(std::numeric_limits<double>::quiet_NaN()), Variant("NaN")},
        {"inf DOUBLE", Variant(-std::numeric_limits<double>::infinity()),
         Variant(-std::numeric_limits<double>::infinity())},
        {"t TEXT", Variant(kText), Variant(kText)},
        {"z TEXT", Variant(kTextWithNul), Variant(kTextWithNul)},
        {"b BLOB", Variant(kBytes), Variant(kBytes)},
        {"n TEXT", Variant(Decimal{-1250, 2}), Variant("-12.50")},
        {"dt DATE", Variant(kDate), Variant("2024-02-29")},
        {"tm TIME", Variant(kTime), Variant("13:45:30")},
        {"ts TIMESTAMP", Variant(kTimestamp), Variant("2024-02-29 13:45:30.250")},
        {"f BOOLEAN", Variant(true), Variant(1)},
    };
    return setup;
}

// Unlike native SQLite, this setup reads dates, times and booleans back in their own types, and
// NUMERIC as a double: -12.50 returns as -12.5. Text with a NUL is left out of Types because the
// driver reads only up to the NUL; OdbcSqliteText checks it instead.
ProviderSetup OdbcSqlite() {
    ProviderSetup setup;
    setup.Name = "OdbcSqlite";
    setup.Prepare = [](const quorvane::test::TempDir& folder) -> std::optional<std::string> {
        // No file is written first, because the driver creates the database when it connects.
        return "Driver=SQLite3;Database=" + folder.File("odbc.db");
    };
    setup.Unopenable = [](const quorvane::test::TempDir& folder) {
        // The ODBC string contains semicolons, so it is quoted to remain one value of Extended
        // Properties.
        return "Provider=MSDASQL.1;Persist Security Info=False;Extended "
               "Properties=\"Driver=SQLite3;"
               "Database=" +
               folder.File("missing/none.db") + ";NoCreat=1\"";
    };
    setup.Types = {
        {"i BIGINT", Variant(std::int64_t{9007199254740993}),
         Variant(std::int64_t{9007199254740993})},
        {"d DOUBLE", Variant(2.5), Variant(2.5)},
        {"t VARCHAR(20)", Variant(kText), Variant(kText)},
        {"b BLOB", Variant(kBytes), Variant(kBytes)},
        {"n NUMERIC(12,2)", Variant(Decimal{-1250, 2}), Variant(-12.5)},
        {"dt DATE", Variant(kDate), Variant(kDate)},
        {"tm TIME", Variant(kTime), Variant(kTime)},
        {"tf TIME", Variant(kFractionTime), Variant(kFractionTime)},
        {"ts TIMESTAMP", Variant(kTimestamp), Variant(kTimestamp)},
        {"f BIT", Variant(true), Variant(true)},
    };
    return setup;
}

ProviderSetup OdbcPostgresql() {
    ProviderSetup setup;
    setup.Name = "OdbcPostgresql";
    setup.Unavailable =
        "QUORVANE_TEST_PG_ODBC is not set: start the server with scripts/servers/postgresql.sh";
    setup.Prepare = [](const quorvane::test::TempDir&) -> std::optional<std::string> {
        const char* odbc = std::getenv("QUORVANE_TEST_PG_ODBC");
        // A variable that is set but empty counts as not configured, which leads to the reason in
        // Unavailable.
        if (odbc == nullptr || *odbc == '\0') {
            return std::nullopt;
        }
        return std::string(odbc);
    };
    setup.Unopenable = [](const quorvane::test::TempDir&) {
        // Port 1 on the local machine is not where a PostgreSQL server listens, so connecting
        // fails without depending on the network.
        return std::string("Driver=PostgreSQL Unicode;Server=127.0.0.1;Port=1;Database=none");
    };
    // NUMERIC must come back as an exact Decimal here, not as the double or the text the SQLite
    // setups expect.
    setup.Types = {
        {"i BIGINT", Variant(std::int64_t{9007199254740993}),
         Variant(std::int64_t{9007199254740993})},
        {"d DOUBLE PRECISION", Variant(2.5), Variant(2.5)},
        {"t VARCHAR(20)", Variant(kText), Variant(kText)},
        {"b BYTEA", Variant(kBytes), Variant(kBytes)},
        {"n NUMERIC(12,2)", Variant(Decimal{-1250, 2}), Variant(Decimal{-1250, 2})},
        {"dt DATE", Variant(kDate), Variant(kDate)},
        {"tm TIME", Variant(kTime), Variant(kTime)},
        {"tf TIME", Variant(kFractionTime), Variant(kFractionTime)},
        {"ts TIMESTAMP", Variant(kTimestamp), Variant(kTimestamp)},
        {"f BOOLEAN", Variant(true), Variant(true)},
    };
    return setup;
}

// The native provider on libpq, on the same server.
ProviderSetup NativePostgresql() {
    ProviderSetup setup = OdbcPostgresql();
    setup.Name = "NativePostgresql";
    setup.Unavailable = quorvane::test::kNoPostgresqlServer;
    setup.Prepare = [](const quorvane::test::TempDir&) {
        return quorvane::test::PostgresqlConnectionString();
    };
    setup.Unopenable = [](const quorvane::test::TempDir&) {
        return std::string("Provider=PostgreSQL;Host=127.0.0.1;Port=1;Database=none");
    };
    // Its tables stand beside those of the ODBC setup on the same server.
    setup.TableName = [](const std::string& table) { return table + "_native"; };
    setup.Types.push_back({"r REAL", Variant(0.15), Variant(0.15)});
    setup.Types.push_back({"nn NUMERIC(40,20)",
                           Variant(std::string("12345678901234567890.12345678901234567891")),
                           Variant(std::string("12345678901234567890.12345678901234567891"))});
    setup.Types.push_back({"inf DOUBLE PRECISION", Variant(-HUGE_VAL), Variant(-HUGE_VAL)});
    setup.Types.push_back({"tx TEXT", Variant(std::string("tab\there\\N\r\n")),
                           Variant(std::string("tab\there\\N\r\n"))});
    return setup;
}

// SQLite's ODBC driver ends wide text at its first NUL, and reads any text only up to it: what
// was written is read with python3.
TEST(OdbcSqliteText, KeepsEveryByteOfATextWithANul) {
    const quorvane::test::TempDir folder;
    const std::string path = folder.File("nul.db");
    AdoConnection connection;
    connection.SetConnectionString("Driver=SQLite3;Database=" + path);
    AdoQuery query;
    query.SetConnection(&connection);
    query.SetSQL({"CREATE TABLE t (z TEXT)"});
    query.ExecSQL();
    query.SetSQL({"INSERT INTO t VALUES (:Z)"});
    query.Params(0).SetValue(kTextWithNul);
    query.ExecSQL();
    // Closed before python3 opens the same file, so that it reads finished data through a
    // connection of its own.
    connection.Close();
    // The hex digits are the five bytes 61 62 00 63 64, which is ab, NUL, cd. typeof shows that
    // the value was stored as text and not as a blob.
    EXPECT_EQ(quorvane::test::RunCommand(
                  "python3 -c 'import sqlite3, sys\n"
                  "print(sqlite3.connect(sys.argv[1]).execute(\"SELECT typeof(z), hex(z) FROM "
                  "t\").fetchone())' '" +
                  path + "'"),
              "(\'text\', \'6162006364\')\n");
}

// The SQLSTATE of the error a statement raises; empty when it raises none or another kind.
std::string SqlStateOf(AdoQuery& query) {
    try {
        query.ExecSQL();
    } catch (const EOleException& error) {
        return error.SqlState();
    }
    return {};
}

// PostgreSQL stores no NUL in text: the native provider refuses such a text rather than send it
// cut at the NUL, in a batch (COPY) as in a single statement, as an error of the value (class
// 22, the server's own 22021), so that a load takes it as the row's and not the target's.
TEST(NativePostgresqlText, RefusesATextWithANulRatherThanCuttingIt) {
    const auto server = quorvane::test::PostgresqlConnectionString();
    if (!server) {
        GTEST_SKIP() << quorvane::test::kNoPostgresqlServer;
    }
    AdoConnection connection;
    connection.SetConnectionString(*server);
    Recreate(connection, "qv_nul_native", "z TEXT");
    AdoQuery insert;
    insert.SetConnection(&connection);
    insert.SetPrepared(true);
    insert.SetSQL({"INSERT INTO qv_nul_native (z) VALUES (:Z)"});
    insert.Params(0).SetValue(kTextWithNul);
    EXPECT_EQ(SqlStateOf(insert), "22021");
    connection.BeginTrans(TransactionSpan::Batch);
    EXPECT_EQ(SqlStateOf(insert), "22021");
    connection.RollbackTrans();
    EXPECT_EQ(Scalar(connection, "SELECT COUNT(*) FROM qv_nul_native"), "0");
    Execute(connection, "DROP TABLE qv_nul_native");
}

INSTANTIATE_TEST_SUITE_P(Providers, ProviderConformance,
                         ::testing::Values(NativeSqlite(), OdbcSqlite(), OdbcPostgresql(),
                                           NativePostgresql()),
                         ProviderConformance::SetupName);

}  // namespace
}  // namespace quorvane::ado::test
