#include "data/Variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "data/DateText.h"
#include "data/Errors.h"

namespace quorvane {
namespace {

constexpr std::int64_t kPowersOfTen[] = {1,
                                         10,
                                         100,
                                         1000,
                                         10000,
                                         100000,
                                         1000000,
                                         10000000,
                                         100000000,
                                         1000000000,
                                         10000000000,
                                         100000000000,
                                         1000000000000,
                                         10000000000000,
                                         100000000000000,
                                         1000000000000000,
                                         10000000000000000,
                                         100000000000000000,
                                         1000000000000000000};
constexpr int kMaxScale = 18;

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

[[noreturn]] void ThrowConvert(std::string_view text, const char* kind) {
    throw EConvertError("'" + std::string(text) + "' is not a valid " + kind);
}

std::string DecimalToString(const Decimal& d) {
    const bool negative = d.Unscaled < 0;
    // Work on the magnitude as unsigned so that INT64_MIN has no overflow.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(d.Unscaled)
                                             : static_cast<std::uint64_t>(d.Unscaled);
    std::string digits = std::to_string(magnitude);
    if (d.Scale > 0) {
        const auto scale = static_cast<size_t>(d.Scale);
        if (digits.size() <= scale) {
            digits.insert(0, scale - digits.size() + 1, '0');
        }
        digits.insert(digits.size() - scale, 1, '.');
    }
    return negative ? "-" + digits : digits;
}

std::string FractionText(int microsecond) {
    if (microsecond == 0) {
        return {};
    }
    char buffer[16];
    if (microsecond % 1000 == 0) {
        std::snprintf(buffer, sizeof buffer, ".%03d", microsecond / 1000);
        return buffer;
    }
    std::snprintf(buffer, sizeof buffer, ".%06d", microsecond);
    std::string text = buffer;
    while (text.back() == '0') {
        text.pop_back();
    }
    return text;
}

std::string DateText(const Date& d) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.Year, d.Month, d.Day);
    return buffer;
}

std::string TimeText(const Time& t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.Hour, t.Minute, t.Second);
    return buffer + FractionText(t.Microsecond);
}

std::string DoubleText(double v) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// Parses an exact decimal text ("-12.345", "+7", ".5") into unscaled digits and a scale.
bool ParseDecimal(std::string_view text, Decimal& out) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::uint64_t value = 0;
    int scale = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (const char c : text) {
        if (c == '.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (c < '0' || c > '9') {
            return false;
        }
        seenDigit = true;
        if (seenPoint) {
            if (scale == kMaxScale) {
                continue;  // digits past 18 places are dropped
            }
            ++scale;
        }
        if (value > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) {
            return false;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (!seenDigit || value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return false;
    }
    out.Unscaled = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    out.Scale = scale;
    return true;
}

// Changes the scale of a decimal, rounding half away from zero when digits are dropped.
Decimal Rescale(Decimal d, int scale) {
    if (scale < 0 || scale > kMaxScale) {
        throw EConvertError("Decimal scale " + std::to_string(scale) + " is out of range");
    }
    if (scale >= d.Scale) {
        const std::int64_t factor = kPowersOfTen[scale - d.Scale];
        std::int64_t result = 0;
        if (__builtin_mul_overflow(d.Unscaled, factor, &result)) {
            throw EConvertError("'" + DecimalToString(d) + "' does not fit the decimal scale " +
                                std::to_string(scale));
        }
        return {result, scale};
    }
    const std::int64_t factor = kPowersOfTen[d.Scale - scale];
    std::int64_t quotient = d.Unscaled / factor;
    const std::int64_t remainder = d.Unscaled % factor;
    if (std::abs(remainder) * 2 >= factor) {
        quotient += d.Unscaled < 0 ? -1 : 1;
    }
    return {quotient, scale};
}

}  // namespace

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
            return Rescale(Get<quorvane::Decimal>(), 0).Unscaled;
        case VariantKind::Double: {
            const double v = std::round(Get<double>());
            if (!(v >= -9.2233720368547758e18 && v < 9.2233720368547758e18)) {
                ThrowConvert(AsString(), "integer");
            }
            return static_cast<std::int64_t>(v);
        }
        case VariantKind::Text: {
            Decimal d;
            if (!ParseDecimal(Get<std::string>(), d)) {
                ThrowConvert(Get<std::string>(), "integer");
            }
            return Rescale(d, 0).Unscaled;
        }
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
        case VariantKind::Decimal: {
            const auto& d = Get<quorvane::Decimal>();
            return static_cast<double>(d.Unscaled) / static_cast<double>(kPowersOfTen[d.Scale]);
        }
        case VariantKind::Double:
            return Get<double>();
        case VariantKind::Text: {
            const std::string_view text = Trim(Get<std::string>());
            std::string_view digits = text;
            if (digits.starts_with('+')) {
                digits.remove_prefix(1);
            }
            double v = 0;
            const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), v);
            if (digits.empty() || result.ec != std::errc() ||
                result.ptr != digits.data() + digits.size()) {
                ThrowConvert(Get<std::string>(), "number");
            }
            return v;
        }
        default:
            ThrowConvert(AsString(), "number");
    }
}

Decimal Variant::AsDecimal(int scale) const {
    switch (Kind()) {
        case VariantKind::Integer:
            return Rescale({Get<std::int64_t>(), 0}, scale);
        case VariantKind::Boolean:
            return Rescale({Get<bool>() ? 1 : 0, 0}, scale);
        case VariantKind::Decimal:
            return Rescale(Get<quorvane::Decimal>(), scale);
        case VariantKind::Double: {
            if (scale < 0 || scale > kMaxScale) {
                ThrowConvert(AsString(), "decimal");
            }
            const double scaled = std::round(Get<double>() * static_cast<double>(kPowersOfTen[scale]));
            if (!(scaled >= -9.2233720368547758e18 && scaled < 9.2233720368547758e18)) {
                ThrowConvert(AsString(), "decimal");
            }
            return {static_cast<std::int64_t>(scaled), scale};
        }
        case VariantKind::Text: {
            Decimal d;
            if (!ParseDecimal(Get<std::string>(), d)) {
                ThrowConvert(Get<std::string>(), "decimal");
            }
            return Rescale(d, scale);
        }
        default:
            ThrowConvert(AsString(), "decimal");
    }
}

Date Variant::AsDate() const {
    switch (Kind()) {
        case VariantKind::Date:
            return Get<quorvane::Date>();
        case VariantKind::Timestamp:
            return Get<quorvane::Timestamp>().Date;
        case VariantKind::Text:
            return ParseDateText(Trim(Get<std::string>()));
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
            return ParseTimeText(Trim(Get<std::string>()));
        default:
            ThrowConvert(AsString(), "time");
    }
}

Timestamp Variant::AsTimestamp() const {
    switch (Kind()) {
        case VariantKind::Timestamp:
            return Get<quorvane::Timestamp>();
        case VariantKind::Date:
            return {Get<quorvane::Date>(), {}};
        case VariantKind::Text:
            return ParseTimestampText(Trim(Get<std::string>()));
        default:
            ThrowConvert(AsString(), "date and time");
    }
}

bool Variant::AsBoolean() const {
    switch (Kind()) {
        case VariantKind::Boolean:
            return Get<bool>();
        case VariantKind::Integer:
            return Get<std::int64_t>() != 0;
        case VariantKind::Decimal:
            return Get<quorvane::Decimal>().Unscaled != 0;
        case VariantKind::Double:
            return Get<double>() != 0.0;
        case VariantKind::Text: {
            std::string lower;
            for (const char c : Trim(Get<std::string>())) {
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
