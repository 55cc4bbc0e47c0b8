/*
 * Reads dates and times with a cursor: each reader takes the text and a position, consumes the
 * characters it recognises and throws NoForm at the first one that does not fit. ReadDate chooses
 * the form from the number of leading digits and the separator after them, and ReadTimestamp adds
 * an optional time. The public functions go through ReadWhole, which also demands that the cursor
 * reached the end of the text.
 */
#include "data/DateText.h"

#include <array>
#include <string>

#include "data/Errors.h"

namespace quorvane {
namespace {

// Thrown inside the reader when the text has no date form; the public functions turn it into
// EConvertError quoting the whole text.
struct NoForm {};

struct MonthName {
    std::string_view Name;  // lower case
    int Month;
};

// Names are compared whole, so "January" is not found under "jan". May has two Russian entries
// because its nominative and genitive forms differ in the third letter.
constexpr std::array<MonthName, 25> kMonthNames{{
    {"jan", 1}, {"feb", 2},  {"mar", 3},  {"apr", 4},  {"may", 5},  {"jun", 6}, {"jul", 7},
    {"aug", 8}, {"sep", 9},  {"oct", 10}, {"nov", 11}, {"dec", 12}, {"янв", 1}, {"фев", 2},
    {"мар", 3}, {"апр", 4},  {"май", 5},  {"мая", 5},  {"июн", 6},  {"июл", 7}, {"авг", 8},
    {"сен", 9}, {"окт", 10}, {"ноя", 11}, {"дек", 12},
}};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Lower case of ASCII letters and of the Russian alphabet in UTF-8.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Russian capitals span two lead bytes in lower case: А-П stay under D0 and move up by
        // 0x20, while Р-Я change to D1 and move down, so Ф (D0 A4) becomes ф (D1 84).
        auto& c = reinterpret_cast<unsigned char&>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<unsigned char>(c - 'A' + 'a');
        } else if (c == 0xD0 && i + 1 < out.size()) {
            auto& next = reinterpret_cast<unsigned char&>(out[i + 1]);
            if (next >= 0x90 && next <= 0x9F) {  // А-П
                next = static_cast<unsigned char>(next + 0x20);
            } else if (next >= 0xA0 && next <= 0xAF) {  // Р-Я
                c = 0xD1;
                next = static_cast<unsigned char>(next - 0x20);
            } else if (next == 0x81) {  // Ё
                c = 0xD1;
                next = 0x91;
            }
            // The second byte of the pair is done, so the loop must not look at it again.
            ++i;
        }
    }
    return out;
}

// The digits at pos, at most maxDigits of them; count says how many there were.
int ReadNumber(std::string_view text, std::size_t& pos, std::size_t maxDigits, std::size_t& count) {
    // Stops after maxDigits even when more digits follow and leaves them to the caller. The
    // largest limit used is 8, so the value cannot overflow an int.
    int value = 0;
    count = 0;
    while (pos < text.size() && count < maxDigits && IsDigit(text[pos])) {
        value = value * 10 + (text[pos++] - '0');
        ++count;
    }
    if (count == 0) {
        throw NoForm{};
    }
    return value;
}

int ReadNumber(std::string_view text, std::size_t& pos, std::size_t maxDigits) {
    std::size_t count = 0;
    return ReadNumber(text, pos, maxDigits, count);
}

void Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) {
        throw NoForm{};
    }
    ++pos;
}

// A year of four digits, or of two in the window of FullYear.
int ReadYear(std::string_view text, std::size_t& pos) {
    std::size_t count = 0;
    // One or three digits are refused. Of five digits the first four are taken, and the one left
    // over makes ReadWhole fail.
    const int year = ReadNumber(text, pos, 4, count);
    if (count == 2) {
        return FullYear(year);
    }
    if (count != 4) {
        throw NoForm{};
    }
    return year;
}

int ReadMonthName(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    // The name runs up to the next '-' or digit, so a blank inside it becomes part of the name and
    // prevents a match.
    while (pos < text.size() && text[pos] != '-' && !IsDigit(text[pos])) {
        ++pos;
    }
    const std::string name = Lower(text.substr(start, pos - start));
    for (const MonthName& month : kMonthNames) {
        if (month.Name == name) {
            return month.Month;
        }
    }
    throw NoForm{};
}

Date Checked(const Date& date) {
    if (!IsValidDate(date)) {
        throw NoForm{};
    }
    return date;
}

