// The file-database provider's tables inside SQLite: every table of a data source (the CSV
// files of a Text folder, the .dbf files of a dBase folder, ...) becomes a virtual table of
// one SQLite connection. Statements are written in the file-database dialect and translated
// to SQLite's before they are prepared (JetTranslator.h).
#pragma once

#include <string>

#include "data/ado/filedb/sql/FileDatabaseOptions.h"

struct sqlite3;

namespace quorvane::ado::filedb {

// Registers the table modules on db and creates one virtual table per table of the data
// source in its main schema. Raises EOleException naming the folder or file when the data
// source cannot be opened or the format is unknown. Everything it creates belongs to db and
// is released by sqlite3_close(); rows written inside a transaction reach the files at COMMIT.
// The dialect's functions, LIKE and date collation (JetFunctions.h) are registered on db too.
void AttachFileDatabase(sqlite3* db, const FileDatabaseOptions& options);

// The statement SQLite prepares for one written in the dialect. Tables the statement names
// that the data source does not list ahead, such as a range of an Excel sheet
// ([Sheet1$A5:F15]), are created on db first.
std::string PrepareFileDatabaseStatement(sqlite3* db, const FileDatabaseOptions& options,
                                         const std::string& sql);

}  // namespace quorvane::ado::filedb
