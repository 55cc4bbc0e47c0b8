// The statements a target needs for a source's columns: the INSERT with one parameter per
// column, and for a Firebird or SQLite target the CREATE TABLE whose column types fit the
// values the source gave; and running such a statement on the target alone.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/SectionSettings.h"
#include "engine/SourcePreview.h"

namespace quorvane {

enum class TableDialect { Firebird, Sqlite };

// "INSERT INTO <table> (<a>, <b>) VALUES (:<a>, :<b>)".
std::string InsertStatement(const std::string& table, const std::vector<PreviewColumn>& columns);

// The dialect of a target that a CREATE TABLE can be written for: Firebird ("InterBase"), or a
// UDL naming the SQLite provider or an SQLite ODBC driver; none for any other.
std::optional<TableDialect> CreateTableDialect(const SideSettings& target);

// One column per source column: integers BIGINT (INTEGER), decimals NUMERIC(18, scale),
// doubles DOUBLE PRECISION (REAL), texts VARCHAR of the longest text seen, at least 255
// characters (TEXT), dates, times and timestamps as themselves (TEXT), booleans BOOLEAN
// (INTEGER), binaries BLOB, a column of nulls alone as a text.
std::string CreateTableStatement(const std::string& table,
                                 const std::vector<PreviewColumn>& columns, TableDialect dialect);

// Runs the statement on the settings' target (the source is not opened) and commits it. The
// reason it failed, passwords masked, or empty. Never raises.
std::string ExecuteOnTarget(const SectionSettings& settings, const std::string& statement);

}  // namespace quorvane
