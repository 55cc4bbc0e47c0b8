// A database value of any kind the data layer moves: null, integer, exact decimal, double,
// text, date, time, timestamp, boolean or binary. AsString() is the one text form of a value,
// used wherever a value becomes text (parameter dumps, field macros, text targets).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace quorvane {

// A signed 128-bit integer: room for the 38 digits of the widest decimal the targets take.
__extension__ typedef __int128 Int128;

// The most digits, and so the largest scale, a Decimal holds.
constexpr int kMaxDecimalDigits = 38;

// An exact decimal: Unscaled * 10^-Scale, as Firebird stores NUMERIC and DECIMAL; Unscaled has
// at most kMaxDecimalDigits digits.
struct Decimal {
    Int128 Unscaled = 0;
    int Scale = 0;  // digits after the point, 0..kMaxDecimalDigits
    friend bool operator==(const Decimal&, const Decimal&) = default;
};

struct Date {
    int Year = 1;
    int Month = 1;
    int Day = 1;
    friend bool operator==(const Date&, const Date&) = default;
};

struct Time {
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Microsecond = 0;
    friend bool operator==(const Time&, const Time&) = default;
};

struct Timestamp {
    quorvane::Date Date;
    quorvane::Time Time;
    friend bool operator==(const Timestamp&, const Timestamp&) = default;
};

struct Binary {
    std::string Bytes;
    friend bool operator==(const Binary&, const Binary&) = default;
};

// The double a single-precision value stands for: the double of its shortest text, so that a
// stored 0.15f reads as 0.15 and not as 0.15000000596046448.
double WidenSingle(float value);

enum class VariantKind {
    Null,
    Integer,
    Decimal,
    Double,
    Text,
    Date,
    Time,
    Timestamp,
    Boolean,
    Binary
};

class Variant {
  public:
    Variant() = default;
    Variant(std::int64_t v) : value_(v) {}
    Variant(int v) : value_(static_cast<std::int64_t>(v)) {}
    Variant(quorvane::Decimal v) : value_(v) {}
    Variant(double v) : value_(v) {}
    Variant(std::string v) : value_(std::move(v)) {}
    Variant(const char* v) : value_(std::string(v)) {}
    Variant(quorvane::Date v) : value_(v) {}
    Variant(quorvane::Time v) : value_(v) {}
    Variant(quorvane::Timestamp v) : value_(v) {}
    Variant(bool v) : value_(v) {}
    Variant(quorvane::Binary v) : value_(std::move(v)) {}

    VariantKind Kind() const { return static_cast<VariantKind>(value_.index()); }
    bool IsNull() const { return Kind() == VariantKind::Null; }

    // The text form: integers and decimals without loss and with a point, doubles in their
    // shortest exact form (NaN, Infinity, -Infinity), dates yyyy-mm-dd, times
    // hh:nn:ss[.zzz], timestamps yyyy-mm-dd hh:nn:ss[.zzz] (the fraction only when it is not
    // zero), booleans True/False; null gives the empty text.
    std::string AsString() const;

    // Conversions for binding a value to a typed parameter. A text is parsed; a text that is
    // no number or date, or a number outside the kind's range, raises EConvertError naming the
    // value. Null raises EConvertError too: callers test IsNull() first. AsDecimal rounds half
    // away from zero to the scale asked for (0..kMaxDecimalDigits), as Firebird and PostgreSQL
    // round; a double converts by its shortest text.
    std::int64_t AsInt64() const;
    double AsDouble() const;
    quorvane::Decimal AsDecimal(int scale) const;
    quorvane::Date AsDate() const;
    quorvane::Time AsTime() const;
    quorvane::Timestamp AsTimestamp() const;
    bool AsBoolean() const;

    // Direct access to the stored alternative; the kind must match.
    template <typename T>
    const T& Get() const {
        return std::get<T>(value_);
    }

    friend bool operator==(const Variant&, const Variant&) = default;

  private:
    std::variant<std::monostate, std::int64_t, quorvane::Decimal, double, std::string,
                 quorvane::Date, quorvane::Time, quorvane::Timestamp, bool, quorvane::Binary>
        value_;
};

}  // namespace quorvane
