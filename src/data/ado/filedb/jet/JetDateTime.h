// The date values of the file-database dialect: a day and a time of day, counted as the
// dialect counts them (day 0 is 1899-12-30), read from the forms users and tables write and
// given back as the text the tables hold ("1994-11-16", "1994-11-16 10:30:00").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/Variant.h"
#include "data/ado/filedb/jet/OleDate.h"

namespace quorvane::ado::filedb {

struct JetDateTime {
    std::int64_t Days = 0;          // days after 1899-12-30
    std::int64_t Milliseconds = 0;  // time of day, 0 up to a day

    // The day year-month-day; month and day beyond their range carry over (month 13 is the
    // next January, day 0 the last day of the month before).
    static JetDateTime FromParts(std::int64_t year, std::int64_t month, std::int64_t day,
                                 std::int64_t milliseconds = 0);
    // The double form: whole days since day 0, the fraction the time. Raises EOleException
    // beyond the years 100 to 9999.
    static JetDateTime FromSerial(double serial);
    double Serial() const;

    Date Day() const;
    int Hour() const { return static_cast<int>(Milliseconds / 3'600'000); }
    int Minute() const { return static_cast<int>(Milliseconds / 60'000 % 60); }
    int Second() const { return static_cast<int>(Milliseconds / 1000 % 60); }
    // 1 for Sunday up to 7 for Saturday.
    int Weekday() const;
    // Milliseconds since day 0, for differences and additions of times.
    std::int64_t Instant() const { return Days * kMillisecondsPerDay + Milliseconds; }
    static JetDateTime FromInstant(std::int64_t instant);
};

// Reads yyyy-mm-dd (with a time after a blank or T), m/d/yyyy (month first; day first only
// where the first number cannot be a month), yyyy/m/d, d.m.yyyy, d-Mon-yyyy, d Mon yyyy,
// Mon d, yyyy, each with an optional time h:nn[:ss[.fff]] [AM|PM], or a time alone. Years
// of two digits follow FullYear (data/DateText.h). Nothing for any other text or an impossible
// date.
std::optional<JetDateTime> ParseJetDateTime(std::string_view text);

// "yyyy-mm-dd", "yyyy-mm-dd hh:nn:ss" when there is a time of day, ".fff" when there are
// milliseconds; a time on day 0 alone as "hh:nn:ss".
std::string JetDateTimeText(const JetDateTime& value);

}  // namespace quorvane::ado::filedb
