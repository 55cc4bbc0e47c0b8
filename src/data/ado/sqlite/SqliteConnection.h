// The SQLite provider: statements run on one sqlite3 connection. It serves both a SQLite
// database file (Provider=SQLite) and the file-database provider, whose tables are virtual
// tables of an in-memory SQLite connection.
//
// Values come back by their stored SQLite type (integer, real, text, blob, null): a column
// declared DATE or TIMESTAMP holds whatever was written, so dates written as text come back as
// text ("2024-05-01"). Parameters bind integers, doubles, text and blobs natively; decimals,
// dates, times and timestamps as their text form; booleans as 1 and 0.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "data/ado/ProviderConnection.h"

struct sqlite3;

namespace quorvane::ado::sqlite {

struct Sqlite3Closer {
    void operator()(sqlite3* db) const;
};
using Sqlite3Handle = std::unique_ptr<sqlite3, Sqlite3Closer>;

// Opens a database file for reading and writing; raises EOleException when it cannot.
Sqlite3Handle OpenDatabaseFile(const std::string& path);
// Opens an empty in-memory database.
Sqlite3Handle OpenMemoryDatabase();

// Turns a statement as written into the one SQLite prepares (the file-database dialect).
using StatementTranslation = std::function<std::string(sqlite3* db, const std::string& sql)>;

// How a transaction begun for one statement runs. Where a statement changes only the rows it
// counts (the file databases: virtual tables, which take no triggers) it runs as the statement
// alone. In a database file a trigger may change rows that the statement does not count, and a
// rollback after a statement that counted none must still undo them: there it is a transaction
// like any other.
enum class OneStatementTransactions { AsTransactions, AsTheStatementAlone };

// The provider connection over an open handle, which it takes over. With a translation every
// statement goes through it before it is prepared; errors still name the statement as written.
std::unique_ptr<ProviderConnection> MakeSqliteConnection(
    Sqlite3Handle db, StatementTranslation translation = {},
    OneStatementTransactions oneStatement = OneStatementTransactions::AsTransactions);

// Turns off SQLite's memory statistics, which take a global mutex at every allocation and which
// nothing here reads. SQLite's settings hold for the whole process and must be made before it is
// first used: call this at program start, before any thread opens a connection.
void DisableMemoryStatistics();

// Raises EOleException with SQLite's message for db when code is an error.
void CheckSqlite(sqlite3* db, int code, const std::string& context);

}  // namespace quorvane::ado::sqlite
