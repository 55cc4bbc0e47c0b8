/*
 * Turns the text form of a Date/Time Extended value into a Timestamp: the two numbers are cut out
 * at fixed positions, checked against their upper limits, then converted separately to a date and
 * a time of day.
 */
#include "data/ado/filedb/access/ExtendedDateTime.h"

#include <charconv>
#include <cstdint>

#include "data/Errors.h"
#include "data/ado/filedb/jet/OleDate.h"

namespace quorvane::ado::filedb {
namespace {

constexpr std::size_t kDigits = 19;
constexpr std::int64_t kTicksPerMicrosecond = 10;
constexpr std::int64_t kTicksPerDay = 864'000'000'000;
// 0001-01-01 counted from 1970-01-01, the day CivilFromDays counts from.
constexpr std::int64_t kDayOne = -719'162;
constexpr std::int64_t kDaysTo10000 = 3'652'059;  // 0001-01-01 to 10000-01-01

// The whole field must be consumed, so a blank or letter is refused, as are 19 digits too large
// for 64 bits.
std::int64_t Number(std::string_view digits, std::string_view whole) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        throw EConvertError("'" + std::string(whole) + "' is not a Date/Time Extended value");
    }
    return value;
}

}  // namespace

Timestamp ParseExtendedDateTime(std::string_view bytes) {
    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    // The colons must stand at 19 and 39, so 40 characters are the minimum; the precision digits
    // after them are not read.
    if (text.size() < 2 * kDigits + 2 || text[kDigits] != ':' || text[2 * kDigits + 1] != ':') {
        throw EConvertError("'" + std::string(text) + "' is not a Date/Time Extended value");
    }
    const std::int64_t days = Number(text.substr(0, kDigits), text);
    const std::int64_t ticks = Number(text.substr(kDigits + 1, kDigits), text);
    if (days >= kDaysTo10000 || ticks >= kTicksPerDay) {
        throw EConvertError("'" + std::string(text) + "' is beyond 9999-12-31 23:59:59");
    }
    // 20 ticks give 2 microseconds; 15 are refused.
    if (ticks % kTicksPerMicrosecond != 0) {
        throw EConvertError("'" + std::string(text) +
                            "' has more digits of a second than a timestamp holds (6)");
    }
    Timestamp value;
    // Day 0 becomes -719162, which is 0001-01-01.
    value.Date = CivilFromDays(kDayOne + days);
    const std::int64_t microseconds = ticks / kTicksPerMicrosecond;
    // 49'530'000'000 microseconds give 13:45:30.
    value.Time.Hour = static_cast<int>(microseconds / 3'600'000'000);
    value.Time.Minute = static_cast<int>(microseconds / 60'000'000 % 60);
    value.Time.Second = static_cast<int>(microseconds / 1'000'000 % 60);
    value.Time.Microsecond = static_cast<int>(microseconds % 1'000'000);
    return value;
}

}  // namespace quorvane::ado::filedb
