// Converting a value to the type of the column it is written to, the one rule every table
// format applies to the values of an INSERT or UPDATE, and the SQL type a column is declared
// with inside SQLite.
#pragma once

#include <string>

#include "data/Variant.h"
#include "data/ado/filedb/sql/TableModule.h"

namespace quorvane::ado::filedb {

// Returns value as the column's type; null stays null. Raises EConvertError when it does not fit.
Variant ConvertToColumn(const Variant& value, const Column& column);

// "TEXT", "INTEGER", "DOUBLE", "DECIMAL(p,s)", "DATE", "TIMESTAMP", "BOOLEAN", or nothing
// for Any.
std::string SqlTypeName(const Column& column);

// Converts every value of a row, raising FileFormatError::BadValue naming file, row and column.
// A value that has the column's type already is kept as it is, without a copy.
Row ConvertRow(Row values, const std::vector<Column>& columns, const std::string& file);

}  // namespace quorvane::ado::filedb
