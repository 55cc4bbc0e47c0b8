/*
 * Converts between calendar timestamps and doubles that count days from 1899-12-30. Both
 * directions go through DaysFromCivil and CivilFromDays, which count days from 1970-01-01, and
 * OleEpoch shifts that count to the other origin. The time of day travels separately as the size
 * of the fraction, whatever the sign of the day.
 */
#include "data/ado/filedb/jet/OleDate.h"

#include <cmath>
#include <string>

#include "data/Errors.h"

namespace quorvane::ado::filedb {
namespace {

std::int64_t OleEpoch() {
    return DaysFromCivil(1899, 12, 30);
}

}  // namespace

// The year is taken to start in March, so a leap day comes last and month lengths follow one
// formula. Eras of 400 years have 146097 days each; 1970-01-01 gives era 4 and day 135080 in it,
// 719468 in total, hence 0.
std::int64_t DaysFromCivil(int year, int month, int day) {
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Date CivilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

double ToOleDate(const Timestamp& value) {
    const auto days = static_cast<double>(
        DaysFromCivil(value.Date.Year, value.Date.Month, value.Date.Day) - OleEpoch());
    const double fraction = (value.Time.Hour * 3600.0 + value.Time.Minute * 60.0 +
                             value.Time.Second + value.Time.Microsecond / 1e6) /
                            86400.0;
    // For 1899-12-29 06:00 the day is -1 and the fraction 0.25, so subtracting gives -1.25.
    return days >= 0 ? days + fraction : days - fraction;
}

Timestamp FromOleDate(double value) {
    // Beyond the years 100 to 9999 the stored value is damage, not a date.
    if (!std::isfinite(value) || value < -657435.0 || value >= 2958466.0) {
        throw EConvertError("the stored date " + std::to_string(value) + " is out of range");
    }
    auto days = static_cast<std::int64_t>(std::trunc(value));
    auto milliseconds = static_cast<std::int64_t>(std::llround(
        std::fabs(value - std::trunc(value)) * static_cast<double>(kMillisecondsPerDay)));
    if (milliseconds >= kMillisecondsPerDay) {
        milliseconds -= kMillisecondsPerDay;
        days += value >= 0 ? 1 : -1;
    }
    Timestamp result;
    result.Date = CivilFromDays(OleEpoch() + days);
    result.Time.Hour = static_cast<int>(milliseconds / 3'600'000);
    result.Time.Minute = static_cast<int>(milliseconds / 60'000 % 60);
    result.Time.Second = static_cast<int>(milliseconds / 1000 % 60);
    result.Time.Microsecond = static_cast<int>(milliseconds % 1000 * 1000);
    return result;
}

}  // namespace quorvane::ado::filedb
