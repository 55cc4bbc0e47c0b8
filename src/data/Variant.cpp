/*
 * Converts the value held by a Variant to text, a whole number, a double, a decimal, a date, a
 * time or a boolean. Each conversion method switches on the stored kind and passes what needs work
 * to the helpers above it; a kind it cannot convert raises EConvertError, as a null does
 * everywhere but in AsString. Text is the meeting point between doubles and decimals: either
 * becomes the other by being written out and parsed again. A decimal is a 128-bit whole number
 * with a scale, and the helpers check the digit limit before they multiply.
 */
#include "data/Variant.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "data/DateText.h"
#include "data/Errors.h"
#include "data/ZeroPadded.h"
#include "platform/AsciiText.h"

namespace quorvane {
namespace {

__extension__ typedef unsigned __int128 UInt128;

// The exponent must not exceed 38: 10^38 still fits a signed 128-bit integer, 10^39 does not. An
// exponent of 0 gives 1.
Int128 PowerOfTen(int exponent) {
    Int128 power = 1;
    for (int i = 0; i < exponent; ++i) {
        power *= 10;
    }
    return power;
}

const Int128 kDecimalLimit = PowerOfTen(kMaxDecimalDigits);  // first value with 39 digits

[[noreturn]] void ThrowConvert(std::string_view text, const char* kind) {
    throw EConvertError("'" + std::string(text) + "' is not a valid " + kind);
}

// The digits of the unscaled value are split by the scale: 12345 at scale 3 gives "12.345", and
// 120 at scale 2 gives "1.20", as trailing zeros are kept.
std::string DecimalToString(const Decimal& d) {
    const bool negative = d.Unscaled < 0;
    // Work on the magnitude as unsigned so that the most negative value has no overflow.
    UInt128 magnitude =
        negative ? 0 - static_cast<UInt128>(d.Unscaled) : static_cast<UInt128>(d.Unscaled);
    // The digits are written from the last (a 128-bit magnitude has at most 39); the part that
    // fits 64 bits is divided without 128-bit arithmetic.
    char buffer[40];
    char* const end = buffer + sizeof buffer;
    char* first = end;
    while (magnitude > std::numeric_limits<std::uint64_t>::max()) {
        *--first = static_cast<char>('0' + static_cast<int>(magnitude % 10));
        magnitude /= 10;
    }
    auto small = static_cast<std::uint64_t>(magnitude);
    // Runs at least once, so that a zero still yields the digit "0".
    do {
        *--first = static_cast<char>('0' + static_cast<int>(small % 10));
        small /= 10;
    } while (small != 0);
    const std::string_view digits(first, static_cast<std::size_t>(end - first));
    const auto scale = static_cast<std::size_t>(std::max(d.Scale, 0));
    std::string text;
    text.reserve(digits.size() + scale + 3);
    if (negative) {
        text += '-';
    }
    // Too few digits to reach past the point, so zeros fill the gap: -5 at scale 2 has one digit
    // and becomes "-0.05".
    if (digits.size() <= scale) {
        text += "0.";
        text.append(scale - digits.size(), '0');
        text += digits;
    } else {
        text += digits.substr(0, digits.size() - scale);
        if (scale > 0) {
            text += '.';
            text += digits.substr(digits.size() - scale);
        }
    }
    return text;
}

// Whole milliseconds keep exactly three digits, so 500000 gives ".500"; anything finer drops its
// trailing zeros, so 123400 gives ".1234". Zero gives no fraction at all, not even the point.
std::string FractionText(int microsecond) {
    std::string text;
    if (microsecond == 0) {
        return text;
    }
    text += '.';
    if (microsecond % 1000 == 0) {
        AppendZeroPadded(text, microsecond / 1000, 3);
        return text;
    }
    AppendZeroPadded(text, microsecond, 6);
    // Needs no check for an empty text: the value is not zero here, so a digit other than '0'
    // stops the loop.
    while (text.back() == '0') {
        text.pop_back();
    }
    return text;
}

// "first-mm-dd" or "hh:mm:ss": a field of firstWidth digits and two of two, separated.
std::string ThreeFields(int first, int firstWidth, char separator, int second, int third) {
    std::string text;
    text.reserve(16);
    AppendZeroPadded(text, first, firstWidth);
    text += separator;
    AppendZeroPadded(text, second, 2);
    text += separator;
    AppendZeroPadded(text, third, 2);
    return text;
}

std::string DateText(const Date& d) {
    return ThreeFields(d.Year, 4, '-', d.Month, d.Day);
}

std::string TimeText(const Time& t) {
    return ThreeFields(t.Hour, 2, ':', t.Minute, t.Second) + FractionText(t.Microsecond);
}

// The shortest digits that read back as the same double, written out in plain decimal notation
// for magnitudes from 1e-7 up to 1e21 ("2000000", "0.0005") and with an exponent only beyond
// them ("1e+300"); the special values in their SQL spelling.
std::string DoubleText(double v) {
    if (std::isnan(v)) {
        return "NaN";
    }
    if (std::isinf(v)) {
        return v < 0 ? "-Infinity" : "Infinity";
    }
    char buffer[64];
    const double magnitude = std::fabs(v);
    // Zero is kept out of this branch although it is below 1e-7; it goes the long way as "0e+00"
    // and comes out as "0".
    if (magnitude != 0 && (magnitude < 1e-7 || magnitude >= 1e21)) {
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
    }
    // The shortest digits come in scientific form ("-2.5e+05"); written out from there, a large
    // whole number ends in zeros rather than in the digits of its binary value.
    const std::string scientific(
        buffer,
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific).ptr);
    const std::size_t mark = scientific.find('e');
    const bool negative = scientific.front() == '-';
    std::string digits;
    for (const char c : scientific.substr(negative ? 1 : 0, mark - (negative ? 1 : 0))) {
        if (c != '.') {
            digits += c;
        }
    }
    // The text after the 'e' carries its sign, as in "+05", which stoi accepts. The exponent tells
    // where the point belongs: right after digit number exponent + 1.
    const int exponent = std::stoi(scientific.substr(mark + 1));
    std::string out = negative ? "-" : "";
    if (exponent < 0) {
        // 0.0005 arrives as digits "5" with exponent -4, so three zeros go between the point and
        // the 5.
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (digits.size() <= static_cast<std::size_t>(exponent) + 1) {
        // All digits stand before the point: "25" with exponent 5 needs six places, so four zeros
        // follow and the result is "250000".
        out += digits + std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
    } else {
        // The point falls inside the digits: 123.45 has digits "12345" and exponent 2, so three of
        // them go before it.
        out += digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
               digits.substr(static_cast<std::size_t>(exponent) + 1);
    }
    return out;
}

// The parts of a number's text: its digits without leading zeros, and how many of them stand
// after the point (negative when the exponent adds zeros before it).
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int scale = 0;
};

// Reads "-12.345", "+7", ".5", "1.5e-7"; nothing else.
std::optional<DecimalDigits> SplitDecimal(std::string_view text) {
    text = platform::TrimSpacesAndTabs(text);
    DecimalDigits out;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        out.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    bool seenPoint = false;
    bool seenDigit = false;
    size_t at = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else if (c >= '0' && c <= '9') {
            seenDigit = true;
            // Leading zeros are not stored, but those after the point still count in the scale:
            // "0.050" gives digits "50" and scale 3. A zero value ends with no digits, which
            // ParseDecimal relies on.
            if (!out.digits.empty() || c != '0') {
                out.digits += c;
            }
            out.scale += seenPoint ? 1 : 0;
        } else {
            break;
        }
    }
    // Rejects an empty text, a lone sign and a lone point. The digits cannot be tested for this,
    // since they are empty for "0" as well.
    if (!seenDigit) {
        return std::nullopt;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::string_view exponent = text.substr(at + 1);
        // from_chars does not accept a leading plus sign, so it is removed first.
        if (exponent.starts_with('+')) {
            exponent.remove_prefix(1);
        }
        int power = 0;
        const auto result =
            std::from_chars(exponent.data(), exponent.data() + exponent.size(), power);
        // The exponent must be read to its last character. The limit of 1000 either way keeps the
        // scale computed from it small.
        if (exponent.empty() || result.ec != std::errc() ||
            result.ptr != exponent.data() + exponent.size() || power > 1000 || power < -1000) {
            return std::nullopt;
        }
        // "1.5e-7" has digits "15" and scale 1, which becomes 8; "2e3" ends with scale -3.
        out.scale -= power;
        at = text.size();
    }
    if (at != text.size()) {
        return std::nullopt;
    }
    return out;
}

