// Whether an error that writing a row met is about that row (a constraint, a conversion, a value
// too long for its column), which a later row need not meet, or about the target itself (an
// I/O error, a full disk, a lost connection, a database shut down), which every later row would
// meet. Decided by the codes the engines give: Firebird's SQLCODE, the SQLSTATE class of ODBC
// and PostgreSQL, SQLite's result code.
#pragma once

#include <exception>

namespace quorvane {

bool IsAboutTheRow(const std::exception& error);

}  // namespace quorvane
