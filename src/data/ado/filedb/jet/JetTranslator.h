// Translates a statement of the file-database dialect into the SQLite statement that means the
// same on the provider's tables: & joins texts, +, -, /, \, Mod and ^ follow the dialect's
// rules (JetFunctions.h), #11/16/1994# is a date (month first), "text" is a text literal,
// True and False are 1 and 0, TOP n becomes LIMIT n, DISTINCTROW over one table is dropped,
// IIf, Nz, IsNull and Switch become CASE, COALESCE and IS NULL, and the dialect's functions
// are called by their SQLite names. [Bracketed names] and LIKE (replaced on the connection)
// stay as written. Statements other than SELECT, INSERT, UPDATE and DELETE (CREATE TABLE, DROP
// TABLE) are passed on unchanged.
//
// A column of a numeric or date type used in an expression (a condition, arithmetic, a
// function's argument, ORDER BY, GROUP BY, an aggregate, a join) stands for its value of that
// type: CAST(jet_num(PRICE) AS NUMERIC), (jet_datetime(Born) COLLATE jet_date), whatever text
// the file holds. A column selected bare keeps the value its table hands over (its text where
// the file's form is not its number's own), except under DISTINCT or GROUP BY and in a
// subquery, where it is selected as its typed value under its own name.
//
//   SELECT TOP 3 CustomerID & '/' & ShipCountry FROM Orders WHERE OrderDate = #11/16/1994#
//   SELECT jet_concat(jet_concat(CustomerID, '/'), ShipCountry) FROM Orders
//       WHERE OrderDate = '1994-11-16' LIMIT 3
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::ado::filedb {

// What a column's values mean in an expression.
enum class JetValueKind { Other, Number, Date };

struct JetColumnKind {
    std::string Name;
    JetValueKind Kind = JetValueKind::Other;
};

// The columns of the table a statement names (as written, without brackets), or nothing for a
// name that is no table.
using JetTableColumns =
    std::function<std::optional<std::vector<JetColumnKind>>(const std::string& table)>;

// Raises EOleException naming a function, operator or construct that has no translation
// (TOP n PERCENT, First(), XOR, DISTINCTROW over a join, ...): none is passed on to mean
// something else.
// tables gives the column types of the tables the statement names; without it no column is
// converted.
std::string TranslateJetStatement(std::string_view sql, const JetTableColumns& tables = {});

}  // namespace quorvane::ado::filedb