[[noreturn]] void ThrowTooManyDigits(std::string_view value, int scale) {
    throw EConvertError("'" + std::string(platform::TrimSpacesAndTabs(value)) + "' has more than " +
                        std::to_string(kMaxDecimalDigits) + " digits at scale " +
                        std::to_string(scale));
}

// Parses an exact decimal text at the scale asked for; digits past the scale (surplus trailing
// zeros among them) round half away from zero. Raises EConvertError for a text that is no
// number (naming the kind asked for) or a value of more than kMaxDecimalDigits digits.
Decimal ParseDecimal(std::string_view text, int scale, const char* kind) {
    const std::optional<DecimalDigits> parts = SplitDecimal(text);
    if (!parts) {
        ThrowConvert(text, kind);
    }
    // The digits kept at the scale asked for, and the zeros that follow them.
    std::string_view digits = parts->digits;
    size_t zeros = 0;
    bool roundUp = false;
    if (scale >= parts->scale) {
        // A zero value gets no zeros appended, so that "0e500" stays 0 instead of failing the
        // digit limit below.
        zeros = digits.empty() ? 0 : static_cast<size_t>(scale - parts->scale);
    } else {
        const auto dropped = static_cast<size_t>(parts->scale - scale);
        // The first dropped digit decides the rounding: "12.345" at scale 2 drops the 5 and
        // becomes 1235. When all digits go, the first one still decides, so "0.5" at scale 0
        // becomes 1.
        if (dropped <= digits.size()) {
            roundUp = digits[digits.size() - dropped] >= '5';
            digits.remove_suffix(dropped);
        } else {
            // More places are dropped than there are digits, so the first dropped one is a leading
            // zero: "0.05" at scale 0 is 0.
            digits = {};
        }
    }
    // Has to come before the multiplications: up to 38 digits fit in Int128, while more could
    // overflow it.
    if (digits.size() + zeros > static_cast<size_t>(kMaxDecimalDigits)) {
        ThrowTooManyDigits(text, scale);
    }
    Int128 unscaled = 0;
    for (const char c : digits) {
        unscaled = unscaled * 10 + (c - '0');
    }
    for (size_t i = 0; i < zeros; ++i) {
        unscaled *= 10;
    }
    unscaled += roundUp ? 1 : 0;
    // Rounding up can add a digit: 38 nines become 10^38, which the count above could not foresee.
    if (unscaled >= kDecimalLimit) {
        ThrowTooManyDigits(text, scale);
    }
    return {parts->negative ? -unscaled : unscaled, scale};
}

