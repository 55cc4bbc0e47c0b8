// How values travel to and from PostgreSQL: every value as text, which the server reads by the
// type of the column or parameter it meets (a bound value and a COPY field alike), and every
// result read back from its text by the column's type.
#pragma once

#include <string>
#include <string_view>

#include "data/Variant.h"

namespace quorvane::ado::postgresql {

// Appends the text PostgreSQL reads as value, which is not null: numbers in their exact text,
// doubles in their shortest exact form (NaN, Infinity), booleans t and f, dates, times and
// timestamps in ISO form with every microsecond, binary values as bytea's hex form. A text with a
// NUL character, which PostgreSQL cannot store, raises EOleException.
void AppendValueText(std::string& out, const Variant& value);

// The value of a result's text for a column of type oid: integers, exact decimals (text beyond
// 38 digits, NaN as a double), doubles, booleans, dates, times, timestamps and bytea by their
// types, anything else as its text. A text that does not read as its type (a date before the
// common era, infinity) stays text.
Variant ReadValue(std::string_view text, unsigned oid);

}  // namespace quorvane::ado::postgresql
