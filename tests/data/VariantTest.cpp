/*
 * Checks the value type that carries data between databases: its single text form, its conversions
 * to typed values and the errors they raise. Three tables drive parameterised tests for text
 * forms, decimals and unusable texts, while single tests cover locale, round trips, wide decimals
 * and null. Text is the common ground: values are often compared through AsString, and conversions
 * start from text as well as from numbers. A failed conversion throws EConvertError, whose message
 * quotes the text it could not use.
 */
#include "data/Variant.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>

#include "data/Errors.h"

namespace quorvane {
namespace {

struct TextCase {
    Variant value;
    std::string text;
};

class VariantTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(VariantTextTest, HasOneTextForm) {
    EXPECT_EQ(GetParam().value.AsString(), GetParam().text);
}

// A Decimal is a whole number and a count of decimals: {12345, 2} is 123.45, and {-5, 2} is padded
// to -0.05. Doubles take the fewest digits that read back the same. Fractions of a second are
// microseconds, shown with at least three digits: 42000 gives .042 and 100 gives .0001.
// WidenSingle keeps a float's short form, where a plain cast of 0.15F would show the float's
// rounding error.
INSTANTIATE_TEST_SUITE_P(
    Table, VariantTextTest,
    ::testing::Values(
        TextCase{Variant(), ""}, TextCase{Variant(42), "42"},
        TextCase{Variant(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        TextCase{Variant(Decimal{12345, 2}), "123.45"}, TextCase{Variant(Decimal{-5, 2}), "-0.05"},
        TextCase{Variant(Decimal{7, 0}), "7"},
        // More decimals than digits held, even beyond a column's 38.
        TextCase{Variant(Decimal{-5, 80}), "-0." + std::string(79, '0') + "5"},
        TextCase{Variant(Decimal{std::numeric_limits<std::int64_t>::min(), 4}),
                 "-922337203685477.5808"},
        TextCase{
            Variant(Decimal{Int128{-1} * 100000000000000000 * 100000000000000000 * 100 - 5, 10}),
            "-100000000000000000000000000.0000000005"},
        TextCase{Variant(0.1), "0.1"}, TextCase{Variant(1e300), "1e+300"},
        // Plain notation from 1e-7 up to 1e21, an exponent beyond.
        TextCase{Variant(2000000.0), "2000000"}, TextCase{Variant(1500000000.0), "1500000000"},
        TextCase{Variant(0.0005), "0.0005"}, TextCase{Variant(250000.5), "250000.5"},
        TextCase{Variant(-1e-7), "-0.0000001"}, TextCase{Variant(1.5e-8), "1.5e-08"},
        TextCase{Variant(1e20), "100000000000000000000"}, TextCase{Variant(1e21), "1e+21"},
        TextCase{Variant(0.0), "0"},
        TextCase{Variant(123456789012345680000.0), "123456789012345680000"},
        TextCase{Variant(0.1 + 0.2), "0.30000000000000004"},
        TextCase{Variant(std::numeric_limits<double>::denorm_min()), "5e-324"},
        TextCase{Variant(std::numeric_limits<double>::quiet_NaN()), "NaN"},
        TextCase{Variant(std::numeric_limits<double>::infinity()), "Infinity"},
        TextCase{Variant(-std::numeric_limits<double>::infinity()), "-Infinity"},
        TextCase{Variant(WidenSingle(0.15F)), "0.15"},
        TextCase{Variant(WidenSingle(std::numeric_limits<float>::max())), "3.4028235e+38"},
        TextCase{Variant(WidenSingle(std::numeric_limits<float>::denorm_min())), "1e-45"},
        TextCase{Variant(Date{2026, 12, 5}), "2026-12-05"},
        TextCase{Variant(Time{9, 5, 7, 0}), "09:05:07"},
        TextCase{Variant(Time{9, 5, 7, 42000}), "09:05:07.042"},
        TextCase{Variant(Time{9, 5, 7, 100}), "09:05:07.0001"},
        TextCase{Variant(Timestamp{{2026, 1, 2}, {3, 4, 5, 0}}), "2026-01-02 03:04:05"},
        TextCase{Variant(Timestamp{{2026, 1, 2}, {3, 4, 5, 500000}}), "2026-01-02 03:04:05.500"},
        TextCase{Variant(true), "True"}, TextCase{Variant("O'Brien"), "O'Brien"}));

TEST(VariantTest, TextFormIgnoresTheLocale) {
    // Passing null only asks for the current locale. The result is copied into a string because a
    // later setlocale call may overwrite it.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous == nullptr ? "C" : previous;
    // The second locale is tried only if the first is not installed. When both calls fail nothing
    // has changed, so the skip has nothing to restore.
    if (std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    EXPECT_EQ(Variant(2.5).AsString(), "2.5");
    EXPECT_EQ(Variant("2.5").AsDouble(), 2.5);
    // The locale belongs to the whole process and would affect later tests. The checks above are
    // EXPECT, not ASSERT, so a failed one still gets here.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(VariantTest, TextFormReadsBackToTheSameValue) {
    const Variant values[] = {Variant(Decimal{-12345, 3}), Variant(Date{1999, 2, 28}),
                              Variant(Time{23, 59, 59, 999000}),
                              Variant(Timestamp{{2000, 2, 29}, {0, 0, 1, 250}})};
    // Text does not say which scale is wanted, so it is passed in: 3 brings -12.345 back as
    // {-12345, 3}.
    EXPECT_EQ(Variant(values[0].AsString()).AsDecimal(3), values[0].Get<Decimal>());
    EXPECT_EQ(Variant(values[1].AsString()).AsDate(), values[1].Get<Date>());
    EXPECT_EQ(Variant(values[2].AsString()).AsTime(), values[2].Get<Time>());
    EXPECT_EQ(Variant(values[3].AsString()).AsTimestamp(), values[3].Get<Timestamp>());
}

// Halves round away from zero: 2.5 becomes 3, -2.5 becomes -3, and 12.345 at two decimals becomes
// 12.35, held as {1235, 2}. A dotted date is read day first, so 05.12.2026 is 5 December. Asking
// for a date drops the time, and a date turned into a timestamp starts at midnight.
TEST(VariantTest, ConvertsForTypedParameters) {
    EXPECT_EQ(Variant(" 17 ").AsInt64(), 17);
    EXPECT_EQ(Variant("2.5").AsInt64(), 3);
    EXPECT_EQ(Variant(Decimal{-25, 1}).AsInt64(), -3);
    EXPECT_EQ(Variant(7).AsDecimal(2), (Decimal{700, 2}));
    EXPECT_EQ(Variant(Decimal{12345, 3}).AsDecimal(2), (Decimal{1235, 2}));
    EXPECT_EQ(Variant(1.005).AsDecimal(1), (Decimal{10, 1}));
    EXPECT_EQ(Variant("05.12.2026").AsDate(), (Date{2026, 12, 5}));
    EXPECT_EQ(Variant("2026-12-05 10:11:12").AsDate(), (Date{2026, 12, 5}));
    EXPECT_EQ(Variant(Date{2026, 12, 5}).AsTimestamp(), (Timestamp{{2026, 12, 5}, {}}));
    EXPECT_TRUE(Variant("yes").AsBoolean());
    EXPECT_FALSE(Variant("False").AsBoolean());
}

struct DecimalCase {
    Variant value;
    int scale;
    const char* expected;  // the decimal's text, or the start of the error's text
};

class VariantDecimalTest : public ::testing::TestWithParam<DecimalCase> {};

// Exact over 38 digits, rounding half away from zero as Firebird and PostgreSQL round.
TEST_P(VariantDecimalTest, ConvertsExactlyOrNamesTheValue) {
    // One expected text serves both outcomes. Errors begin with a quoted value and results do not,
    // so a result where an error is due fails, and so does the reverse.
    try {
        // Going back through text makes the scale count as well: 1000000000.5 at scale 4 must show
        // all four decimals.
        EXPECT_EQ(Variant(GetParam().value.AsDecimal(GetParam().scale)).AsString(),
                  GetParam().expected);
    } catch (const EConvertError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with(GetParam().expected)) << e.what();
    }
}

// The limit of 38 digits applies to the result. In the case ending in .95, rounding to one decimal
// carries through the nines and adds a digit too many. 1.5e37 just fits, 1e500 does not, and 0e999
// is still zero. The last case multiplies up to 10 to the 38th, which has 39 digits, and is
// refused although its scale stays the same.
INSTANTIATE_TEST_SUITE_P(
    Table, VariantDecimalTest,
    ::testing::Values(
        DecimalCase{Variant("-922337203685477.5808"), 4, "-922337203685477.5808"},
        DecimalCase{Variant("1000000000.5000000000"), 4, "1000000000.5000"},
        DecimalCase{Variant("99999999999999999999"), 0, "99999999999999999999"},
        DecimalCase{Variant("-9223372036854775808"), 0, "-9223372036854775808"},
        DecimalCase{Variant("99999999999999999999999999999999999999"), 0,
                    "99999999999999999999999999999999999999"},
        DecimalCase{Variant("999999999999999999999999999999999999999"), 0,
                    "'999999999999999999999999999999999999999' has more than 38 digits"},
        DecimalCase{Variant("9999999999999999999999999999999999999.95"), 1,
                    "'9999999999999999999999999999999999999.95' has more than 38 digits"},
        DecimalCase{Variant("-2.345"), 2, "-2.35"}, DecimalCase{Variant("2.3449"), 2, "2.34"},
        DecimalCase{Variant("0.00049999"), 3, "0.000"},
        DecimalCase{Variant("1.5e-7"), 8, "0.00000015"}, DecimalCase{Variant(" +12 "), 2, "12.00"},
        DecimalCase{Variant("1.5e37"), 0, "15000000000000000000000000000000000000"},
        DecimalCase{Variant("1e500"), 0, "'1e500' has more than 38 digits"},
        DecimalCase{Variant("0e999"), 2, "0.00"}, DecimalCase{Variant(0.15), 4, "0.1500"},
        DecimalCase{Variant(1e21), 0, "1000000000000000000000"},
        DecimalCase{Variant(std::numeric_limits<double>::quiet_NaN()), 0,
                    "'NaN' is not a valid decimal"},
        DecimalCase{Variant("1.2.3"), 0, "'1.2.3' is not a valid decimal"},
        DecimalCase{Variant(Variant("-0.99999999999999999999999999999999999999").AsDecimal(38)), 0,
                    "-1"},
        DecimalCase{Variant(Decimal{std::numeric_limits<std::int64_t>::min(), 4}), 6,
                    "-922337203685477.580800"},
        // At its own scale: kept as it is, or refused beyond 38 digits.
        DecimalCase{Variant(Decimal{-12345, 2}), 2, "-123.45"},
        DecimalCase{Variant(Decimal{Int128{1000000000000000000} * 1000000000000000000 * 100, 2}), 2,
                    "'1000000000000000000000000000000000000.00' has more than 38 digits"}));

TEST(VariantTest, DecimalsBeyondSixtyFourBitsConvertByTheirValue) {
    const Variant wide("-99999999999999999999.5");
    // Doubles near 1e20 lie thousands apart, so the half is lost and the nearest one is exactly
    // -1e20.
    EXPECT_EQ(wide.AsDouble(), -1e20);
    // At scale 1 the digits no longer fit 64 bits, so this path has to use the wide integer.
    EXPECT_EQ(Variant(wide.AsDecimal(1)).AsDouble(), -1e20);
    // Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal,
    // even with a minus in front.
    EXPECT_EQ(Variant(Decimal{-9223372036854775807 - 1, 0}).AsInt64(),
              std::numeric_limits<std::int64_t>::min());
    // Rounding to no decimals gives -100000000000000000000, outside the 64-bit range, and that
    // must throw, not wrap around.
    EXPECT_THROW((void)Variant(wide.AsDecimal(0)).AsInt64(), EConvertError);
    // NaN is not equal even to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(Variant("NaN").AsDouble()));
    EXPECT_EQ(Variant("-Infinity").AsDouble(), -std::numeric_limits<double>::infinity());
}

struct BadCase {
    const char* text;
    // Selects the conversion to try; a kind other than integer, number, date or time goes to
    // AsBoolean.
    const char* kind;
};

class VariantBadTextTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(VariantBadTextTest, RaisesConvertErrorNamingTheText) {
    const Variant v(GetParam().text);
    // Held as std::string so that the comparisons below look at the characters and not at the
    // pointers.
    const std::string kind = GetParam().kind;
    try {
        if (kind == "integer") {
            (void)v.AsInt64();
        } else if (kind == "number") {
            (void)v.AsDouble();
        } else if (kind == "date") {
            (void)v.AsDate();
        } else if (kind == "time") {
            (void)v.AsTime();
        } else {
            (void)v.AsBoolean();
        }
        // Reached only if the conversion returned a value.
        FAIL() << "no error for " << GetParam().text;
    } catch (const EConvertError& e) {
        // An empty text is found in any message, so for that case the throw itself is what gets
        // checked.
        EXPECT_NE(std::string(e.what()).find(GetParam().text), std::string::npos) << e.what();
    }
}

// The texts fail for different reasons: not a number, beyond 64 bits, a comma for the decimal
// point, a day or month the calendar lacks, an hour out of range, and characters left over after a
// good time.
INSTANTIATE_TEST_SUITE_P(Table, VariantBadTextTest,
                         ::testing::Values(BadCase{"abc", "integer"}, BadCase{"", "integer"},
                                           BadCase{"99999999999999999999", "integer"},
                                           BadCase{"1,5", "number"}, BadCase{"2026-02-30", "date"},
                                           BadCase{"2026-13-01", "date"}, BadCase{"25:00", "time"},
                                           BadCase{"12:00x", "time"}, BadCase{"maybe", "boolean"}));

TEST(VariantTest, NullConvertsToNothing) {
    EXPECT_THROW((void)Variant().AsInt64(), EConvertError);
    EXPECT_TRUE(Variant().IsNull());
    // As text, null looks the same as an empty string; IsNull is what tells them apart.
    EXPECT_EQ(Variant().AsString(), "");
}

}  // namespace
}  // namespace quorvane
