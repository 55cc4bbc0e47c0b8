// Format's patterns: a value and a pattern in, the text the dialect documents out.
#include <gtest/gtest.h>

#include <string>

#include "data/ado/filedb/jet/JetFormat.h"

namespace quorvane::ado::filedb::test {
namespace {

// Checks the formatter through tables of cases, with one parameterized fixture for numbers and one
// for dates. A case's pattern goes through ExpandNamedFormat first, so a name such as Currency and
// a literal pattern such as 0.00% take the same path, and the result goes to FormatNumber or
// FormatDate. The date path also requires IsDatePattern to accept the expanded pattern. General
// number text is tested directly at the end, without a pattern.
struct NumberCase {
    double Value;
    std::string Pattern;
    std::string Text;
};

class JetFormatNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(JetFormatNumber, WritesTheDocumentedText) {
    const NumberCase& c = GetParam();
    // These suites pass no name generator, so test names end in an index; the streamed pattern
    // tells which case failed.
    EXPECT_EQ(FormatNumber(c.Value, ExpandNamedFormat(c.Pattern)), c.Text) << c.Pattern;
}

// Sections split at semicolons: -5 takes the second and loses its sign, giving (5), and 0 takes
// the third. A percent sign multiplies by 100, so 5 gives 500.00%. With #, a zero before the point
// is left out, giving .4. The half in 2.5 rounds up to 3 here, whereas the dialect's Round
// function gives 2.
INSTANTIATE_TEST_SUITE_P(
    Patterns, JetFormatNumber,
    testing::Values(NumberCase{5459.4, "##,##0.00", "5,459.40"},
                    NumberCase{334.9, "###0.00", "334.90"}, NumberCase{5, "0.00%", "500.00%"},
                    NumberCase{0.5, "0.00E+00", "5.00E-01"},
                    NumberCase{1234567, "#,##0", "1,234,567"}, NumberCase{0.4, "#.##", ".4"},
                    NumberCase{-5, "0;(0)", "(5)"}, NumberCase{0, "0;(0);\\Z\\e\\r\\o", "Zero"},
                    NumberCase{7, "\"No. \"000", "No. 007"}, NumberCase{2.5, "0", "3"},
                    NumberCase{1234.5, "", "1234.5"}));

// The two-word formats test for nonzero, so -1 gives Yes and 2 gives On, while 0 gives False.
INSTANTIATE_TEST_SUITE_P(NamedFormats, JetFormatNumber,
                         testing::Values(NumberCase{1234.5, "Currency", "$1,234.50"},
                                         NumberCase{-1234.5, "Currency", "($1,234.50)"},
                                         NumberCase{1234.5, "Fixed", "1234.50"},
                                         NumberCase{1234.5, "Standard", "1,234.50"},
                                         NumberCase{0.123, "Percent", "12.30%"},
                                         NumberCase{1234.5, "Scientific", "1.23E+03"},
                                         NumberCase{1234.5, "General Number", "1234.5"},
                                         NumberCase{-1, "Yes/No", "Yes"},
                                         NumberCase{0, "True/False", "False"},
                                         NumberCase{2, "On/Off", "On"}));

struct DateCase {
    JetDateTime Value;
    std::string Pattern;
    std::string Text;
};

class JetFormatDate : public testing::TestWithParam<DateCase> {};

TEST_P(JetFormatDate, WritesTheDocumentedText) {
    const DateCase& c = GetParam();
    const std::string pattern = ExpandNamedFormat(c.Pattern);
    EXPECT_TRUE(IsDatePattern(pattern)) << c.Pattern;
    EXPECT_EQ(FormatDate(c.Value, pattern), c.Text) << c.Pattern;
}

// 1993-01-27 17:04:23, a Wednesday.
const JetDateTime kMoment = JetDateTime::FromParts(1993, 1, 27, ((17 * 60 + 4) * 60 + 23) * 1000);

// Minutes are written n, because m is the month. An AM/PM marker puts the hour on the 12-hour
// clock, so 17 becomes 5 with h and 05 with hh, and the marker's case follows the pattern. A lone
// y is the day of the year.
INSTANTIATE_TEST_SUITE_P(
    Patterns, JetFormatDate,
    testing::Values(DateCase{kMoment, "dddd, mmm d yyyy", "Wednesday, Jan 27 1993"},
                    DateCase{kMoment, "yyyy-mm-dd hh:nn:ss", "1993-01-27 17:04:23"},
                    DateCase{kMoment, "dd.mm.yy", "27.01.93"},
                    DateCase{kMoment, "d/m/yy", "27/1/93"},
                    DateCase{kMoment, "h:n:s AM/PM", "5:4:23 PM"},
                    DateCase{kMoment, "hh:nn am/pm", "05:04 pm"},
                    DateCase{kMoment, "ddd mmmm", "Wed January"}, DateCase{kMoment, "q", "1"},
                    DateCase{kMoment, "\"day\" y", "day 27"}));

INSTANTIATE_TEST_SUITE_P(
    NamedFormats, JetFormatDate,
    testing::Values(DateCase{kMoment, "Long Date", "Wednesday, January 27, 1993"},
                    DateCase{kMoment, "Medium Date", "27-Jan-93"},
                    DateCase{kMoment, "Short Date", "1/27/1993"},
                    DateCase{kMoment, "Long Time", "5:04:23 PM"},
                    DateCase{kMoment, "Medium Time", "05:04 PM"},
                    DateCase{kMoment, "Short Time", "17:04"},
                    DateCase{kMoment, "General Date", "1/27/1993 5:04:23 PM"}));

TEST(JetGeneralNumberText, WritesFifteenDigitsWithoutAnExponentForOrdinaryMagnitudes) {
    EXPECT_EQ(GeneralNumberText(0.1), "0.1");
    EXPECT_EQ(GeneralNumberText(1234.5), "1234.5");
    // The sum as a double is 0.30000000000000004; fifteen digits drop the tail.
    EXPECT_EQ(GeneralNumberText(0.1 + 0.2), "0.3");
    EXPECT_EQ(GeneralNumberText(1e20), "1E+20");
}

}  // namespace
}  // namespace quorvane::ado::filedb::test
