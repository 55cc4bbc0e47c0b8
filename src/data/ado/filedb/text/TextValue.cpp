/*
 * Converts fields between their text in a file and typed Variants, and guesses a column's type
 * from sample fields. Reading goes through ParseTextValue, which answers nullopt when the text
 * does not fit the type, so that the caller can keep the text; writing goes through
 * FormatTextValue. TypeInference is fed one field at a time by Observe, widens its guess as it
 * goes, and is asked for the Result at the end. Both directions share the decimal symbol and the
 * date format of TextValueFormat, and dates share one tokenizer, so a format means the same when
 * read and when written.
 */
#include "data/ado/filedb/text/TextValue.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "data/DateText.h"
#include "data/Errors.h"
#include "platform/AsciiText.h"

namespace quorvane::ado::filedb {
namespace {

// The digits a double gives back unchanged, whatever they are.
constexpr std::size_t kExactDoubleDigits = 15;

// Compares with the ASCII range and not with std::isdigit, which depends on the locale and is
// undefined for negative char values such as UTF-8 bytes.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits with an optional sign; no blanks, no leading '+' twice.
std::optional<std::int64_t> ParseInteger(std::string_view text) {
    std::string_view digits = text;
    if (digits.starts_with('+') || digits.starts_with('-')) {
        digits.remove_prefix(1);
    }
    // The largest 64-bit value, 9223372036854775807, has 19 digits. Leading zeros count towards
    // the limit too. A 19-digit number that is still too large, such as 9999999999999999999,
    // passes here and is refused by from_chars below.
    if (digits.empty() || digits.size() > 19) {
        return std::nullopt;
    }
    // Every character after the sign has to be a digit. Without this check "+-5" would be read as
    // -5, because only the '+' is skipped before from_chars, which takes a '-' itself.
    for (const char c : digits) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    // from_chars accepts a leading '-' but not a '+', so the parse starts after the plus.
    const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
    const auto result = std::from_chars(begin, text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Rewrites the file's decimal symbol as a point, the only one from_chars knows whatever the
// locale. Blanks are not skipped; a caller that allows them trims first.
std::optional<double> ParseDouble(std::string_view text, char decimalSymbol) {
    std::string normal(text);
    bool sawDigit = false;
    for (char& c : normal) {
        if (c == decimalSymbol) {
            c = '.';
        } else if (c == '.' && decimalSymbol != '.') {
            // With a decimal comma a point is no part of a number: "1.234" is refused and not
            // taken for 1.234 or 1234.
            return std::nullopt;
        }
        sawDigit = sawDigit || IsDigit(c);
    }
    // from_chars would also read words such as "inf" and "nan" as numbers; asking for a digit
    // keeps them text.
    if (!sawDigit) {
        return std::nullopt;
    }
    std::string_view view = normal;
    if (view.starts_with('+')) {
        view.remove_prefix(1);
    }
    double value = 0;
    const auto result = std::from_chars(view.data(), view.data() + view.size(), value);
    // The whole text must be used up and the value must fit: "1.2.3" stops at its second point,
    // and "1e999" is out of range.
    if (result.ec != std::errc() || result.ptr != view.data() + view.size()) {
        return std::nullopt;
    }
    return value;
}

// A number in any written form of the file: blanks around, a sign, leading zeros, trailing
// zeros after the decimal symbol, an exponent ("0042", " 7", "10.00", "1e3", "+2,5").
bool IsNumberText(std::string_view text, char decimalSymbol) {
    return ParseDouble(platform::TrimBlanks(text), decimalSymbol).has_value();
}

// How many significant digits a number written as text has, when the text is the one its
// number is written back as: an optional '-', digits without a leading zero (a lone 0 before the
// decimal symbol is fine), then optionally the decimal symbol and digits that do not end in 0.
// nullopt for any other text ("02134", "+7", "1e5", ".5", "-0", "12.50"), which a number would
// not give back unchanged.
std::optional<std::size_t> SignificantDigits(std::string_view text, char decimalSymbol) {
    const bool negative = text.starts_with('-');
    if (negative) {
        text.remove_prefix(1);
    }
    const std::size_t point = text.find(decimalSymbol);
    const std::string_view whole = text.substr(0, point);
    std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto allDigits = [](std::string_view digits) {
        return std::all_of(digits.begin(), digits.end(), IsDigit);
    };
    if (whole.empty() || !allDigits(whole) || !allDigits(fraction) ||
        (whole.size() > 1 && whole.front() == '0') ||
        (point != std::string_view::npos && fraction.empty()) || fraction.ends_with('0')) {
        return std::nullopt;
    }
    // Leading zeros do not count, trailing zeros of a whole number do: "0.05" gives "005" and so
    // 1, "12.5" gives 3, "1200" gives 4. Only "0" and "-0" reach this point with nothing but
    // zeros, and "-0" is refused because of its sign.
    const std::string digits = std::string(whole) + std::string(fraction);
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return negative ? std::nullopt : std::optional<std::size_t>(0);
    }
    return digits.size() - first;
}

// One token of a DateTimeFormat: a field letter repeated, or a literal character.
struct FormatToken {
    char Letter = 0;  // y m d h n s, or 0 for a literal
    std::size_t Count = 0;
    char Literal = 0;
};

// Splits a format into runs of one field letter and single literals: "dd.mm.yyyy" gives d twice,
// '.', m twice, '.', y four times. The letter 'm' is the month wherever it stands; minutes are
// 'n'.
std::vector<FormatToken> Tokenize(std::string_view format) {
    std::vector<FormatToken> tokens;
    for (std::size_t i = 0; i < format.size();) {
        // Setting this bit lowers an ASCII letter, so "YYYY" and "yyyy" are the same field.
        // Literals are stored as written and compared exactly.
        const char c = static_cast<char>(format[i] | 0x20);
        if (c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 'n' || c == 's') {
            std::size_t count = 0;
            while (i < format.size() && static_cast<char>(format[i] | 0x20) == c) {
                ++count;
                ++i;
            }
            tokens.push_back({c, count, 0});
        } else {
            tokens.push_back({0, 0, format[i]});
            ++i;
        }
    }
    return tokens;
}

// Walks the tokens and the text side by side; the first mismatch gives nullopt. Fields that the
// format does not name keep the defaults of Timestamp.
std::optional<Timestamp> ParseWithFormat(std::string_view text, std::string_view format) {
    Timestamp ts;
    std::size_t pos = 0;
    for (const FormatToken& token : Tokenize(format)) {
        if (token.Letter == 0) {
            if (pos >= text.size() || text[pos] != token.Literal) {
                return std::nullopt;
            }
            ++pos;
            continue;
        }
        // A year takes at most as many digits as it has letters, so "yyyymmdd" splits "20240501"
        // into 2024, 05 and 01. The other fields take up to two digits even for a single letter:
        // "d.m.yyyy" reads both "5.1.2024" and "15.12.2024".
        const std::size_t maxDigits = token.Letter == 'y' ? token.Count : 2;
        int value = 0;
        std::size_t digits = 0;
        while (pos < text.size() && digits < maxDigits && IsDigit(text[pos])) {
            value = value * 10 + (text[pos++] - '0');
            ++digits;
        }
        // A doubled letter needs both digits, so "dd" refuses "5". A year may be shorter than its
        // letters.
        if (digits == 0 || (token.Count > 1 && digits < token.Count && token.Letter != 'y')) {
            return std::nullopt;
        }
        switch (token.Letter) {
            case 'y':
                // Only a one- or two-letter year is completed with its century by FullYear; a
                // longer one is taken as written.
                ts.Date.Year = token.Count <= 2 ? FullYear(value) : value;
                break;
            case 'm':
                ts.Date.Month = value;
                break;
            case 'd':
                ts.Date.Day = value;
                break;
            case 'h':
                ts.Time.Hour = value;
                break;
            case 'n':
                ts.Time.Minute = value;
                break;
            default:
                ts.Time.Second = value;
                break;
        }
    }
    // Text left over means that the format does not describe the field: "dd.mm.yyyy" refuses
    // "01.02.2024 10:30".
    if (pos != text.size()) {
        return std::nullopt;
    }
    // Let the shared date rules judge the fields (month 13, 30 February, hour 25).
    try {
        return Variant(FormatTextValue(ts, {})).AsTimestamp();
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

// The counterpart of ParseWithFormat: fields become digits, literals are copied.
std::string FormatWithFormat(const Timestamp& ts, std::string_view format) {
    std::string out;
    for (const FormatToken& token : Tokenize(format)) {
        if (token.Letter == 0) {
            out += token.Literal;
            continue;
        }
        int value = 0;
        switch (token.Letter) {
            case 'y':
                value = token.Count <= 2 ? ts.Date.Year % 100 : ts.Date.Year;
                break;
            case 'm':
                value = ts.Date.Month;
                break;
            case 'd':
                value = ts.Date.Day;
                break;
            case 'h':
                value = ts.Time.Hour;
                break;
            case 'n':
                value = ts.Time.Minute;
                break;
            default:
                value = ts.Time.Second;
                break;
        }
        char buffer[16];
        // The letter count is the least width, filled with zeros: March is "03" for "mm" and "3"
        // for "m". A longer value is not cut, so December is "12" for "m".
        std::snprintf(buffer, sizeof buffer, "%0*d", static_cast<int>(token.Count), value);
        out += buffer;
    }
    return out;
}

// yyyy-mm-dd exactly (the form inference recognises as a date).
bool LooksLikeIsoDate(std::string_view text) {
    // A quick sieve that looks at five positions only; whether the rest is a real date is left to
    // the conversion in ReadTimestampField.
    return text.size() == 10 && IsDigit(text[0]) && IsDigit(text[3]) && text[4] == '-' &&
           text[7] == '-' && IsDigit(text[9]);
}

// Tries the file's own format first, then the ISO form, so a file with a DateTimeFormat of
// "dd.mm.yyyy" still reads "2024-05-01".
std::optional<Timestamp> ReadTimestampField(std::string_view text, const TextValueFormat& format) {
    if (!format.DateTimeFormat.empty()) {
        if (auto ts = ParseWithFormat(text, format.DateTimeFormat)) {
            return ts;
        }
    }
    // Only text that opens with an ISO date goes on to Variant's conversion, whatever other forms
    // that conversion may accept. What follows the ten characters, such as a time, is judged
    // there.
    if (text.size() < 10 || !LooksLikeIsoDate(text.substr(0, 10))) {
        return std::nullopt;
    }
    try {
        return Variant(std::string(text)).AsTimestamp();
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

}  // namespace

// Turns a field into a value of its column's type. nullopt is no error: TextCursor then returns
// the field as text. Conversion errors of Variant are caught here for the same reason, so one odd
// field does not end a scan.
std::optional<Variant> ParseTextValue(std::string_view text, ColumnType type,
                                      const TextValueFormat& format) {
    switch (type) {
        case ColumnType::Text:
        case ColumnType::Any:
            return Variant(std::string(text));
        case ColumnType::Integer: {
            // TextTable sets ExactNumbersOnly when it guesses the columns itself. "02134" then
            // stays text and keeps its zero, while a column declared Integer in schema.ini reads
            // it as 2134.
            if (format.ExactNumbersOnly && !SignificantDigits(text, format.DecimalSymbol)) {
                return std::nullopt;
            }
            if (auto v = ParseInteger(text)) {
                return Variant(*v);
            }
            return std::nullopt;
        }
        case ColumnType::Double: {
            const auto digits = SignificantDigits(text, format.DecimalSymbol);
            // Beyond 15 significant digits a double may not give back the same digits, so under
            // ExactNumbersOnly a number with 16 of them stays text.
            if (format.ExactNumbersOnly && !(digits && *digits <= kExactDoubleDigits)) {
                return std::nullopt;
            }
            if (auto v = ParseDouble(text, format.DecimalSymbol)) {
                return Variant(*v);
            }
            return std::nullopt;
        }
        case ColumnType::Decimal: {
            std::string normal(text);
            for (char& c : normal) {
                c = c == format.DecimalSymbol ? '.' : c;
            }
            const auto point = normal.find('.');
            // The scale is the number of characters after the point, so that trailing zeros are
            // kept: "12,50" with a decimal comma becomes "12.50" with scale 2. It is capped at 18
            // below.
            const int scale =
                point == std::string::npos ? 0 : static_cast<int>(normal.size() - point - 1);
            try {
                return Variant(Variant(normal).AsDecimal(std::min(scale, 18)));
            } catch (const EConvertError&) {
                return std::nullopt;
            }
        }
        case ColumnType::Date:
        case ColumnType::Timestamp: {
            const auto ts = ReadTimestampField(text, format);
            if (!ts) {
                return std::nullopt;
            }
            return type == ColumnType::Date ? Variant(ts->Date) : Variant(*ts);
        }
        case ColumnType::Boolean: {
            try {
                return Variant(Variant(std::string(text)).AsBoolean());
            } catch (const EConvertError&) {
                return std::nullopt;
            }
        }
    }
    return std::nullopt;
}

// Serves number fields that ParseTextValue left as text: they keep their written form but get a
// point, so "0042,50" becomes "0042.50". Text that is no number, such as "a,b", keeps its commas.
// Replacing every symbol is enough, since a number holds at most one.
std::string NumberTextWithPoint(std::string text, const TextValueFormat& format) {
    if (format.DecimalSymbol != '.' && IsNumberText(text, format.DecimalSymbol)) {
        std::replace(text.begin(), text.end(), format.DecimalSymbol, '.');
    }
    return text;
}

// Gives a value the form it has in the file, before encoding and quoting. The date format and the
// decimal symbol used here are those ParseTextValue reads with.
std::string FormatTextValue(const Variant& value, const TextValueFormat& format) {
    switch (value.Kind()) {
        case VariantKind::Boolean:
            return value.Get<bool>() ? "1" : "0";
        case VariantKind::Double:
        case VariantKind::Decimal: {
            std::string text = value.AsString();
            if (format.DecimalSymbol != '.') {
                for (char& c : text) {
                    c = c == '.' ? format.DecimalSymbol : c;
                }
            }
            return text;
        }
        case VariantKind::Date:
            if (!format.DateTimeFormat.empty()) {
                // A date is written with a default Time, since the format may contain time fields.
                return FormatWithFormat({value.Get<Date>(), {}}, format.DateTimeFormat);
            }
            return value.AsString();
        case VariantKind::Timestamp:
            if (!format.DateTimeFormat.empty()) {
                return FormatWithFormat(value.Get<Timestamp>(), format.DateTimeFormat);
            }
            return value.AsString();
        default:
            return value.AsString();
    }
}

void TypeInference::Observe(std::string_view text, const TextValueFormat& format) {
    // An empty field says nothing about the type. Text is final: no later field can narrow it
    // again.
    if (text.empty() || guess_ == Guess::Text) {
        return;
    }
    // The guess allows looser forms than reading does: " 7" and "007" both count as integers here,
    // though under ExactNumbersOnly each is returned as text. A whole number too large for 64 bits
    // fails ParseInteger and counts as a double.
    const bool number = IsNumberText(text, format.DecimalSymbol);
    const bool integer = number && ParseInteger(platform::TrimBlanks(text)).has_value();
    std::optional<Timestamp> ts;
    // Numbers go first: with the format "yyyymmdd" the field "20240501" counts as an integer, not
    // as a date.
    if (!number) {
        ts = ReadTimestampField(text, format);
    }
    // In the ISO form the length tells a date from a timestamp at midnight: "2024-05-01 00:00:00"
    // is a timestamp. With a DateTimeFormat the length tells nothing, so a time equal to the
    // default makes it a date.
    const bool dateOnly =
        ts && ts->Time == Time{} && (text.size() == 10 || !format.DateTimeFormat.empty());
    Guess seen = Guess::Text;
    if (integer) {
        seen = Guess::Integer;
    } else if (number) {
        seen = Guess::Double;
    } else if (ts) {
        seen = dateOnly ? Guess::Date : Guess::Timestamp;
    }
    if (guess_ == Guess::Unknown) {
        guess_ = seen;
        return;
    }
    const bool numeric = (guess_ == Guess::Integer || guess_ == Guess::Double) &&
                         (seen == Guess::Integer || seen == Guess::Double);
    const bool temporal = (guess_ == Guess::Date || guess_ == Guess::Timestamp) &&
                          (seen == Guess::Date || seen == Guess::Timestamp);
    if (numeric || temporal) {
        // The wider type wins: 5 followed by 2.5 makes a double, and a later 7 leaves it so. This
        // relies on Guess declaring Integer before Double and Date before Timestamp.
        guess_ = std::max(guess_, seen);
    } else if (guess_ != seen) {
        // Kinds that do not mix, such as 5 and then "2024-05-01", leave only text.
        guess_ = Guess::Text;
    }
}

ColumnType TypeInference::Result() const {
    switch (guess_) {
        case Guess::Integer:
            return ColumnType::Integer;
        case Guess::Double:
            return ColumnType::Double;
        case Guess::Date:
            return ColumnType::Date;
        case Guess::Timestamp:
            return ColumnType::Timestamp;
        // Covers Text and also Unknown, the state of a column whose sampled fields were all empty.
        default:
            return ColumnType::Text;
    }
}

}  // namespace quorvane::ado::filedb
