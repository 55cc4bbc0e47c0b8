#include "Stores.h"

#include <shapefil.h>

#include <cstdlib>
#include <stdexcept>

#include "data/ado/AdoConnection.h"
#include "data/ado/AdoQuery.h"
#include "data/ib/IbDatabase.h"
#include "data/ib/IbQuery.h"
#include "data/ib/IbTransaction.h"
#include "support/TempDir.h"

namespace quorvane::test {
namespace {

void Configure(ib::IbDatabase& database, const FirebirdLogin& login) {
    database.SetDatabaseName(login.name);
    database.SetParam("user_name", login.user);
    database.SetParam("password", login.password);
}

// Runs the statement, or with a query reads the first row, in a transaction of its own.
RowTally FirebirdRun(const FirebirdLogin& login, const std::string& sql, bool read) {
    ib::IbDatabase database;
    Configure(database, login);
    database.Open();
    ib::IbTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    ib::IbQuery query;
    query.SetDatabase(&database);
    query.SetTransaction(&transaction);
    query.SetSQL({sql});
    RowTally tally;
    if (read) {
        query.Open();
        tally = {query.Fields(0).AsVariant().AsInt64(), query.Fields(1).AsVariant().AsInt64()};
        query.Close();
    } else {
        query.ExecSQL();
    }
    transaction.Commit();
    return tally;
}

RowTally AdoTally(const std::string& connectionString, const std::string& table) {
    ado::AdoConnection connection;
    connection.SetConnectionString(connectionString);
    connection.Open();
    ado::AdoQuery query;
    query.SetConnection(&connection);
    query.SetSQL({"SELECT COUNT(*), SUM(ID) FROM " + table});
    query.Open();
    const Variant sum = query.Fields(1).AsVariant();
    RowTally tally{query.Fields(0).AsVariant().AsInt64(), sum.IsNull() ? 0 : sum.AsInt64()};
    query.Close();
    return tally;
}

}  // namespace

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : value;
}

std::string MissingServers() {
    if (Env("QUORVANE_TEST_FB_HOST").empty() || Env("QUORVANE_TEST_PG_ODBC").empty()) {
        return "QUORVANE_TEST_FB_HOST or QUORVANE_TEST_PG_ODBC is not set: run "
               "scripts/start-servers.sh and source build/test-servers.env";
    }
    return {};
}

RowTally ExpectedTally(int rows) {
    return {rows, static_cast<std::int64_t>(rows) * (rows + 1) / 2};
}

FirebirdLogin ServerFirebird(const std::string& fileName) {
    return {Env("QUORVANE_TEST_FB_HOST") + "/" + Env("QUORVANE_TEST_FB_PORT") + ":" +
                Env("QUORVANE_TEST_FB_DIR") + "/" + fileName,
            Env("QUORVANE_TEST_FB_USER"), Env("QUORVANE_TEST_FB_PASSWORD")};
}

void CreateFirebird(const FirebirdLogin& login) {
    ib::IbDatabase database;
    Configure(database, login);
    database.SetParam("force_write", "0");
    database.Create();
}

void FirebirdExec(const FirebirdLogin& login, const std::string& sql) {
    FirebirdRun(login, sql, false);
}

RowTally FirebirdTally(const FirebirdLogin& login, const std::string& table) {
    return FirebirdRun(login, "SELECT COUNT(*), COALESCE(SUM(ID), 0) FROM " + table, true);
}

std::string FirebirdCreateTable(const std::string& table) {
    return "CREATE TABLE " + table +
           " (ID INTEGER NOT NULL, NAME VARCHAR(40), AMOUNT NUMERIC(12, 2))";
}

std::string FirebirdFillTable(const std::string& table, int rows) {
    // Recursion stops at 1024 levels: two counters of 0..299 make up to 90 000 rows.
    return "INSERT INTO " + table +
           " (ID, NAME, AMOUNT) WITH RECURSIVE R (N) AS (SELECT 0 FROM RDB$DATABASE UNION ALL "
           "SELECT N + 1 FROM R WHERE N < 299), I (ID) AS (SELECT A.N * 300 + B.N + 1 FROM R A "
           "CROSS JOIN R B) SELECT ID, 'name ' || ID, CAST(ID AS NUMERIC(12, 2)) / 100 FROM I "
           "WHERE ID <= " +
           std::to_string(rows);
}

void PostgresExec(const std::string& sql) {
    ado::AdoConnection connection;
    connection.SetConnectionString(Env("QUORVANE_TEST_PG_ODBC"));
    connection.Open();
    ado::AdoQuery query;
    query.SetConnection(&connection);
    query.SetSQL({sql});
    query.ExecSQL();
}

void PostgresCreateTable(const std::string& table, int rows) {
    PostgresExec("DROP TABLE IF EXISTS " + table);
    PostgresExec("CREATE UNLOGGED TABLE " + table +
                 " (id integer NOT NULL, name varchar(40), amount numeric(12, 2))");
    if (rows > 0) {
        PostgresExec("INSERT INTO " + table +
                     " SELECT g, 'name ' || g, g / 100.0 FROM generate_series(1, " +
                     std::to_string(rows) + ") AS g");
    }
}

RowTally PostgresTally(const std::string& table) {
    return AdoTally(Env("QUORVANE_TEST_PG_ODBC"), table);
}

void WriteTextTable(const std::string& folder, const std::string& file, int rows) {
    std::string csv = "ID,NAME,AMOUNT\r\n";
    for (int id = 1; id <= rows; ++id) {
        csv += std::to_string(id) + ",name " + std::to_string(id) + "," + std::to_string(id / 100) +
               "." + std::to_string(id % 100 / 10) + std::to_string(id % 10) + "\r\n";
    }
    WriteFile(std::filesystem::path(folder) / file, csv);
}

void WriteDbaseTable(const std::string& folder, const std::string& table, int rows) {
    const std::string path = (std::filesystem::path(folder) / (table + ".dbf")).string();
    DBFHandle dbf = DBFCreateEx(path.c_str(), "UTF-8");
    if (dbf == nullptr) {
        throw std::runtime_error("cannot create " + path);
    }
    DBFAddField(dbf, "ID", FTInteger, 10, 0);
    DBFAddField(dbf, "NAME", FTString, 40, 0);
    DBFAddField(dbf, "AMOUNT", FTDouble, 12, 2);
    for (int id = 1; id <= rows; ++id) {
        const std::string name = "name " + std::to_string(id);
        DBFWriteIntegerAttribute(dbf, id - 1, 0, id);
        DBFWriteStringAttribute(dbf, id - 1, 1, name.c_str());
        DBFWriteDoubleAttribute(dbf, id - 1, 2, id / 100.0);
    }
    DBFClose(dbf);
}

RowTally FileTally(const std::string& folder, const std::string& extendedProperties,
                   const std::string& table) {
    return AdoTally("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder +
                        ";Extended Properties=" + extendedProperties,
                    table);
}

}  // namespace quorvane::test
