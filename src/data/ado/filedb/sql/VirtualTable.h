// The SQLite side of the file-database provider, written once for every format: it registers a
// format's module on a connection and adapts the module callbacks to the Table interface.
//
//   CREATE VIRTUAL TABLE main."orders.csv" USING quorvane_text('/data/in/orders.csv');
//
// The one argument is the table's location (a string literal, as SQL quotes it). Several names
// may be created on the same location: they share one table and one transaction. A table whose
// file cannot be opened is not created: the statement creating it fails with the format's
// reason, which the caller turns into a refused name (RefusedName.h), so that one damaged file
// does not hide the others of its folder and every statement naming it gives that reason.
//
// Transactions: the changes of a transaction stay in memory (PendingChanges); SQLite's xSync,
// at COMMIT or at the end of a statement outside a transaction, hands them to Table::Apply; a
// ROLLBACK drops them. Table::Close runs when the last name of a table is disconnected.
// The callbacks catch every C++ exception and report it through zErrMsg: none reaches SQLite.
#pragma once

#include <memory>
#include <string>

#include "data/ado/filedb/sql/TableModule.h"

struct sqlite3;

namespace quorvane::ado::filedb {

// Registers format's module on db; the module lives as long as db (sqlite3_close frees it).
void RegisterTableFormat(sqlite3* db, std::shared_ptr<const TableFormat> format,
                         const FileDatabaseOptions& options);

// The statement that creates one name of a table: CREATE VIRTUAL TABLE main."name" USING ...
std::string CreateTableStatement(const TableFormat& format, const std::string& name,
                                 const std::string& location);

}  // namespace quorvane::ado::filedb
