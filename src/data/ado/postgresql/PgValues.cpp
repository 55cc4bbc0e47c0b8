/*
 * Converts values to PostgreSQL's text form and back without touching a connection. Writing goes
 * by the value's own kind and appends to the caller's string; reading goes by the column's type
 * oid. The readers for dates, times and bytea accept one exact form and answer false to anything
 * else. ReadValue then falls through to returning the text, so a column of a known type can yield
 * text for some rows, and callers have to allow for that.
 */
#include "data/ado/postgresql/PgValues.h"

#include <charconv>
#include <cmath>
#include <exception>

#include "data/Errors.h"
#include "data/ZeroPadded.h"
#include "platform/AsciiText.h"

namespace quorvane::ado::postgresql {
namespace {

// The type oids of pg_type that are read as more than text.
enum Oid : unsigned {
    // Built-in types have the same oid on every server, so no lookup is needed. A type not listed,
    // such as timestamp with time zone, is returned as text.
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kNumeric = 1700,
};

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendTime(std::string& out, const Time& t) {
    AppendZeroPadded(out, t.Hour, 2);
    out += ':';
    AppendZeroPadded(out, t.Minute, 2);
    out += ':';
    AppendZeroPadded(out, t.Second, 2);
    // The fraction is padded to six digits because its place gives its value: 5 microseconds are
    // ".000005", while ".5" would be half a second.
    if (t.Microsecond != 0) {
        out += '.';
        AppendZeroPadded(out, t.Microsecond, 6);
    }
}

void AppendDate(std::string& out, const Date& d) {
    AppendZeroPadded(out, d.Year, 4);
    out += '-';
    AppendZeroPadded(out, d.Month, 2);
    out += '-';
    AppendZeroPadded(out, d.Day, 2);
}

// Reads the digits of text[from, from + width) as a number; false when they are not all digits.
bool Digits(std::string_view text, std::size_t from, std::size_t width, int& value) {
    // Checked before any character is read. When the result is false, value may hold part of a
    // number and must not be used.
    if (from + width > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = from; i < from + width; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// "yyyy-mm-dd" exactly.
bool ReadDate(std::string_view text, Date& date) {
    // Only the shape is checked, not the range of month or day. A year of five digits, a " BC"
    // ending or a server DateStyle other than ISO fails here, and the value stays text.
    return text.size() == 10 && text[4] == '-' && text[7] == '-' && Digits(text, 0, 4, date.Year) &&
           Digits(text, 5, 2, date.Month) && Digits(text, 8, 2, date.Day);
}

// "hh:mm:ss" with up to six digits of fraction.
bool ReadTime(std::string_view text, Time& time) {
    // The length test comes first because the separators are read by position.
    if (text.size() < 8 || text[2] != ':' || text[5] != ':' || !Digits(text, 0, 2, time.Hour) ||
        !Digits(text, 3, 2, time.Minute) || !Digits(text, 6, 2, time.Second)) {
        return false;
    }
    time.Microsecond = 0;
    if (text.size() == 8) {
        return true;
    }
    // At least 9 characters are left at this point, so the subtraction cannot wrap around.
    const std::size_t digits = text.size() - 9;
    if (text[8] != '.' || digits == 0 || digits > 6 || !Digits(text, 9, digits, time.Microsecond)) {
        return false;
    }
    // Scales a short fraction up to microseconds: "12:30:05.25" has 2 digits, so 25 is multiplied
    // by 10 four times and gives 250000.
    for (std::size_t i = digits; i < 6; ++i) {
        time.Microsecond *= 10;
    }
    return true;
}

// bytea's hex output, "\x" and two digits a byte.
bool ReadBytea(std::string_view text, std::string& bytes) {
    // The prefix is two characters, so an even length means whole pairs of digits and text[i + 1]
    // stays inside the text. "\x" alone is an empty value, not a failure.
    if (!text.starts_with("\\x") || text.size() % 2 != 0) {
        return false;
    }
    bytes.clear();
    bytes.reserve((text.size() - 2) / 2);
    for (std::size_t i = 2; i < text.size(); i += 2) {
        const int high = platform::HexDigitValue(text[i]);
        const int low = platform::HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        // "4a" gives 4 * 16 + 10 = 74.
        bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}

Variant ReadNumeric(std::string_view text) {
    // These three become doubles, since they have no digits a decimal could hold.
    if (text == "NaN" || text == "Infinity" || text == "-Infinity") {
        return Variant(text == "NaN" ? std::nan("") : text == "Infinity" ? HUGE_VAL : -HUGE_VAL);
    }
    const std::size_t point = text.find('.');
    // The scale is the number of digits after the point, so "12.50" is read with scale 2 and no
    // digit needs rounding. A scale above the limit skips the attempt and keeps the text.
    const int scale =
        point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
    if (scale <= kMaxDecimalDigits) {
        try {
            return Variant(Variant(std::string(text)).AsDecimal(scale));
        } catch (const std::exception&) {
            // More digits than a decimal holds: the text keeps every one.
        }
    }
    return Variant(std::string(text));
}

}  // namespace

void AppendValueText(std::string& out, const Variant& value) {
    switch (value.Kind()) {
        // Null appends nothing, which looks the same as an empty text. Callers have to mark a null
        // themselves, as PgStatement does with a null pointer.
        case VariantKind::Null:
            return;
        case VariantKind::Boolean:
            out += value.Get<bool>() ? 't' : 'f';
            return;
        case VariantKind::Text:
            // Sent as it is, a text would end at its NUL, silently shorter. The error is the
            // row's own, with the SQLSTATE the server gives a NUL byte (22021).
            if (value.Get<std::string>().find('\0') != std::string::npos) {
                throw EOleException("PostgreSQL: a text cannot hold a NUL character", "22021");
            }
            out += value.Get<std::string>();
            return;
        case VariantKind::Date:
            AppendDate(out, value.Get<Date>());
            return;
        case VariantKind::Time:
            AppendTime(out, value.Get<Time>());
            return;
        case VariantKind::Timestamp:
            AppendDate(out, value.Get<Timestamp>().Date);
            out += ' ';
            AppendTime(out, value.Get<Timestamp>().Time);
            return;
        case VariantKind::Binary:
            out += "\\x";
            for (const char c : value.Get<Binary>().Bytes) {
                // Made unsigned first: where char is signed, a byte of 128 or more would be
                // negative and index outside the digits. Byte 233 gives "e9".
                const auto byte = static_cast<unsigned char>(c);
                out += kHexDigits[byte >> 4];
                out += kHexDigits[byte & 15];
            }
            return;
        case VariantKind::Integer: {
            // The longest value, -9223372036854775808, takes 20 characters, so the conversion
            // always fits.
            char buffer[24];
            const auto written =
                std::to_chars(buffer, buffer + sizeof buffer, value.Get<std::int64_t>());
            out.append(buffer, written.ptr);
            return;
        }
        case VariantKind::Decimal:
        case VariantKind::Double:
            out += value.AsString();
            return;
    }
}

// A null must be told apart before the call, since an empty text here is a value. A case that
// cannot read its text breaks out of the switch to the return at the end.
Variant ReadValue(std::string_view text, unsigned oid) {
    switch (oid) {
        case kBool:
            return Variant(text == "t");
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid: {
            std::int64_t v = 0;
            const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
            // Both tests are needed: from_chars also succeeds on a number followed by other
            // characters and only shows that by where it stopped.
            if (result.ec == std::errc() && result.ptr == text.data() + text.size()) {
                return Variant(v);
            }
            break;
        }
        case kFloat4:
        case kFloat8: {
            if (text == "NaN") {
                return Variant(std::nan(""));
            }
            if (text == "Infinity" || text == "-Infinity") {
                return Variant(text == "Infinity" ? HUGE_VAL : -HUGE_VAL);
            }
            // For a real sent as "0.1", a plain cast from float to double would give
            // 0.10000000149011612, hence the separate widening below.
            double v = 0;
            const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
            if (result.ec == std::errc() && result.ptr == text.data() + text.size()) {
                // A real's text is its shortest: the double of that text, as WidenSingle gives.
                return Variant(oid == kFloat4 ? WidenSingle(static_cast<float>(v)) : v);
            }
            break;
        }
        case kNumeric:
            return ReadNumeric(text);
        case kDate: {
            Date date;
            if (ReadDate(text, date)) {
                return Variant(date);
            }
            break;
        }
        case kTime: {
            Time time;
            if (ReadTime(text, time)) {
                return Variant(time);
            }
            break;
        }
        case kTimestamp: {
            Timestamp ts;
            // The length test keeps text[10] and the part after it in range. "2024-05-01 12:30:05
            // BC" passes the date part but fails in ReadTime, which wants a '.' after the seconds.
            if (text.size() > 11 && text[10] == ' ' && ReadDate(text.substr(0, 10), ts.Date) &&
                ReadTime(text.substr(11), ts.Time)) {
                return Variant(ts);
            }
            break;
        }
        case kBytea: {
            std::string bytes;
            if (ReadBytea(text, bytes)) {
                return Variant(Binary{std::move(bytes)});
            }
            break;
        }
        default:
            break;
    }
    return Variant(std::string(text));
}

}  // namespace quorvane::ado::postgresql
