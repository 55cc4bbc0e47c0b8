/*
 * Turns date text, calendar parts and OLE serial numbers into a day count plus milliseconds of the
 * day, and back. Text is held against a list of regular expressions, and the first form that
 * matches decides: its groups become numbers, are checked against the calendar and go to
 * FromParts, which carries months and days. FromParts itself checks no range and keeps the
 * milliseconds as given. It and Day shift by the same DayZero, so the epoch of DaysFromCivil
 * cancels out.
 */
#include "data/ado/filedb/jet/JetDateTime.h"

#include <array>
#include <cstdio>
#include <regex>

#include "data/DateText.h"
#include "data/Errors.h"
#include "data/ado/filedb/jet/OleDate.h"
#include "platform/AsciiText.h"

namespace quorvane::ado::filedb {
namespace {

std::int64_t DayZero() {
    return DaysFromCivil(1899, 12, 30);
}

// Rounds down, where C++ division rounds toward zero: FloorDiv(-1, 12) is -1, not 0. Instants
// before day 0 depend on it.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

constexpr std::array<std::string_view, 12> kMonthNames = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};

// 1 to 12 for a month's English name or its first three letters or more; 0 otherwise.
int MonthNumber(std::string_view name) {
    const std::string lower = platform::AsciiLower(name);
    for (size_t i = 0; i < kMonthNames.size(); ++i) {
        // Shorter prefixes would be ambiguous (ma for March and May). The text must be a prefix of
        // the full name: sept gives 9, marx gives 0, which ValidDay then refuses.
        if (lower.size() >= 3 && kMonthNames[i].starts_with(lower)) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// A group that took no part in the match counts as 0, so 10:30 has second 0. The patterns allow at
// most four digits, so std::stoi cannot overflow.
int ToInt(const std::ssub_match& match) {
    return match.matched ? std::stoi(match.str()) : 0;
}

int Year(const std::ssub_match& match) {
    // The length decides, not the value: 50 goes through FullYear, while 0050 stays 50 and is
    // refused by ValidDay.
    return match.length() <= 2 ? FullYear(ToInt(match)) : ToInt(match);
}

bool ValidDay(int year, int month, int day) {
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1) {
        return false;
    }
    // A day beyond the end of its month comes back from the round trip as another date, so
    // 2023-02-30 is refused without a table of month lengths.
    const Date back = CivilFromDays(DaysFromCivil(year, month, day));
    return back.Month == month && back.Day == day;
}

// The time of a match whose groups first.. are hour, minute, second, fraction, AM/PM.
std::optional<std::int64_t> TimeOf(const std::smatch& m, size_t first) {
    if (!m[first].matched) {
        return 0;
    }
    int hour = ToInt(m[first]);
    const int minute = ToInt(m[first + 1]);
    const int second = ToInt(m[first + 2]);
    std::string fraction = m[first + 3].str();
    // The digits are a decimal fraction, so zeros go on the right: .5 becomes 500 ms, a missing
    // fraction 000.
    fraction.resize(3, '0');
    const std::string half = platform::AsciiLower(m[first + 4].str());
    if (!half.empty()) {
        if (hour < 1 || hour > 12) {
            return std::nullopt;
        }
        // 12 % 12 is 0, which makes 12 AM hour 0 and 12 PM hour 12.
        hour = hour % 12 + (half == "pm" ? 12 : 0);
    }
    if (hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return ((hour * 60 + minute) * 60 + second) * 1000LL + std::stoi(fraction);
}

// TimeOf reads the five groups by their offset from the hour, so a capturing group added here
// would shift what it reads.
const std::string kClock = R"((\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?\s*([AaPp][Mm])?)";
const std::string kTime = "(?:[ T]+" + kClock + ")?\\s*$";

struct DateForm {
    std::regex Pattern;
    int Year, Month, Day;  // group numbers; a negative Month is a month name's group
};

const std::array<DateForm, 6>& DateForms() {
    static const std::array<DateForm, 6> forms = {{
        {std::regex(std::string(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2}))") + kTime), 1, 2, 3},
        {std::regex(std::string(R"(^\s*(\d{4})/(\d{1,2})/(\d{1,2}))") + kTime), 1, 2, 3},
        {std::regex(std::string(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4}|\d{2}))") + kTime), 3, 1, 2},
        {std::regex(std::string(R"(^\s*(\d{1,2})\.(\d{1,2})\.(\d{4}|\d{2}))") + kTime), 3, 2, 1},
        {std::regex(std::string(R"(^\s*(\d{1,2})[- ]([A-Za-z]{3,})[- ](\d{4}|\d{2}))") + kTime), 3,
         -2, 1},
        {std::regex(std::string(R"(^\s*([A-Za-z]{3,}) (\d{1,2}),? (\d{4}|\d{2}))") + kTime), 3, -1,
         2},
    }};
    return forms;
}

}  // namespace

JetDateTime JetDateTime::FromParts(std::int64_t year, std::int64_t month, std::int64_t day,
                                   std::int64_t milliseconds) {
    // Counting all months from year 0 lets the division do the carry: 2023 with month 13 gives
    // 24288, so year 2024, month 1; month 0 gives 24275, so year 2022, month 12.
    const std::int64_t months = year * 12 + (month - 1);
    const std::int64_t normalYear = FloorDiv(months, 12);
    const int normalMonth = static_cast<int>(months - normalYear * 12 + 1);
    JetDateTime value;
    value.Days = DaysFromCivil(static_cast<int>(normalYear), normalMonth, 1) - DayZero() + day - 1;
    value.Milliseconds = milliseconds;
    return value;
}

JetDateTime JetDateTime::FromSerial(double serial) {
    try {
        const Timestamp stamp = FromOleDate(serial);
        JetDateTime value = FromParts(stamp.Date.Year, stamp.Date.Month, stamp.Date.Day);
        value.Milliseconds =
            ((stamp.Time.Hour * 60LL + stamp.Time.Minute) * 60 + stamp.Time.Second) * 1000 +
            stamp.Time.Microsecond / 1000;
        return value;
    } catch (const EConvertError& error) {
        throw EOleException("Invalid date: " + error.Message());
    }
}

double JetDateTime::Serial() const {
    Timestamp stamp;
    stamp.Date = Day();
    stamp.Time = {Hour(), Minute(), Second(), static_cast<int>(Milliseconds % 1000) * 1000};
    return ToOleDate(stamp);
}

Date JetDateTime::Day() const {
    return CivilFromDays(DayZero() + Days);
}

// The second + 7 keeps the remainder from going negative before day 0: for Days = -10, -4 % 7 is
// -4, then 3, and the result is 4, a Wednesday.
int JetDateTime::Weekday() const {
    // Day 0, 1899-12-30, was a Saturday.
    return static_cast<int>(((Days + 6) % 7 + 7) % 7) + 1;
}

JetDateTime JetDateTime::FromInstant(std::int64_t instant) {
    JetDateTime value;
    value.Days = FloorDiv(instant, kMillisecondsPerDay);
    value.Milliseconds = instant - value.Days * kMillisecondsPerDay;
    return value;
}

std::optional<JetDateTime> ParseJetDateTime(std::string_view text) {
    const std::string subject(text);
    std::smatch m;
    static const std::regex timeOnly("^\\s*" + kClock + "\\s*$");
    if (std::regex_match(subject, m, timeOnly) && m[1].matched) {
        const auto time = TimeOf(m, 1);
        return time ? std::optional(JetDateTime{0, *time}) : std::nullopt;
    }
    for (const DateForm& form : DateForms()) {
        if (!std::regex_match(subject, m, form.Pattern)) {
            continue;
        }
        const int year = Year(m[form.Year]);
        int month = form.Month > 0 ? ToInt(m[form.Month]) : MonthNumber(m[-form.Month].str());
        int day = ToInt(m[form.Day]);
        // m/d/yyyy is read day first where the first number cannot be a month.
        if (form.Year == 3 && form.Month == 1 && month > 12 && day <= 12) {
            std::swap(month, day);
        }
        // Each form has three date groups ahead of the clock, which therefore starts at group 4.
        const auto time = TimeOf(m, 4);
        if (!ValidDay(year, month, day) || !time) {
            return std::nullopt;
        }
        return JetDateTime::FromParts(year, month, day, *time);
    }
    return std::nullopt;
}

std::string JetDateTimeText(const JetDateTime& value) {
    char time[32];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", value.Hour(), value.Minute(),
                  value.Second());
    std::string timeText = time;
    if (value.Milliseconds % 1000 != 0) {
        std::snprintf(time, sizeof time, ".%03d", static_cast<int>(value.Milliseconds % 1000));
        timeText += time;
    }
    // Midnight of day 0 does not take this path: it is written as the date 1899-12-30.
    if (value.Days == 0 && value.Milliseconds != 0) {
        return timeText;
    }
    const Date day = value.Day();
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", day.Year, day.Month, day.Day);
    return value.Milliseconds == 0 ? std::string(date) : std::string(date) + " " + timeText;
}

}  // namespace quorvane::ado::filedb
