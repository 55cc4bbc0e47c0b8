// The databases the reliability tests fill and read back: Firebird (embedded, or the test
// server on the loopback address), PostgreSQL through ODBC, Text and dBase folders. Every one
// holds the same table shape, ID INTEGER, NAME VARCHAR(40), AMOUNT NUMERIC(12, 2), with the
// rows 1..n as ID, "name " + ID and ID / 100.
#pragma once

#include <cstdint>
#include <string>

namespace quorvane::test {

// The variable's value, or the empty text.
std::string Env(const char* name);

// The text that says why the test servers of scripts/start-servers.sh cannot be used, or the
// empty text when both are there.
std::string MissingServers();

// How many rows a target holds and the sum of their IDs: rows 1..n give n and n(n+1)/2.
struct RowTally {
    std::int64_t count = 0;
    std::int64_t idSum = 0;
    bool operator==(const RowTally&) const = default;
};
RowTally ExpectedTally(int rows);

// Firebird, by its database name (a local path or "host/port:path") and its credentials.
struct FirebirdLogin {
    std::string name;
    std::string user;
    std::string password;
};
// The login of a database file of the Firebird test server.
FirebirdLogin ServerFirebird(const std::string& fileName);
// Creates the database without forced writes (a commit need not wait for the disk).
void CreateFirebird(const FirebirdLogin& login);
void FirebirdExec(const FirebirdLogin& login, const std::string& sql);
RowTally FirebirdTally(const FirebirdLogin& login, const std::string& table);
// CREATE TABLE of the row table, and the statement that fills it with rows 1..n.
std::string FirebirdCreateTable(const std::string& table);
std::string FirebirdFillTable(const std::string& table, int rows);

// PostgreSQL through the ODBC connection string QUORVANE_TEST_PG_ODBC.
void PostgresExec(const std::string& sql);
// Creates the row table unlogged (no wait for the disk on commit), filled with rows 1..n.
void PostgresCreateTable(const std::string& table, int rows);
RowTally PostgresTally(const std::string& table);

// people-like files in a folder: a CSV file (a header line, then the rows) and a dBase table.
void WriteTextTable(const std::string& folder, const std::string& file, int rows);
void WriteDbaseTable(const std::string& folder, const std::string& table, int rows);
// Reads a Text ("Text") or dBase ("dBase 5.0") table of a folder through the file provider.
RowTally FileTally(const std::string& folder, const std::string& extendedProperties,
                   const std::string& table);

}  // namespace quorvane::test