// The date at the start of text; pos moves past it.
Date ReadDate(std::string_view text, std::size_t& pos) {
    std::size_t count = 0;
    const int first = ReadNumber(text, pos, 8, count);
    const char separator = pos < text.size() ? text[pos] : '\0';
    if (count == 8) {
        // 20240229 splits into 2024, 202402 % 100 = 2 and 29.
        return Checked({first / 10000, first / 100 % 100, first % 100});
    }
    if (count == 4 && (separator == '-' || separator == '/')) {
        Date date{first, 1, 1};
        ++pos;
        date.Month = ReadNumber(text, pos, 2);
        // The second separator must equal the first, so 2024-02/29 is refused.
        Expect(text, pos, separator);
        date.Day = ReadNumber(text, pos, 2);
        return Checked(date);
    }
    if (count > 2) {
        throw NoForm{};
    }
    // At the end of the text this steps past it, but the separator is then '\0', which matches no
    // branch below, and the position is not used again.
    ++pos;
    if (separator == '.') {
        const int month = ReadNumber(text, pos, 2);
        Expect(text, pos, '.');
        return Checked({ReadYear(text, pos), month, first});
    }
    if (separator == '/') {
        const int second = ReadNumber(text, pos, 2);
        Expect(text, pos, '/');
        const int year = ReadYear(text, pos);
        const Date dayFirst{year, second, first};
        // 03/04/2024 is valid day first and stays 3 April; 02/29/2024 would need a month 29, so it
        // is read as 29 February.
        return IsValidDate(dayFirst) ? dayFirst : Checked({year, first, second});
    }
    if (separator == '-') {
        const int month = ReadMonthName(text, pos);
        Expect(text, pos, '-');
        return Checked({ReadYear(text, pos), month, first});
    }
    throw NoForm{};
}

// hh:nn[:ss[.fraction]]; pos moves past the time.
Time ReadTime(std::string_view text, std::size_t& pos) {
    Time t;
    t.Hour = ReadNumber(text, pos, 2);
    Expect(text, pos, ':');
    t.Minute = ReadNumber(text, pos, 2);
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        t.Second = ReadNumber(text, pos, 2);
        if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
            ++pos;
            // The first digit counts 100000 microseconds, so ".5" gives 500000. Digits after the
            // sixth are consumed but cut off without rounding: ".1234567" gives 123456.
            int scale = 100000;
            std::size_t digits = 0;
            while (pos < text.size() && IsDigit(text[pos])) {
                if (digits < 6) {
                    t.Microsecond += (text[pos] - '0') * scale;
                    scale /= 10;
                }
                ++digits;
                ++pos;
            }
            if (digits == 0) {
                throw NoForm{};
            }
        }
    }
    // Two digits can hold up to 99, so the ranges are checked here; 24:00 and a leap second of 60
    // are refused.
    if (t.Hour > 23 || t.Minute > 59 || t.Second > 59) {
        throw NoForm{};
    }
    return t;
}

Timestamp ReadTimestamp(std::string_view text, std::size_t& pos) {
    Timestamp ts;
    ts.Date = ReadDate(text, pos);
    // Once the blank or 'T' is consumed a time must follow, so a trailing blank after the date is
    // an error.
    if (pos < text.size() && (text[pos] == ' ' || text[pos] == 'T')) {
        ++pos;
        ts.Time = ReadTime(text, pos);
    }
    return ts;
}

// Reads the whole of text with read, or raises EConvertError naming the text and kind.
template <typename Read>
auto ReadWhole(std::string_view text, const char* kind, Read read) {
    // A reader that gives up and one that leaves characters unread end in the same error below.
    try {
        std::size_t pos = 0;
        auto value = read(text, pos);
        if (pos == text.size()) {
            return value;
        }
    } catch (const NoForm&) {
    }
    throw EConvertError("'" + std::string(text) + "' is not a valid " + kind);
}

}  // namespace

int FullYear(int twoDigitYear) {
    return twoDigitYear < 30 ? 2000 + twoDigitYear : 1900 + twoDigitYear;
}

bool IsValidDate(const Date& d) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before it indexes kDays.
    if (d.Year < 1 || d.Year > 9999 || d.Month < 1 || d.Month > 12 || d.Day < 1) {
        return false;
    }
    // 2000 is a leap year by the 400 rule, 1900 is not.
    const bool leap = (d.Year % 4 == 0 && d.Year % 100 != 0) || d.Year % 400 == 0;
    const int days = d.Month == 2 && leap ? 29 : kDays[d.Month - 1];
    return d.Day <= days;
}

Date ParseDateText(std::string_view text) {
    // A time after the date is accepted and dropped, but it must still be valid: "2024-02-29
    // 25:00" fails as a date too.
    return ReadWhole(text, "date",
                     [](std::string_view t, std::size_t& p) { return ReadTimestamp(t, p).Date; });
}

Time ParseTimeText(std::string_view text) {
    return ReadWhole(text, "time", ReadTime);
}

Timestamp ParseTimestampText(std::string_view text) {
    return ReadWhole(text, "date and time", ReadTimestamp);
}

}  // namespace quorvane
