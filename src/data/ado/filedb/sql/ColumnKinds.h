// The column types of a connection's tables as the dialect's translation needs them: which
// columns hold numbers and which dates, read from each table's declared column types, so that
// a statement's expressions use those columns' values as numbers and dates.
#pragma once

#include <string>

#include "data/ado/filedb/jet/JetTranslator.h"

struct sqlite3;

namespace quorvane::ado::filedb {

// What a declared SQL type says a column holds: INTEGER, DOUBLE, DECIMAL(p,s), NUMERIC, REAL,
// ... numbers; DATE, TIMESTAMP, DATETIME, TIME dates; anything else (TEXT, BOOLEAN, none) other.
JetValueKind ValueKindOfDeclaredType(const std::string& declared);

// The columns of a table of db by its name; nothing for a name that is no table (or a table
// that cannot be opened). The lookup holds db, which must outlive it.
JetTableColumns TableColumnKinds(sqlite3* db);

}  // namespace quorvane::ado::filedb