// Changes the scale of a decimal, rounding half away from zero when digits are dropped.
Decimal Rescale(const Decimal& d, int scale) {
    if (scale < 0 || scale > kMaxDecimalDigits) {
        throw EConvertError("Decimal scale " + std::to_string(scale) + " is out of range");
    }
    if (scale == d.Scale) {  // the common case of a value bound at its column's scale
        if (d.Unscaled >= kDecimalLimit || d.Unscaled <= -kDecimalLimit) {
            ThrowTooManyDigits(DecimalToString(d), scale);
        }
        return d;
    }
    if (scale > d.Scale) {
        const Int128 factor = PowerOfTen(scale - d.Scale);
        // Compares with the limit divided by the factor, because the product itself might
        // overflow. Going from scale 0 to 2 the factor is 100, so the unscaled value must stay
        // below 10^36 in magnitude.
        if (d.Unscaled >= kDecimalLimit / factor || d.Unscaled <= -kDecimalLimit / factor) {
            ThrowTooManyDigits(DecimalToString(d), scale);
        }
        return {d.Unscaled * factor, scale};
    }
    // Division truncates toward zero and the remainder takes the sign of the value. -12345 from
    // scale 3 to 2 gives quotient -1234 and remainder -5; the dropped 5 is half of 10, so the
    // result is -1235.
    const Int128 factor = PowerOfTen(d.Scale - scale);
    Int128 quotient = d.Unscaled / factor;
    const Int128 remainder = d.Unscaled % factor;
    const Int128 dropped = remainder < 0 ? -remainder : remainder;
    if (dropped >= factor - dropped) {  // twice the dropped part is at least half: no overflow
        quotient += d.Unscaled < 0 ? -1 : 1;
    }
    return {quotient, scale};
}

