/*
 * Implements the dialect's functions and operators as SQL functions of a SQLite connection. A
 * table pairs each dialect name with its SQL name, argument counts and implementation; one lookup
 * reads it by name, and registration hands each row to SQLite as user data. At run time SQLite
 * calls a single trampoline, which wraps the raw values, settles nulls, runs the row's
 * implementation and turns the returned variant, or a thrown exception, into an SQLite result.
 * Dates travel between calls as text, so text arguments are parsed again wherever a date or number
 * is wanted. The column conversions, LIKE and the two collations are registered beside the table,
 * and a connection needs the registration before it runs SQL that uses any of them.
 */
#include "data/ado/filedb/jet/JetFunctions.h"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <span>
#include <variant>

#include "data/DateText.h"
#include "data/Errors.h"
#include "data/ado/filedb/jet/JetDateTime.h"
#include "data/ado/filedb/jet/JetFormat.h"
#include "data/ado/filedb/jet/JetLike.h"
#include "data/ado/filedb/jet/JetText.h"
#include "platform/AsciiText.h"

namespace quorvane::ado::filedb {
namespace {

using Result = std::variant<std::monostate, std::int64_t, double, std::string>;

// Thrown alone for an argument out of range; IntervalOf and DatePart append a detail to it.
const std::string kInvalidCall = "Invalid procedure call or argument";

// Whole numbers within 2^53 come back as integers, so that Int(2.5) reads "2", not "2.0".
Result NumberResult(double value) {
    // SQLite has no result for NaN, so both NaN and infinity end as an error here. This is how the
    // arithmetic below reports a result too large for a double, such as 10 ^ 400.
    if (!std::isfinite(value)) {
        throw EOleException("Overflow");
    }
    // The bound is strict and also keeps the cast in range: 3.0 becomes the integer 3, while 1E+20
    // stays a real although it is whole.
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

// Functions that yield a date return through here, so a year outside the range raises an error
// instead of producing a text that later calls would have to parse.
Result DateResult(const JetDateTime& value) {
    if (value.Day().Year < 100 || value.Day().Year > 9999) {
        throw EOleException("Overflow: the date is beyond the years 100 to 9999");
    }
    return JetDateTimeText(value);
}

// A text that is wholly a decimal number (blanks around allowed).
std::optional<double> ParseNumber(std::string_view text) {
    // The copy gives strtod the terminating zero that a string_view does not promise.
    const std::string trimmed(platform::TrimBlanks(text));
    // The character check comes first because strtod would also accept "inf", "nan" and
    // hexadecimal such as "0x1F".
    if (trimmed.empty() || trimmed.find_first_not_of("+-.0123456789eE") != std::string::npos) {
        return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(trimmed.c_str(), &end);
    // The whole text has to be consumed: for "1994-11-16" strtod stops after 1994, so the text is
    // no number and callers can go on to try it as a date. A number too large for a double is
    // refused as well.
    if (end != trimmed.c_str() + trimmed.size() || errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

// Rounds half to even, as the dialect's conversions and Round do.
double BankersRound(double value) {
    // nearbyint follows the current floating-point rounding mode, which by default is to nearest,
    // ties to even: 2.5 gives 2 and 3.5 gives 4. Changing the mode in this process would change
    // these results.
    return std::nearbyint(value);
}

// The arguments of one call.
class Arguments {
  public:
    // Only a view of SQLite's argument array is kept. The values belong to SQLite and are valid
    // for the duration of the call, so an Arguments object must not outlive it.
    explicit Arguments(std::span<sqlite3_value*> values) : values_(values) {}

    size_t Count() const { return values_.size(); }
    bool IsNull(size_t i) const { return Type(i) == SQLITE_NULL; }
    bool IsText(size_t i) const { return Type(i) == SQLITE_TEXT; }
    bool IsInteger(size_t i) const { return Type(i) == SQLITE_INTEGER; }
    // No type check is made here; callers ask IsInteger first, since SQLite would otherwise
    // convert the value silently.
    std::int64_t Integer(size_t i) const { return sqlite3_value_int64(values_[i]); }

    // Null is an error here rather than an empty text. A function whose table row lets nulls
    // through therefore has to test IsNull itself or accept this error, as CStr does.
    std::string Text(size_t i) const {
        switch (Type(i)) {
            case SQLITE_NULL:
                throw EOleException("Invalid use of Null");
            case SQLITE_INTEGER:
                return std::to_string(sqlite3_value_int64(values_[i]));
            case SQLITE_FLOAT:
                return GeneralNumberText(sqlite3_value_double(values_[i]));
            default:
                // The length comes from SQLite and not from a terminator, so a zero byte within
                // the text does not cut it short.
                return std::string(reinterpret_cast<const char*>(sqlite3_value_text(values_[i])),
                                   static_cast<size_t>(sqlite3_value_bytes(values_[i])));
        }
    }

    // A text is tried as a number first and as a date second, the reverse of DateTime below. A
    // date text thus takes part in arithmetic as its serial number.
    double Number(size_t i) const {
        switch (Type(i)) {
            case SQLITE_NULL:
                throw EOleException("Invalid use of Null");
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                return sqlite3_value_double(values_[i]);
            default:
                break;
        }
        const std::string text = Text(i);
        if (const auto number = ParseNumber(text)) {
            return *number;
        }
        if (const auto date = ParseJetDateTime(text)) {
            return date->Serial();
        }
        throw EOleException("Type mismatch: '" + text + "' is not a number");
    }

    std::int64_t Whole(size_t i) const {
        const double value = BankersRound(Number(i));
        // The limit lies just under 2^63, about 9.223e18, so the cast below cannot leave the
        // 64-bit range.
        if (std::fabs(value) > 9.2e18) {
            throw EOleException("Overflow");
        }
        return static_cast<std::int64_t>(value);
    }

    // A count or position, which the dialect takes from 0 (or 1) up.
    std::int64_t Count(size_t i, std::int64_t minimum) const {
        // Whole rounds before the minimum is tested: a length of 2.5 counts as 2, and a position
        // of 0.5 becomes 0 and is refused where the minimum is 1.
        const std::int64_t value = Whole(i);
        if (value < minimum) {
            throw EOleException(kInvalidCall);
        }
        return value;
    }

    // Numeric values are taken as serial numbers. A text is tried as a date before it is tried as
    // a serial number, so a text both parsers accept is a date here but a number in Number.
    JetDateTime DateTime(size_t i) const {
        if (Type(i) == SQLITE_INTEGER || Type(i) == SQLITE_FLOAT) {
            return JetDateTime::FromSerial(Number(i));
        }
        const std::string text = Text(i);
        if (const auto date = ParseJetDateTime(text)) {
            return *date;
        }
        if (const auto number = ParseNumber(text)) {
            return JetDateTime::FromSerial(*number);
        }
        throw EOleException("Type mismatch: '" + text + "' is not a date");
    }

    // A date text ("1994-11-16") in arithmetic, as opposed to a number or other text.
    bool IsDate(size_t i) const {
        // The number test wins, so a text such as "12.5" is never treated as a date by + and -,
        // even if the date parser could read it.
        return IsText(i) && !ParseNumber(Text(i)) && ParseJetDateTime(Text(i)).has_value();
    }

    // Decoded to one element per code point, so that lengths and positions count characters and
    // not UTF-8 bytes.
    std::u32string Characters(size_t i) const { return DecodeUtf8(Text(i)); }

  private:
    int Type(size_t i) const { return sqlite3_value_type(values_[i]); }
    std::span<sqlite3_value*> values_;
};

// Rounding happens before the range test: for CInt, 32767.4 becomes 32767 and passes, while
// 32767.5 becomes 32768 and overflows.
std::int64_t CheckedRange(double value, double low, double high) {
    const double rounded = BankersRound(value);
    if (rounded < low || rounded > high) {
        throw EOleException("Overflow");
    }
    return static_cast<std::int64_t>(rounded);
}

// ---- text -------------------------------------------------------------------------------

Result Mid(const Arguments& a) {
    const std::u32string s = a.Characters(0);
    const auto start = static_cast<size_t>(a.Count(1, 1));
    // Without a length the rest of the text is taken; substr also clamps a length that runs past
    // the end.
    const size_t length = a.Count() > 2 ? static_cast<size_t>(a.Count(2, 0)) : std::u32string::npos;
    // Positions count from 1: Mid("hello", 2, 3) takes substr(1, 3), "ell". A start beyond the
    // text gives an empty text, and the test keeps substr from throwing out_of_range.
    return start > s.size() ? std::string() : EncodeUtf8(s.substr(start - 1, length));
}

Result Left(const Arguments& a) {
    const std::u32string s = a.Characters(0);
    // substr clamps the count, so Left("ab", 5) is "ab".
    return EncodeUtf8(s.substr(0, static_cast<size_t>(a.Count(1, 0))));
}

Result Right(const Arguments& a) {
    const std::u32string s = a.Characters(0);
    // Clamped to the length because the subtraction below is unsigned and would wrap around for a
    // larger count.
    const auto n = std::min(static_cast<size_t>(a.Count(1, 0)), s.size());
    return EncodeUtf8(s.substr(s.size() - n));
}

Result Len(const Arguments& a) {
    return static_cast<std::int64_t>(a.Characters(0).size());
}

// Text comparison (1, the default) ignores case; binary comparison (0) does not.
bool IgnoresCase(const Arguments& a, size_t i) {
    // An omitted argument means text comparison here. Replace, whose default is binary, tests for
    // the argument before it calls this.
    if (i >= a.Count()) {
        return true;
    }
    const std::int64_t compare = a.Whole(i);
    if (compare != 0 && compare != 1) {
        throw EOleException(kInvalidCall);
    }
    return compare == 1;
}

Result InStr(const Arguments& a) {
    // With three or four arguments the first one is the start position and the texts move up by
    // one. Three arguments are thus always start, text and sought, and a comparison mode can only
    // be given as the fourth.
    const bool withStart = a.Count() >= 3;
    const size_t first = withStart ? 1 : 0;
    const auto start = withStart ? static_cast<size_t>(a.Count(0, 1)) : 1;
    std::u32string s = a.Characters(first);
    std::u32string sought = a.Characters(first + 1);
    if (IgnoresCase(a, first + 2)) {
        s = LowerCase(s);
        sought = LowerCase(sought);
    }
    // An empty sought text may be found one place past the last character: start 4 in "abc" gives
    // 4, start 5 gives 0. For any other sought text a start past the end gives 0 at once.
    if (start > s.size() + (sought.empty() ? 1 : 0)) {
        return std::int64_t{0};
    }
    const size_t found = s.find(sought, start - 1);
    // The zero-based index becomes a position from 1, which leaves 0 free to mean not found.
    return static_cast<std::int64_t>(found == std::u32string::npos ? 0 : found + 1);
}

Result UCase(const Arguments& a) {
    return EncodeUtf8(UpperCase(a.Characters(0)));
}

Result LCase(const Arguments& a) {
    return EncodeUtf8(LowerCase(a.Characters(0)));
}

// Working on bytes is enough, because a space byte never occurs inside a multi-byte UTF-8
// character. Only spaces are removed; tabs and line breaks stay.
std::string TrimSpaces(const std::string& s, bool left, bool right) {
    size_t begin = 0;
    size_t end = s.size();
    while (left && begin < end && s[begin] == ' ') {
        ++begin;
    }
    while (right && end > begin && s[end - 1] == ' ') {
        --end;
    }
    return s.substr(begin, end - begin);
}

Result Trim(const Arguments& a) {
    return TrimSpaces(a.Text(0), true, true);
}

Result LTrim(const Arguments& a) {
    return TrimSpaces(a.Text(0), true, false);
}

Result RTrim(const Arguments& a) {
    return TrimSpaces(a.Text(0), false, true);
}

// Replace(text, find, with[, start[, count[, compare]]]): the text from start on, with count
// (-1: every) occurrences replaced; binary comparison unless compare is 1.
Result Replace(const Arguments& a) {
    const std::u32string whole = a.Characters(0);
    const std::u32string find = a.Characters(1);
    const std::u32string with = a.Characters(2);
    const auto start = a.Count() > 3 ? static_cast<size_t>(a.Count(3, 1)) : 1;
    // The minimum of -1 admits the value for "every"; 0 is allowed too and returns the text from
    // start on unchanged.
    std::int64_t left = a.Count() > 4 ? a.Count(4, -1) : -1;
    const bool ignoreCase = a.Count() > 5 && IgnoresCase(a, 5);
    // Checked before substr, which would throw for a start well past the end.
    if (start > whole.size()) {
        return std::string();
    }
    // Characters before start are dropped from the result and not just skipped in the search:
    // Replace("banana", "a", "o", 3) works on "nana" and returns "nono".
    const std::u32string s = whole.substr(start - 1);
    // Matches are located in the lowered copy but cut from s by the same indexes. That holds only
    // as long as LowerCase keeps the number of characters.
    const std::u32string searched = ignoreCase ? LowerCase(s) : s;
    const std::u32string sought = ignoreCase ? LowerCase(find) : find;
    std::u32string out;
    size_t at = 0;
    // An empty find text would match at every position without moving on, so the loop is not
    // entered for it and the text comes back unreplaced.
    while (!sought.empty() && left != 0) {
        const size_t found = searched.find(sought, at);
        if (found == std::u32string::npos) {
            break;
        }
        out += s.substr(at, found - at);
        out += with;
        // The search resumes after the match in the source text, so inserted text is never
        // searched again and a replacement that contains the find text cannot loop.
        at = found + sought.size();
        // A negative count is left as it is and so never reaches 0, which makes it unlimited.
        left = left > 0 ? left - 1 : left;
    }
    out += s.substr(at);
    return EncodeUtf8(out);
}

Result Space(const Arguments& a) {
    return std::string(static_cast<size_t>(a.Count(0, 0)), ' ');
}

Result String(const Arguments& a) {
    const auto n = static_cast<size_t>(a.Count(0, 0));
    char32_t c = 0;
    // The type of the argument decides its meaning: the text "65" repeats its first character "6",
    // while the number 65 repeats the character with code 65, "A".
    if (a.IsText(1)) {
        const std::u32string s = a.Characters(1);
        if (s.empty()) {
            throw EOleException(kInvalidCall);
        }
        c = s.front();
    } else {
        // Codes wrap at 256, so 321 gives the same character as 65.
        c = static_cast<char32_t>(a.Whole(1) & 0xFF);
    }
    return EncodeUtf8(std::u32string(n, c));
}

// ---- conversions ------------------------------------------------------------------------

// The number at the start of a text: blanks anywhere are skipped, &H and &O are hexadecimal
// and octal, reading stops at the first character that cannot continue the number.
Result Val(const Arguments& a) {
    std::string compact;
    for (const char c : a.Text(0)) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            compact += c;
        }
    }
    // ASCII lowering keeps the length, so an index into lower is also valid in compact.
    const std::string lower = platform::AsciiLower(compact);
    if (lower.starts_with("&h") || lower.starts_with("&o")) {
        const int base = lower[1] == 'h' ? 16 : 8;
        // strtoll stops at the first character that is no digit of the base: "&HFF" gives 255,
        // "&O17" gives 15, and "&H" without digits gives 0.
        return static_cast<std::int64_t>(std::strtoll(lower.c_str() + 2, nullptr, base));
    }
    // The extent of the number is found by hand, and strtod then sees only that part. Given the
    // whole text, strtod would also read forms such as "inf" or "0x1F".
    size_t end = 0;
    if (end < compact.size() && (compact[end] == '+' || compact[end] == '-')) {
        ++end;
    }
    const auto digits = [&] {
        while (end < compact.size() && compact[end] >= '0' && compact[end] <= '9') {
            ++end;
        }
    };
    digits();
    if (end < compact.size() && compact[end] == '.') {
        ++end;
        digits();
    }
    // An exponent counts only if a digit follows it, directly or after a sign. "12e" therefore
    // reads as 12, with end left before the letter.
    if (end + 1 < compact.size() && (lower[end] == 'e' || lower[end] == 'd')) {
        size_t exponent = end + 1;
        if (compact[exponent] == '+' || compact[exponent] == '-') {
            ++exponent;
        }
        if (exponent < compact.size() && compact[exponent] >= '0' && compact[exponent] <= '9') {
            // The letter d is also taken as an exponent mark, which strtod does not know, so it is
            // rewritten: "1d3" becomes "1e3" and gives 1000.
            compact[end] = 'e';
            end = exponent;
            digits();
        }
    }
    // A text without a leading number leaves strtod nothing to convert, and the result is 0 rather
    // than an error.
    return NumberResult(std::strtod(compact.substr(0, end).c_str(), nullptr));
}

Result Str(const Arguments& a) {
    const double value = a.Number(0);
    const std::string text = GeneralNumberText(value);
    // The place of the sign is kept for numbers that are not negative: 5 gives " 5" and -5 gives
    // "-5".
    return value < 0 ? text : " " + text;
}

Result CStr(const Arguments& a) {
    // Text does all the work, so a date text comes back unchanged and null raises an error.
    return a.Text(0);
}

Result CInt(const Arguments& a) {
    return CheckedRange(a.Number(0), -32768, 32767);
}

Result CLng(const Arguments& a) {
    return CheckedRange(a.Number(0), -2147483648.0, 2147483647.0);
}

Result CDbl(const Arguments& a) {
    return a.Number(0);
}

Result CCur(const Arguments& a) {
    // Keeps four decimals by rounding in ten-thousandths: 1.23456 becomes 12345.6, then 12346,
    // then 1.2346.
    const double value = BankersRound(a.Number(0) * 10000.0) / 10000.0;
    // The limit is the largest 64-bit integer divided by 10000, the range of a currency value held
    // as whole ten-thousandths.
    if (std::fabs(value) > 922337203685477.5807) {
        throw EOleException("Overflow");
    }
    return NumberResult(value);
}

Result CDate(const Arguments& a) {
    return DateResult(a.DateTime(0));
}

Result CBool(const Arguments& a) {
    // The words are accepted in either case; any other text has to convert as a number, or Number
    // raises a type mismatch. True is returned as 1, the value SQLite's own comparisons give.
    if (a.IsText(0)) {
        const std::string lower = platform::AsciiLower(platform::TrimBlanks(a.Text(0)));
        if (lower == "true" || lower == "false") {
            return std::int64_t{lower == "true" ? 1 : 0};
        }
    }
    return std::int64_t{a.Number(0) != 0 ? 1 : 0};
}

// ---- dates ------------------------------------------------------------------------------

Result Year(const Arguments& a) {
    return std::int64_t{a.DateTime(0).Day().Year};
}

Result Month(const Arguments& a) {
    return std::int64_t{a.DateTime(0).Day().Month};
}

Result Day(const Arguments& a) {
    return std::int64_t{a.DateTime(0).Day().Day};
}

Result Hour(const Arguments& a) {
    return std::int64_t{a.DateTime(0).Hour()};
}

Result Minute(const Arguments& a) {
    return std::int64_t{a.DateTime(0).Minute()};
}

Result Second(const Arguments& a) {
    return std::int64_t{a.DateTime(0).Second()};
}

// The first day of the week: 1 Sunday (and 0, the system's) up to 7 Saturday.
int FirstDayOfWeek(const Arguments& a, size_t i) {
    if (i >= a.Count() || a.IsNull(i)) {
        return 1;
    }
    const std::int64_t first = a.Whole(i);
    if (first < 0 || first > 7) {
        throw EOleException(kInvalidCall);
    }
    // 0 is folded into 1, so callers get a day from 1 to 7 and need no case for the system
    // setting.
    return first == 0 ? 1 : static_cast<int>(first);
}

int WeekdayFrom(const JetDateTime& value, int firstDay) {
    // Adding 7 keeps the remainder from going negative. With weeks from Monday (2), Wednesday (4)
    // gives (4 - 2 + 7) % 7 + 1 = 3, and Sunday (1) gives 7.
    return (value.Weekday() - firstDay + 7) % 7 + 1;
}

// The number of the week a day is in, counted from day 0 with weeks starting on firstDay.
std::int64_t WeekIndex(const JetDateTime& value, int firstDay) {
    // Steps back to the first day of the week, so that all seven days of one week share the same
    // start and hence the same index.
    const std::int64_t start = value.Days - (WeekdayFrom(value, firstDay) - 1);
    // Divides by 7 rounding down, because plain division rounds toward zero and would merge the
    // weeks on either side of day 0. A start of -10 has remainder -3 and gives (-10 + 3 - 7) / 7 =
    // -2; a start of 8 gives 1. Only differences between indexes with the same firstDay mean
    // anything.
    return (start - start % 7 + (start % 7 < 0 ? -7 : 0)) / 7;
}

Result Weekday(const Arguments& a) {
    return std::int64_t{WeekdayFrom(a.DateTime(0), FirstDayOfWeek(a, 1))};
}

// The units of DateAdd, DateDiff and DatePart. Day, DayOfYear and Weekday differ in DatePart, but
// DateAdd treats all three as plain days.
enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval IntervalOf(const Arguments& a, size_t i) {
    // The whole name has to match, as several differ only in length: "y" is the day of the year
    // and "yyyy" the year, "w" the weekday and "ww" the week. Minutes are "n", since "m" is the
    // month.
    static constexpr std::array<std::pair<std::string_view, Interval>, 10> kIntervals = {{
        {"yyyy", Interval::Year},
        {"q", Interval::Quarter},
        {"m", Interval::Month},
        {"y", Interval::DayOfYear},
        {"d", Interval::Day},
        {"w", Interval::Weekday},
        {"ww", Interval::Week},
        {"h", Interval::Hour},
        {"n", Interval::Minute},
        {"s", Interval::Second},
    }};
    const std::string name = platform::AsciiLower(platform::TrimBlanks(a.Text(i)));
    for (const auto& [text, interval] : kIntervals) {
        if (name == text) {
            return interval;
        }
    }
    throw EOleException(kInvalidCall + ": the interval '" + a.Text(i) +
                        "' is none of yyyy, q, m, y, d, w, ww, h, n, s");
}

JetDateTime AddMonths(const JetDateTime& value, std::int64_t months) {
    const Date day = value.Day();
    // Month numbers outside 1 to 12 are passed on as they are, so this relies on FromParts
    // carrying them into the neighbouring years.
    const JetDateTime first = JetDateTime::FromParts(day.Year, day.Month + months, 1);
    const JetDateTime next = JetDateTime::FromParts(day.Year, day.Month + months + 1, 1);
    JetDateTime result = first;
    // Keeps the day of the month but stops at the last day of the target month. January 31, 1995
    // plus one month would be 30 days after February 1; the day before March 1 is earlier, so the
    // result is February 28.
    result.Days = std::min(first.Days + day.Day - 1, next.Days - 1);
    result.Milliseconds = value.Milliseconds;
    return result;
}

Result DateAdd(const Arguments& a) {
    const Interval interval = IntervalOf(a, 0);
    // A fractional amount is rounded before use: 1.5 days adds 2 days.
    const std::int64_t n = a.Whole(1);
    const JetDateTime value = a.DateTime(2);
    switch (interval) {
        case Interval::Year:
            // Years and quarters go through months so that they share the month-end rule: February
            // 29 plus one year gives February 28.
            return DateResult(AddMonths(value, n * 12));
        case Interval::Quarter:
            return DateResult(AddMonths(value, n * 3));
        case Interval::Month:
            return DateResult(AddMonths(value, n));
        case Interval::Week:
            // Weeks and the shorter units have a fixed length, so they are added on the
            // millisecond scale and carry into the date by themselves.
            return DateResult(
                JetDateTime::FromInstant(value.Instant() + n * 7 * kMillisecondsPerDay));
        case Interval::Hour:
            return DateResult(JetDateTime::FromInstant(value.Instant() + n * 3'600'000));
        case Interval::Minute:
            return DateResult(JetDateTime::FromInstant(value.Instant() + n * 60'000));
        case Interval::Second:
            return DateResult(JetDateTime::FromInstant(value.Instant() + n * 1000));
        default:
            // Reached by "y", "d" and "w", each of which adds calendar days; "w" does not skip
            // weekends.
            return DateResult(JetDateTime::FromInstant(value.Instant() + n * kMillisecondsPerDay));
    }
}

// Division rounding down for a positive unit. Instants before day 0 are negative, and plain
// division would round them up: -1 by 1000 gives 0 with a negative remainder, corrected to -1.
std::int64_t FloorBy(std::int64_t instant, std::int64_t unit) {
    return instant / unit - (instant % unit < 0 ? 1 : 0);
}

Result DateDiff(const Arguments& a) {
    const Interval interval = IntervalOf(a, 0);
    const JetDateTime from = a.DateTime(1);
    const JetDateTime to = a.DateTime(2);
    const Date d1 = from.Day();
    const Date d2 = to.Day();
    // For the calendar and clock units the result is the number of boundaries crossed and not the
    // time elapsed: December 31 to January 1 is one year, and 10:59 to 11:01 is one hour. It is
    // negative when the second date is the earlier one.
    switch (interval) {
        case Interval::Year:
            return std::int64_t{d2.Year - d1.Year};
        case Interval::Quarter:
            // Quarters are numbered through the years: November 1994 is 1994 * 4 + 3 = 7979 and
            // February 1995 is 1995 * 4 + 0 = 7980, a difference of 1.
            return std::int64_t{(d2.Year * 4 + (d2.Month - 1) / 3) -
                                (d1.Year * 4 + (d1.Month - 1) / 3)};
        case Interval::Month:
            return std::int64_t{(d2.Year * 12 + d2.Month) - (d1.Year * 12 + d1.Month)};
        case Interval::Weekday:
            // Counts whole spans of seven days, so 13 days give 1. The "ww" case below counts the
            // week starts passed instead and can give 1 for two adjacent days.
            return (to.Days - from.Days) / 7;
        case Interval::Week: {
            // The fourth argument is read for this interval only; with the others its value is not
            // looked at.
            const int firstDay = FirstDayOfWeek(a, 3);
            return WeekIndex(to, firstDay) - WeekIndex(from, firstDay);
        }
        case Interval::Hour:
            return FloorBy(to.Instant(), 3'600'000) - FloorBy(from.Instant(), 3'600'000);
        case Interval::Minute:
            return FloorBy(to.Instant(), 60'000) - FloorBy(from.Instant(), 60'000);
        case Interval::Second:
            return FloorBy(to.Instant(), 1000) - FloorBy(from.Instant(), 1000);
        default:
            return to.Days - from.Days;
    }
}

Result DatePart(const Arguments& a) {
    const Interval interval = IntervalOf(a, 0);
    const JetDateTime value = a.DateTime(1);
    const int firstDay = FirstDayOfWeek(a, 2);
    // Tested before the interval is considered, so a week rule above 1 is refused even where the
    // result would not depend on it.
    if (a.Count() > 3 && !a.IsNull(3) && a.Whole(3) > 1) {
        throw EOleException(kInvalidCall +
                            ": DatePart counts weeks from the one that holds January 1 only");
    }
    const Date day = value.Day();
    switch (interval) {
        case Interval::Year:
            return std::int64_t{day.Year};
        case Interval::Quarter:
            return std::int64_t{(day.Month - 1) / 3 + 1};
        case Interval::Month:
            return std::int64_t{day.Month};
        case Interval::DayOfYear:
            // January 1 is day 1, hence the addition.
            return value.Days - JetDateTime::FromParts(day.Year, 1, 1).Days + 1;
        case Interval::Day:
            return std::int64_t{day.Day};
        case Interval::Weekday:
            return std::int64_t{WeekdayFrom(value, firstDay)};
        case Interval::Week:
            // The week that holds January 1 is week 1, however short. January 1, 1994 was a
            // Saturday, so with weeks from Sunday January 2 is already in week 2.
            return WeekIndex(value, firstDay) -
                   WeekIndex(JetDateTime::FromParts(day.Year, 1, 1), firstDay) + 1;
        case Interval::Hour:
            return std::int64_t{value.Hour()};
        case Interval::Minute:
            return std::int64_t{value.Minute()};
        case Interval::Second:
            return std::int64_t{value.Second()};
    }
    // Each interval returns in the switch; this line only gives the function an end without a
    // missing return.
    return Result{};
}

Result DateSerial(const Arguments& a) {
    const std::int64_t year = a.Whole(0);
    // Years 0 to 99 are taken as two-digit years and widened by FullYear; other years are used as
    // given, and DateResult then checks the final date.
    return DateResult(JetDateTime::FromParts(
        year >= 0 && year <= 99 ? FullYear(static_cast<int>(year)) : year, a.Whole(1), a.Whole(2)));
}

Result TimeSerial(const Arguments& a) {
    // The parts are folded into seconds, so none of them has to stay within its usual range:
    // TimeSerial(1, 90, 0) is (60 + 90) * 60 = 9000 seconds, or 02:30.
    const std::int64_t seconds = (a.Whole(0) * 60 + a.Whole(1)) * 60 + a.Whole(2);
    return DateResult(JetDateTime::FromInstant(seconds * 1000));
}

Result DateValue(const Arguments& a) {
    // A JetDateTime is a day number plus the milliseconds within that day, so a date alone has 0
    // milliseconds, and a time alone, in TimeValue, has day 0.
    return DateResult(JetDateTime{a.DateTime(0).Days, 0});
}

Result TimeValue(const Arguments& a) {
    return DateResult(JetDateTime{0, a.DateTime(0).Milliseconds});
}

JetDateTime LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r writes to the caller's own buffer, so connections on several threads do not
    // share the static one of localtime.
    localtime_r(&now, &local);
    return JetDateTime::FromParts(
        local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
        ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000);
}

Result Now(const Arguments&) {
    return DateResult(LocalNow());
}

Result Today(const Arguments&) {
    return DateResult(JetDateTime{LocalNow().Days, 0});
}

Result TimeNow(const Arguments&) {
    return DateResult(JetDateTime{0, LocalNow().Milliseconds});
}

// A value given to Format: a date for a date pattern, a number for a number pattern; a text
// that is neither is written as it is.
Result Format(const Arguments& a) {
    // Named formats are expanded before the pattern is classified, as IsDatePattern expects. A
    // null pattern counts as an omitted one.
    const std::string pattern = a.Count() > 1 && !a.IsNull(1) ? ExpandNamedFormat(a.Text(1)) : "";
    if (IsDatePattern(pattern)) {
        if (a.IsText(0) && !ParseJetDateTime(a.Text(0)) && !ParseNumber(a.Text(0))) {
            return a.Text(0);
        }
        // A number, or a text holding one, is read by DateTime as a serial number when the pattern
        // writes a date.
        return FormatDate(a.DateTime(0), pattern);
    }
    // This also covers a date text given with a number pattern: it is not converted to its serial
    // number but returned unchanged.
    if (a.IsText(0) && !ParseNumber(a.Text(0))) {
        return a.Text(0);
    }
    return FormatNumber(a.Number(0), pattern);
}

// ---- numbers ----------------------------------------------------------------------------

Result Abs(const Arguments& a) {
    return NumberResult(std::fabs(a.Number(0)));
}

// Int rounds down and Fix toward zero, which differ only below zero: -2.5 gives -3 here and -2
// from Fix.
Result Int(const Arguments& a) {
    return NumberResult(std::floor(a.Number(0)));
}

Result Fix(const Arguments& a) {
    return NumberResult(std::trunc(a.Number(0)));
}

Result Round(const Arguments& a) {
    const std::int64_t decimals = a.Count() > 1 ? a.Count(1, 0) : 0;
    const double scale = std::pow(10.0, static_cast<double>(decimals));
    // Ties at the last kept decimal go to the even digit: 0.125 to two places is 12.5, then 12,
    // then 0.12.
    return NumberResult(BankersRound(a.Number(0) * scale) / scale);
}

Result Sgn(const Arguments& a) {
    const double value = a.Number(0);
    return std::int64_t{value > 0 ? 1 : (value < 0 ? -1 : 0)};
}

Result Sqr(const Arguments& a) {
    const double value = a.Number(0);
    // Tested here so that the caller is told of a bad argument; the NaN from sqrt would otherwise
    // be reported as an overflow by NumberResult.
    if (value < 0) {
        throw EOleException(kInvalidCall);
    }
    return NumberResult(std::sqrt(value));
}

// ---- operators --------------------------------------------------------------------------

// &: texts joined; a null side counts as empty, and only two nulls give null.
Result Concatenate(const Arguments& a) {
    if (a.IsNull(0) && a.IsNull(1)) {
        return Result{};
    }
    // Both sides are converted to text first, so two numbers are joined and not added: 1 & 2 gives
    // "12".
    return (a.IsNull(0) ? "" : a.Text(0)) + (a.IsNull(1) ? "" : a.Text(1));
}

// Two whole numbers stay whole, exactly, unless the result overflows 64 bits.
std::optional<std::int64_t> WholeResult(const Arguments& a,
                                        bool (*op)(std::int64_t, std::int64_t, std::int64_t*)) {
    std::int64_t result = 0;
    // The operation returns true on overflow, as the compiler builtins do. In that case, or when a
    // side is not an integer, the caller gets nothing and goes on with doubles, which are exact
    // for whole numbers only up to 2^53.
    if (a.IsInteger(0) && a.IsInteger(1) && !op(a.Integer(0), a.Integer(1), &result)) {
        return result;
    }
    return std::nullopt;
}

bool AddOverflows(std::int64_t x, std::int64_t y, std::int64_t* result) {
    return __builtin_add_overflow(x, y, result);
}

bool SubtractOverflows(std::int64_t x, std::int64_t y, std::int64_t* result) {
    return __builtin_sub_overflow(x, y, result);
}

Result Add(const Arguments& a) {
    if (const auto whole = WholeResult(a, AddOverflows)) {
        return *whole;
    }
    // Two texts that are not dates are joined even if both look like numbers: "1" + "2" is "12". A
    // text and a number are added, and a text that is no number raises a type mismatch.
    if (a.IsText(0) && a.IsText(1) && !a.IsDate(0) && !a.IsDate(1)) {
        return a.Text(0) + a.Text(1);
    }
    // Exactly one date gives a date moved by the other side in days. Two dates fall through to the
    // last line, which adds their serial numbers and returns a plain number.
    if (a.IsDate(0) != a.IsDate(1)) {
        const size_t date = a.IsDate(0) ? 0 : 1;
        return DateResult(JetDateTime::FromSerial(a.DateTime(date).Serial() + a.Number(1 - date)));
    }
    return NumberResult(a.Number(0) + a.Number(1));
}

Result Subtract(const Arguments& a) {
    if (const auto whole = WholeResult(a, SubtractOverflows)) {
        return *whole;
    }
    // A date minus a number is a date; a date minus a date falls through and gives the days
    // between them, with the time of day as a fraction.
    if (a.IsDate(0) && !a.IsDate(1)) {
        return DateResult(JetDateTime::FromSerial(a.DateTime(0).Serial() - a.Number(1)));
    }
    return NumberResult(a.Number(0) - a.Number(1));
}

double Divisor(double value) {
    // Without this test the division would yield infinity or NaN, and NumberResult would call it
    // an overflow.
    if (value == 0) {
        throw EOleException("Division by zero");
    }
    return value;
}

Result Divide(const Arguments& a) {
    return NumberResult(a.Number(0) / Divisor(a.Number(1)));
}

Result IntegerDivide(const Arguments& a) {
    // Exact integer division for all divisors but two: 0 goes on to Divisor for its error, and -1
    // is left to doubles because the smallest 64-bit integer divided by -1 does not fit.
    if (a.IsInteger(0) && a.IsInteger(1) && a.Integer(1) != 0 && a.Integer(1) != -1) {
        return a.Integer(0) / a.Integer(1);
    }
    return NumberResult(std::trunc(BankersRound(a.Number(0)) / Divisor(BankersRound(a.Number(1)))));
}

Result Modulo(const Arguments& a) {
    if (a.IsInteger(0) && a.IsInteger(1) && a.Integer(1) != 0 && a.Integer(1) != -1) {
        return a.Integer(0) % a.Integer(1);
    }
    // Like % above, fmod gives the remainder the sign of the dividend: -7 Mod 3 is -1. Fractional
    // operands are rounded first.
    return NumberResult(std::fmod(BankersRound(a.Number(0)), Divisor(BankersRound(a.Number(1)))));
}

Result Power(const Arguments& a) {
    // A negative base with a fractional exponent makes pow return NaN, which ends as an overflow
    // error in NumberResult.
    return NumberResult(std::pow(a.Number(0), a.Number(1)));
}

// ---- the table --------------------------------------------------------------------------

struct JetFunction {
    // The name as written in the dialect, the name registered with SQLite and the least and
    // greatest number of arguments.
    JetFunctionName Name;
    // May read arguments up to the minimum without checking Count, since only the counts in Name
    // are registered; later ones are optional and must be tested.
    Result (*Call)(const Arguments&);
    bool NullGivesNull;  // any null argument makes the result null without a call
    bool Deterministic;  // false for the clock
};

// clang-format off
const std::array<JetFunction, 53> kFunctions = {{
    {{"Mid", "jet_mid", 2, 3}, Mid, true, true},
    {{"Left", "jet_left", 2, 2}, Left, true, true},
    {{"Right", "jet_right", 2, 2}, Right, true, true},
    {{"Len", "jet_len", 1, 1}, Len, true, true},
    {{"InStr", "jet_instr", 2, 4}, InStr, true, true},
    {{"UCase", "jet_ucase", 1, 1}, UCase, true, true},
    {{"LCase", "jet_lcase", 1, 1}, LCase, true, true},
    {{"Trim", "jet_trim", 1, 1}, Trim, true, true},
    {{"LTrim", "jet_ltrim", 1, 1}, LTrim, true, true},
    {{"RTrim", "jet_rtrim", 1, 1}, RTrim, true, true},
    {{"Replace", "jet_replace", 3, 6}, Replace, true, true},
    {{"Space", "jet_space", 1, 1}, Space, true, true},
    {{"String", "jet_string", 2, 2}, String, true, true},
    {{"Val", "jet_val", 1, 1}, Val, false, true},
    {{"Str", "jet_str", 1, 1}, Str, true, true},
    {{"CStr", "jet_cstr", 1, 1}, CStr, false, true},
    {{"CInt", "jet_cint", 1, 1}, CInt, false, true},
    {{"CLng", "jet_clng", 1, 1}, CLng, false, true},
    {{"CDbl", "jet_cdbl", 1, 1}, CDbl, false, true},
    {{"CCur", "jet_ccur", 1, 1}, CCur, false, true},
    {{"CDate", "jet_cdate", 1, 1}, CDate, false, true},
    {{"CBool", "jet_cbool", 1, 1}, CBool, false, true},
    {{"Year", "jet_year", 1, 1}, Year, true, true},
    {{"Month", "jet_month", 1, 1}, Month, true, true},
    {{"Day", "jet_day", 1, 1}, Day, true, true},
    {{"Hour", "jet_hour", 1, 1}, Hour, true, true},
    {{"Minute", "jet_minute", 1, 1}, Minute, true, true},
    {{"Second", "jet_second", 1, 1}, Second, true, true},
    {{"Weekday", "jet_weekday", 1, 2}, Weekday, true, true},
    {{"DateAdd", "jet_dateadd", 3, 3}, DateAdd, true, true},
    {{"DateDiff", "jet_datediff", 3, 4}, DateDiff, true, true},
    {{"DatePart", "jet_datepart", 2, 4}, DatePart, true, true},
    {{"DateSerial", "jet_dateserial", 3, 3}, DateSerial, true, true},
    {{"TimeSerial", "jet_timeserial", 3, 3}, TimeSerial, true, true},
    {{"DateValue", "jet_datevalue", 1, 1}, DateValue, true, true},
    {{"TimeValue", "jet_timevalue", 1, 1}, TimeValue, true, true},
    {{"Now", "jet_now", 0, 0}, Now, false, false},
    {{"Date", "jet_date", 0, 0}, Today, false, false},
    {{"Time", "jet_time", 0, 0}, TimeNow, false, false},
    {{"Format", "jet_format", 1, 2}, Format, false, true},
    {{"Abs", "jet_abs", 1, 1}, Abs, true, true},
    {{"Int", "jet_int", 1, 1}, Int, true, true},
    {{"Fix", "jet_fix", 1, 1}, Fix, true, true},
    {{"Round", "jet_round", 1, 2}, Round, true, true},
    {{"Sgn", "jet_sgn", 1, 1}, Sgn, true, true},
    {{"Sqr", "jet_sqr", 1, 1}, Sqr, true, true},
    {{"&", "jet_concat", 2, 2, JetCallKind::Operator}, Concatenate, false, true},
    {{"+", "jet_add", 2, 2, JetCallKind::Operator}, Add, true, true},
    {{"-", "jet_subtract", 2, 2, JetCallKind::Operator}, Subtract, true, true},
    {{"/", "jet_divide", 2, 2, JetCallKind::Operator}, Divide, true, true},
    {{"\\", "jet_intdiv", 2, 2, JetCallKind::Operator}, IntegerDivide, true, true},
    {{"Mod", "jet_mod", 2, 2, JetCallKind::Operator}, Modulo, true, true},
    {{"^", "jet_power", 2, 2, JetCallKind::Operator}, Power, true, true},
}};
// clang-format on

void CallFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // The user data is the table row that RegisterJetFunctions passed in, which lets one callback
    // serve every row.
    const auto& function = *static_cast<const JetFunction*>(sqlite3_user_data(context));
    try {
        const Arguments arguments(std::span(argv, static_cast<size_t>(argc)));
        // Nulls are settled before the call, so functions with this flag need no null handling of
        // their own, for optional arguments as well.
        if (function.NullGivesNull) {
            for (size_t i = 0; i < arguments.Count(); ++i) {
                if (arguments.IsNull(i)) {
                    sqlite3_result_null(context);
                    return;
                }
            }
        }
        const Result result = function.Call(arguments);
        if (const auto* integer = std::get_if<std::int64_t>(&result)) {
            sqlite3_result_int64(context, *integer);
        } else if (const auto* real = std::get_if<double>(&result)) {
            sqlite3_result_double(context, *real);
        } else if (const auto* text = std::get_if<std::string>(&result)) {
            // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because result is
            // destroyed when this block ends.
            sqlite3_result_text64(context, text->data(), text->size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8);
        } else {
            sqlite3_result_null(context);
        }
    } catch (const std::exception& error) {
        // Exceptions must not unwind through SQLite's C code, so they end here as an SQL error
        // that names the function, such as "Mid: Invalid procedure call or argument".
        const std::string message = std::string(function.Name.Name) + ": " + error.what();
        sqlite3_result_error(context, message.c_str(), -1);
    }
}

// A whole number written as digits (a sign and blanks around allowed) that 64 bits hold.
std::optional<std::int64_t> ParseWholeNumber(std::string_view text) {
    const std::string trimmed(platform::TrimBlanks(text));
    const std::size_t digits = trimmed.starts_with('-') || trimmed.starts_with('+') ? 1 : 0;
    // Refuses an empty text and a lone sign, for which strtoll would return 0 without reporting an
    // error.
    if (trimmed.size() == digits ||
        trimmed.find_first_not_of("0123456789", digits) != std::string::npos) {
        return std::nullopt;
    }
    errno = 0;
    const long long value = std::strtoll(trimmed.c_str(), nullptr, 10);
    // strtoll clamps a number that is too large and reports it only through errno, which is why
    // errno is cleared beforehand. CallNumber then reads such a number as a double.
    if (errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

// jet_num(value): a numeric column's value as its number, whatever its written form ("10.00",
// "1e3", " 7", "0042"); null for a text that is no number ("N/A").
void CallNumber(sqlite3_context* context, int, sqlite3_value** argv) {
    switch (sqlite3_value_type(argv[0])) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            sqlite3_result_value(context, argv[0]);
            return;
        case SQLITE_TEXT:
            break;
        default:
            // Null stays null, and a blob is not taken as a number either.
            sqlite3_result_null(context);
            return;
    }
    const std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                static_cast<size_t>(sqlite3_value_bytes(argv[0])));
    // Whole numbers are tried first to keep all their digits: 9007199254740993 fits 64 bits but
    // has no exact double.
    if (const auto whole = ParseWholeNumber(text)) {
        sqlite3_result_int64(context, *whole);
    } else if (const auto number = ParseNumber(text); number && std::isfinite(*number)) {
        sqlite3_result_double(context, *number);
    } else {
        sqlite3_result_null(context);
    }
}

// jet_datetime(value): a date column's value as the date text the dialect compares
// ("1994-11-16", "1994-11-16 10:30:00"); null for a value that is no date.
void CallDateTime(sqlite3_context* context, int, sqlite3_value** argv) {
    std::optional<JetDateTime> value;
    switch (sqlite3_value_type(argv[0])) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            try {
                // A number that FromSerial refuses leaves value empty and becomes null below, so
                // one odd column value does not end the whole query.
                value = JetDateTime::FromSerial(sqlite3_value_double(argv[0]));
            } catch (const EOleException&) {
            }
            break;
        case SQLITE_TEXT:
            value = ParseJetDateTime(
                std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                 static_cast<size_t>(sqlite3_value_bytes(argv[0]))));
            break;
        default:
            break;
    }
    // The same year range as in DateResult, but answered with null instead of an error, because
    // this is applied to stored data.
    if (!value || value->Day().Year < 100 || value->Day().Year > 9999) {
        sqlite3_result_null(context);
        return;
    }
    const std::string text = JetDateTimeText(*value);
    sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// like(pattern, value), as SQLite calls it for "value LIKE pattern".
void CallLike(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (argc == 3) {
        // The form with ESCAPE is registered just to give this message; otherwise SQLite's
        // built-in three-argument version would run with its own wildcards.
        sqlite3_result_error(context, "LIKE takes no ESCAPE clause: write [*], [?] or [#]", -1);
        return;
    }
    // A null on either side makes the comparison null, as SQL expects, and not false.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    try {
        const auto text = [](sqlite3_value* value) {
            return std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                    static_cast<size_t>(sqlite3_value_bytes(value)));
        };
        // SQLite passes the pattern first, while JetLikeMatches takes the value first, so the two
        // change places here.
        sqlite3_result_int(context, JetLikeMatches(text(argv[1]), text(argv[0])) ? 1 : 0);
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

// A date alone compares as that day at 00:00:00: "1994-11-16" equals "1994-11-16 00:00:00".
std::string_view WithoutMidnight(std::string_view value) {
    // The date part "yyyy-mm-dd" takes 10 characters; what follows is dropped only if it is
    // exactly midnight, so other times stay part of the comparison.
    const std::string_view time = value.size() > 10 ? value.substr(10) : std::string_view();
    return time == " 00:00:00" || time == " 00:00:00.000" ? value.substr(0, 10) : value;
}

// Plain text order is time order here because the fields run from year to second with fixed
// widths. A day alone is a prefix of its later times and so sorts before them. Both sides must
// already be in the form that jet_datetime writes.
int CompareDates(void*, int leftSize, const void* left, int rightSize, const void* right) {
    const std::string_view a =
        WithoutMidnight({static_cast<const char*>(left), static_cast<size_t>(leftSize)});
    const std::string_view b =
        WithoutMidnight({static_cast<const char*>(right), static_cast<size_t>(rightSize)});
    return a.compare(b);
}

// Texts compare ignoring case, as the dialect compares them: "uk" equals "UK".
int CompareTexts(void*, int leftSize, const void* left, int rightSize, const void* right) {
    const std::string_view a(static_cast<const char*>(left), static_cast<size_t>(leftSize));
    const std::string_view b(static_cast<const char*>(right), static_cast<size_t>(rightSize));
    // Lowering whole decoded characters covers letters beyond ASCII, which SQLite's NOCASE leaves
    // alone. The order is that of the lowered code points, without regional sorting rules.
    const std::u32string x = LowerCase(DecodeUtf8(a));
    const std::u32string y = LowerCase(DecodeUtf8(b));
    return x.compare(y);
}

void Check(sqlite3* db, int code, std::string_view what) {
    // sqlite3_errmsg describes the latest call on the connection, so this has to run directly
    // after the call it checks. Throwing stops the registration and leaves the functions
    // registered so far in place.
    if (code != SQLITE_OK) {
        throw EOleException("Cannot register " + std::string(what) + ": " + sqlite3_errmsg(db));
    }
}

}  // namespace

// Finds operators as well as functions, by their dialect name and ignoring ASCII case: "mid",
// "MOD" and "&" all match. The SQL name is not searched.
std::optional<JetFunctionName> FindJetFunction(std::string_view name) {
    const std::string lower = platform::AsciiLower(name);
    for (const JetFunction& function : kFunctions) {
        if (platform::AsciiLower(function.Name.Name) == lower) {
            return function.Name;
        }
    }
    return std::nullopt;
}

void RegisterJetFunctions(sqlite3* db) {
    for (const JetFunction& function : kFunctions) {
        // The deterministic flag lets SQLite compute a call with constant arguments once and reuse
        // it; the clock functions must go without it.
        const int flags = SQLITE_UTF8 | (function.Deterministic ? SQLITE_DETERMINISTIC : 0);
        // SQLite tells functions apart by name and argument count, so each allowed count gets its
        // own registration: Mid is entered for 2 and for 3. A call with another count then fails
        // when the statement is prepared.
        for (int n = function.Name.MinArguments; n <= function.Name.MaxArguments; ++n) {
            // SQLite keeps the pointer to the row, which stays valid because the table has static
            // storage, so no destructor is passed. The cast only satisfies the void* parameter;
            // CallFunction reads the row as const.
            Check(db,
                  sqlite3_create_function_v2(db, std::string(function.Name.SqlName).c_str(), n,
                                             flags, const_cast<JetFunction*>(&function),
                                             CallFunction, nullptr, nullptr, nullptr),
                  function.Name.Name);
        }
    }
    // These two have no table row and thus no user data, and FindJetFunction does not find them.
    const std::pair<std::string_view, void (*)(sqlite3_context*, int, sqlite3_value**)>
        conversions[] = {{kJetNumberFunction, CallNumber}, {kJetDateTimeFunction, CallDateTime}};
    for (const auto& [name, call] : conversions) {
        Check(db,
              sqlite3_create_function_v2(db, std::string(name).c_str(), 1,
                                         SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, call, nullptr,
                                         nullptr, nullptr),
              name);
    }
    // Registering "like" replaces the built-in function behind the LIKE operator on this
    // connection, without and with ESCAPE.
    for (const int n : {2, 3}) {
        Check(db,
              sqlite3_create_function_v2(db, "like", n, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                         CallLike, nullptr, nullptr, nullptr),
              "LIKE");
    }
    // The collations act only where a comparison, column or ordering names them; other texts still
    // compare byte by byte.
    Check(db,
          sqlite3_create_collation_v2(db, std::string(kJetDateCollation).c_str(), SQLITE_UTF8,
                                      nullptr, CompareDates, nullptr),
          kJetDateCollation);
    Check(db,
          sqlite3_create_collation_v2(db, std::string(kJetTextCollation).c_str(), SQLITE_UTF8,
                                      nullptr, CompareTexts, nullptr),
          kJetTextCollation);
}

}  // namespace quorvane::ado::filedb
