// The Format function of the file-database dialect: a date or a number written with a pattern
// such as "yyyy-mm-dd", "dd.mm.yy hh:nn", "#,##0.00", "0.0%" or a named format ("Short Date",
// "Fixed", "Percent", "Yes/No", ...). Names and separators are the English (United States)
// ones, as the dialect's engine uses without a regional setting.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/ado/filedb/jet/JetDateTime.h"

namespace quorvane::ado::filedb {

// The pattern a named format stands for, or the pattern itself.
std::string ExpandNamedFormat(std::string_view pattern);

// Whether a pattern (expanded) writes a date: it holds a date or time part (d, m, y, h, n, s,
// q, w, AM/PM) outside quotes.
bool IsDatePattern(std::string_view pattern);

std::string FormatDate(const JetDateTime& value, std::string_view pattern);

// Sections "positive;negative;zero"; 0 and # digits, '.', ',' for thousands, '%', E+00,
// quoted and \-escaped literals.
std::string FormatNumber(double value, std::string_view pattern);

// A number as the dialect writes it without a pattern: up to 15 significant digits, no
// exponent for ordinary magnitudes ("0.1", "1234.5", "1E+20").
std::string GeneralNumberText(double value);

}  // namespace quorvane::ado::filedb
