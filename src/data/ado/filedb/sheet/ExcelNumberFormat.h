// What an Excel number stands for by its cell's number format (a plain number, a date, a time of
// day or both), and a date serial number as the date or time it counts. Both workbook readers
// (.xls and .xlsx) type their number cells with these rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "data/Variant.h"

namespace quorvane::ado::filedb {

enum class NumberKind { Number, Date, Timestamp, Time };

// A format code's kind: date letters (d, y, and m without h or s), time letters (h, s, and
// the elapsed [h] [m] [s]); quoted text, escaped characters and other bracketed parts (colours,
// locales) are not letters of the format.
NumberKind KindOfFormatCode(std::string_view code);

// The built-in formats Excel numbers without a format code of the workbook's own (14 to 22,
// 45 to 47 are dates and times).
NumberKind KindOfBuiltInFormat(std::uint32_t index);

// The kind of number cell a value of kind is written as (Date, Time, Timestamp); nothing for a
// kind that is no date or time.
std::optional<NumberKind> NumberKindOf(VariantKind kind);

// The format code a cell written with a value of kind (Date, Time, Timestamp) is given when the
// workbook has no format of that kind: yyyy-mm-dd, hh:mm:ss, yyyy-mm-dd hh:mm:ss.
const char* DateFormatCode(NumberKind kind);

// The Date, Time or Timestamp (by kind, which is not Number) a date serial counts in the
// workbook's date system (date1904: days since 1904-01-01). The format shows part of the value,
// but the whole value is kept: a date with a time of day, or a time of whole days and more (a
// duration), is a Timestamp. Raises EConvertError beyond the years 100 to 9999.
Variant SerialDateValue(double serial, NumberKind kind, bool date1904);

// The date serial of value (a Date, Time or Timestamp) in the workbook's date system: the
// reverse of SerialDateValue.
double DateSerial(const Variant& value, bool date1904);

}  // namespace quorvane::ado::filedb
