// Translates a statement of the file-database dialect into the SQLite statement that means the
// same on the provider's tables: & joins texts, +, -, /, \, Mod and ^ follow the dialect's
// rules (JetFunctions.h), #11/16/1994# is a date (month first), "text" is a text literal,
// True and False are 1 and 0, TOP n becomes LIMIT n, DISTINCTROW over one table is dropped,
// IIf, Nz, IsNull and Switch become CASE, COALESCE and IS NULL, and the dialect's functions
// are called by their SQLite names. [Bracketed names] and LIKE (replaced on the connection)
// stay as written. Statements other than SELECT, INSERT, UPDATE and DELETE (CREATE TABLE, DROP
// TABLE) are passed on unchanged.
//
//   SELECT TOP 3 CustomerID & '/' & ShipCountry FROM Orders WHERE OrderDate = #11/16/1994#
//   SELECT jet_concat(jet_concat(CustomerID, '/'), ShipCountry) FROM Orders
//       WHERE OrderDate = '1994-11-16' LIMIT 3
#pragma once

#include <string>
#include <string_view>

namespace quorvane::ado::filedb {

// Raises EOleException naming a function, operator or construct that has no translation
// (TOP n PERCENT, First(), XOR, DISTINCTROW over a join, ...): none is passed on to mean
// something else.
std::string TranslateJetStatement(std::string_view sql);

}  // namespace quorvane::ado::filedb