// A whole number within the 64-bit range, or EConvertError naming the value.
std::int64_t ToInt64(const Decimal& d, const std::string& original) {
    // Rounds before the range check, so 2.5 becomes 3. The original text serves only for the error
    // message.
    const Int128 whole = Rescale(d, 0).Unscaled;
    if (whole < std::numeric_limits<std::int64_t>::min() ||
        whole > std::numeric_limits<std::int64_t>::max()) {
        throw EConvertError("'" + original + "' is out of the 64-bit integer range");
    }
    return static_cast<std::int64_t>(whole);
}

// Reads the whole text without regard to the locale, so the point is always '.'. A value too large
// for a double, such as "1e400", raises the same error as a text that is no number; "NaN" and
// "Infinity", as DoubleText writes them, are accepted.
double ParseDouble(std::string_view original) {
    std::string_view digits = platform::TrimSpacesAndTabs(original);
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
    }
    double v = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
        ThrowConvert(original, "number");
    }
    return v;
}

}  // namespace

// Goes through the shortest decimal text of the float, so that 0.1f becomes the double 0.1. A
// plain cast would carry over the float's binary error and give 0.10000000149011612.
double WidenSingle(float value) {
    if (!std::isfinite(value)) {
        return static_cast<double>(value);
    }
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double wide = 0;
    std::from_chars(buffer, written.ptr, wide);
    return wide;
}

// A null gives an empty text rather than an error, and binary data its raw bytes. The other
// methods use this text to quote a value they cannot convert.
std::string Variant::AsString() const {
    switch (Kind()) {
        case VariantKind::Null:
            return {};
        case VariantKind::Integer:
            return std::to_string(Get<std::int64_t>());
        case VariantKind::Decimal:
            return DecimalToString(Get<quorvane::Decimal>());
        case VariantKind::Double:
            return DoubleText(Get<double>());
        case VariantKind::Text:
            return Get<std::string>();
        case VariantKind::Date:
            return DateText(Get<quorvane::Date>());
        case VariantKind::Time:
            return TimeText(Get<quorvane::Time>());
        case VariantKind::Timestamp: {
            const auto& ts = Get<quorvane::Timestamp>();
            return DateText(ts.Date) + " " + TimeText(ts.Time);
        }
        case VariantKind::Boolean:
            return Get<bool>() ? "True" : "False";
        case VariantKind::Binary:
            return Get<quorvane::Binary>().Bytes;
    }
    return {};
}

std::int64_t Variant::AsInt64() const {
    switch (Kind()) {
        case VariantKind::Integer:
            return Get<std::int64_t>();
        case VariantKind::Boolean:
            return Get<bool>() ? 1 : 0;
        case VariantKind::Decimal:
            return ToInt64(Get<quorvane::Decimal>(), AsString());
        case VariantKind::Double: {
            const double v = std::round(Get<double>());
            // Written as a negated range so that NaN, which fails every comparison, is refused
            // too. The upper bound is excluded because 2^63 is one past the largest 64-bit
            // integer; the lower bound, -2^63, is itself valid.
            if (!(v >= -9.2233720368547758e18 && v < 9.2233720368547758e18)) {
                throw EConvertError("'" + AsString() + "' is out of the 64-bit integer range");
            }
            return static_cast<std::int64_t>(v);
        }
        case VariantKind::Text:
            // Parsed as a decimal at scale 0, so "1e3" gives 1000 and "2.5" rounds to 3.
            return ToInt64(ParseDecimal(Get<std::string>(), 0, "integer"), Get<std::string>());
        default:
            ThrowConvert(AsString(), "integer");
    }
}

