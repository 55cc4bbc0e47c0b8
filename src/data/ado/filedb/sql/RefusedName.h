// A name that is no table but answers every statement naming it with a reason: a file of a
// data source that its format does not read ("dummy.tsv" in a Text folder). It is an eponymous
// virtual table of SQLite whose connection always fails, so the reason reaches the user whatever
// the statement (a column list included) and the name is not listed in the schema.
#pragma once

#include <string>

struct sqlite3;

namespace quorvane::ado::filedb {

// Registers name on db; the registration lives as long as db. Raises EOleException when SQLite
// refuses it.
void RegisterRefusedName(sqlite3* db, const std::string& name, const std::string& reason);

}  // namespace quorvane::ado::filedb
