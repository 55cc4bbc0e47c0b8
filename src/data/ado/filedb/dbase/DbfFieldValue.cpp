/*
 * Turns the raw bytes of one field into a Variant in two passes. Binary types are decoded first
 * from their fixed-width bytes; what remains is text, trimmed of blanks and parsed. Nothing here
 * checks how many bytes came in, so the binary types rely on the widths ReadDbfHeader has
 * enforced.
 */
#include "data/ado/filedb/dbase/DbfFieldValue.h"

#include <bit>
#include <cstdint>

#include "data/Errors.h"
#include "data/ado/filedb/io/LittleEndian.h"
#include "data/ado/filedb/jet/OleDate.h"
#include "data/ado/filedb/sql/ColumnValue.h"
#include "platform/AsciiText.h"

namespace quorvane::ado::filedb {
namespace {

// The Julian day number of 1970-01-01, the day CivilFromDays counts from.
constexpr std::int64_t kJulianDayOf1970 = 2'440'588;
constexpr std::int64_t kMillisecondsPerSecond = 1000;

// The zero test comes before the length test, so zeroes of any count are NULL and not an error.
// Only the length is checked here: "20240229" becomes "2024-02-29", and AsDate parses that.
Variant DateOf(std::string_view text) {
    if (text.empty() || text.find_first_not_of('0') == std::string_view::npos) {
        return {};
    }
    if (text.size() != 8) {
        throw EConvertError("'" + std::string(text) + "' is not a date");
    }
    const std::string digits(text);
    return Variant(digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2))
        .AsDate();
}

// Only the first character decides, so "True" reads the same as "T".
Variant LogicalOf(std::string_view text) {
    if (text.empty() || text == "?") {
        return {};
    }
    switch (text.front()) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            return true;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            return false;
        default:
            throw EConvertError("'" + std::string(text) + "' is not a logical value");
    }
}

// A Visual FoxPro date-time: the Julian day, then the milliseconds since midnight, which FoxPro
// shows to the second (it stores 13:35:39 as 13:35:38.999 now and then): they are rounded to it.
Variant DateTimeOf(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::int64_t day = GetU32(p);
    const std::int64_t milliseconds = GetU32(p + 4);
    // Day 0 is NULL whatever the milliseconds hold, so this comes before their range check.
    if (day == 0) {
        return {};
    }
    if (milliseconds >= kMillisecondsPerDay) {
        throw EConvertError(std::to_string(milliseconds) + " ms is past the end of a day");
    }
    // Adding half a second rounds to the nearest one: 48,938,999 ms gives 48,939 s, which is
    // 13:35:39.
    std::int64_t seconds = (milliseconds + kMillisecondsPerSecond / 2) / kMillisecondsPerSecond;
    std::int64_t days = day - kJulianDayOf1970;
    // Rounding up in the last half second of a day reaches 86,400 s, which is midnight of the next
    // day and not an hour 24.
    if (seconds == kMillisecondsPerDay / kMillisecondsPerSecond) {
        seconds = 0;
        ++days;
    }
    Timestamp value;
    value.Date = CivilFromDays(days);
    if (value.Date.Year < 1 || value.Date.Year > 9999) {
        throw EConvertError("Julian day " + std::to_string(day) +
                            " is outside the years 1 to 9999");
    }
    value.Time.Hour = static_cast<int>(seconds / 3600);
    value.Time.Minute = static_cast<int>(seconds / 60 % 60);
    value.Time.Second = static_cast<int>(seconds % 60);
    return value;
}

}  // namespace

Variant DbfFieldValue(const DbfField& field, const Column& column, std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    switch (field.Type) {
        case 'I':
            // The cast through 32 signed bits keeps the sign: FF FF FF FF is -1, not 4294967295.
            return std::int64_t{static_cast<std::int32_t>(GetU32(p))};
        case 'Y':
            return Decimal{static_cast<std::int64_t>(GetU64(p)), 4};
        case 'B':
            return std::bit_cast<double>(GetU64(p));
        case 'T':
            return DateTimeOf(bytes);
        default:
            break;
    }
    // Trimming must wait until the binary types are done, since a byte 0x20 can be part of their
    // value: the integer 32 is stored as 20 00 00 00.
    const std::string_view text = platform::TrimBlanks(bytes);
    switch (field.Type) {
        case 'D':
            return DateOf(text);
        case 'L':
            return LogicalOf(text);
        default:
            // N and F: blanks, or the '*' that fill an empty number.
            if (text.empty() || text.front() == '*') {
                return {};
            }
            return ConvertToColumn(Variant(std::string(text)), column);
    }
}

}  // namespace quorvane::ado::filedb