double Variant::AsDouble() const {
    switch (Kind()) {
        case VariantKind::Integer:
            return static_cast<double>(Get<std::int64_t>());
        case VariantKind::Boolean:
            return Get<bool>() ? 1.0 : 0.0;
        case VariantKind::Decimal:
            // Parsing the exact text rounds once, to the nearest double; converting the unscaled
            // value and then dividing by a power of ten could round twice.
            return ParseDouble(AsString());
        case VariantKind::Double:
            return Get<double>();
        case VariantKind::Text:
            return ParseDouble(Get<std::string>());
        default:
            ThrowConvert(AsString(), "number");
    }
}

Decimal Variant::AsDecimal(int scale) const {
    // ParseDecimal does not check its scale, so the double and text cases below depend on this
    // test.
    if (scale < 0 || scale > kMaxDecimalDigits) {
        throw EConvertError("Decimal scale " + std::to_string(scale) + " is out of range");
    }
    switch (Kind()) {
        case VariantKind::Integer:
            return Rescale({Get<std::int64_t>(), 0}, scale);
        case VariantKind::Boolean:
            return Rescale({Get<bool>() ? 1 : 0, 0}, scale);
        case VariantKind::Decimal:
            return Rescale(Get<quorvane::Decimal>(), scale);
        case VariantKind::Double:
            if (!std::isfinite(Get<double>())) {
                ThrowConvert(AsString(), "decimal");
            }
            // Rounds the shortest digits, not the binary value: 1.005 at scale 2 gives 1.01,
            // although the stored double lies slightly below 1.005.
            return ParseDecimal(AsString(), scale, "decimal");
        case VariantKind::Text:
            return ParseDecimal(Get<std::string>(), scale, "decimal");
        default:
            ThrowConvert(AsString(), "decimal");
    }
}

Date Variant::AsDate() const {
    switch (Kind()) {
        case VariantKind::Date:
            return Get<quorvane::Date>();
        case VariantKind::Timestamp:
            // The time of day is dropped without an error.
            return Get<quorvane::Timestamp>().Date;
        case VariantKind::Text:
            // ParseDateText leaves blanks around the text to its caller, so they are removed here;
            // AsTime and AsTimestamp do the same.
            return ParseDateText(platform::TrimSpacesAndTabs(Get<std::string>()));
        default:
            ThrowConvert(AsString(), "date");
    }
}

Time Variant::AsTime() const {
    switch (Kind()) {
        case VariantKind::Time:
            return Get<quorvane::Time>();
        case VariantKind::Timestamp:
            return Get<quorvane::Timestamp>().Time;
        case VariantKind::Text:
            return ParseTimeText(platform::TrimSpacesAndTabs(Get<std::string>()));
        default:
            ThrowConvert(AsString(), "time");
    }
}

// A date is accepted without a time, but a lone time raises EConvertError, since it names no day.
Timestamp Variant::AsTimestamp() const {
    switch (Kind()) {
        case VariantKind::Timestamp:
            return Get<quorvane::Timestamp>();
        case VariantKind::Date:
            return {Get<quorvane::Date>(), {}};
        case VariantKind::Text:
            return ParseTimestampText(platform::TrimSpacesAndTabs(Get<std::string>()));
        default:
            ThrowConvert(AsString(), "date and time");
    }
}

// Numbers are true when they are not zero, but text must be one of the words listed below: the
// integer 2 is true, while the text "2" raises EConvertError.
bool Variant::AsBoolean() const {
    switch (Kind()) {
        case VariantKind::Boolean:
            return Get<bool>();
        case VariantKind::Integer:
            return Get<std::int64_t>() != 0;
        case VariantKind::Decimal:
            // The scale does not matter, as only an unscaled value of zero means zero: 0.01 is
            // true.
            return Get<quorvane::Decimal>().Unscaled != 0;
        case VariantKind::Double:
            return Get<double>() != 0.0;
        case VariantKind::Text: {
            std::string lower;
            // Only A to Z are folded, which is enough for the words compared below and does not
            // depend on the locale.
            for (const char c : platform::TrimSpacesAndTabs(Get<std::string>())) {
                lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            }
            if (lower == "true" || lower == "t" || lower == "1" || lower == "yes" || lower == "y") {
                return true;
            }
            if (lower == "false" || lower == "f" || lower == "0" || lower == "no" || lower == "n") {
                return false;
            }
            ThrowConvert(Get<std::string>(), "boolean");
        }
        default:
            ThrowConvert(AsString(), "boolean");
    }
}

}  // namespace quorvane
