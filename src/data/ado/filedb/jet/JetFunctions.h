// The functions and operators of the file-database dialect as SQLite functions, in one table
// of names, argument counts and implementations: text (Mid, Left, InStr, ...), conversion
// (Val, CStr, CInt, ...), dates (Year, DateAdd, DateDiff, Format, ...), numbers (Int, Fix,
// Round, ...), and the operators whose meaning differs from SQLite's (&, +, -, /, \, Mod, ^).
// The translation (JetTranslator.h) rewrites a call of Left(...) into one of its SQLite name.
//
// Values follow the provider's forms: dates are text as the tables hold them ("1994-11-16",
// "1994-11-16 10:30:00"), or the dialect's day numbers; booleans are 1 and 0. A call that
// the dialect refuses (CInt(40000), Mid(s, 0), a text that is no number) fails the statement
// with the dialect's message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace quorvane::ado::filedb {

enum class JetCallKind { Function, Operator };

struct JetFunctionName {
    std::string_view Name;     // as the dialect writes it: "Left", or the operator: "&"
    std::string_view SqlName;  // as it is registered in SQLite: "jet_left"
    int MinArguments = 0;
    int MaxArguments = 0;
    JetCallKind Kind = JetCallKind::Function;
};

// The function or operator of that name (case does not matter), or nothing.
std::optional<JetFunctionName> FindJetFunction(std::string_view name);

// Registers every function on db, replaces LIKE by the dialect's (wildcards *, ?, #, [list],
// and the ANSI % and _; case is ignored) and adds the collation jet_date, under which a date
// equals the same day with the time 00:00:00, and jet_text, under which texts compare ignoring
// case. Raises EOleException when SQLite refuses one.
void RegisterJetFunctions(sqlite3* db);

// The conversions a column's value goes through where a statement uses it in an expression:
// jet_num gives a numeric column's value as its number (null for a text that is no number),
// jet_datetime a date column's value as its date text (null for a text that is no date).
// Registered with the functions; not names of the dialect, so statements cannot call them.
constexpr std::string_view kJetNumberFunction = "jet_num";
constexpr std::string_view kJetDateTimeFunction = "jet_datetime";

// The collations the file-database tables declare their date and timestamp columns, and their
// text columns, with.
constexpr std::string_view kJetDateCollation = "jet_date";
constexpr std::string_view kJetTextCollation = "jet_text";

}  // namespace quorvane::ado::filedb
