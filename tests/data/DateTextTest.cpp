// Dates as people type them: every accepted form read to the day it names, and texts that name
// no day (impossible, or of no form) refused with the text quoted.
#include <gtest/gtest.h>

#include "data/DateText.h"
#include "data/Errors.h"

namespace quorvane {
namespace {

// A Timestamp is written here as a date followed by a time. An empty time means midnight, so a
// text without a time part must read as the start of its day.
struct DateCase {
    const char* Text;
    Timestamp Expected;
};

class DateTextTest : public testing::TestWithParam<DateCase> {};

TEST_P(DateTextTest, ReadsTheDayItNames) {
    EXPECT_EQ(ParseTimestampText(GetParam().Text), GetParam().Expected);
    EXPECT_EQ(Variant(GetParam().Text).AsTimestamp(), GetParam().Expected);
    // AsDate must skip the space and tab around the text and drop the time: "1.1.30 23:59:59"
    // gives 1930-01-01, not the next day.
    EXPECT_EQ(Variant(" " + std::string(GetParam().Text) + "\t").AsDate(),
              GetParam().Expected.Date);
}

// Two-digit years turn over between 29 and 30: "1.1.29" is 2029 and "1.1.30" is 1930. With slashes
// the day is read first, so "01/02/2024" is 1 February, and the month comes first only when the
// other order names no day, as in "02/29/2024".
INSTANTIATE_TEST_SUITE_P(
    Forms, DateTextTest,
    testing::Values(
        DateCase{"2024-02-29", {{2024, 2, 29}, {}}}, DateCase{"2024/2/9", {{2024, 2, 9}, {}}},
        DateCase{"20240229", {{2024, 2, 29}, {}}},
        DateCase{"2024-02-29T10:15:30.25", {{2024, 2, 29}, {10, 15, 30, 250000}}},
        DateCase{"20240229T10:15", {{2024, 2, 29}, {10, 15, 0, 0}}},
        DateCase{"01.02.24", {{2024, 2, 1}, {}}}, DateCase{"31.12.99", {{1999, 12, 31}, {}}},
        DateCase{"1.1.29", {{2029, 1, 1}, {}}},
        DateCase{"1.1.30 23:59:59", {{1930, 1, 1}, {23, 59, 59, 0}}},
        DateCase{"05.12.2026", {{2026, 12, 5}, {}}}, DateCase{"01/02/2024", {{2024, 2, 1}, {}}},
        DateCase{"02/29/2024", {{2024, 2, 29}, {}}},
        DateCase{"12/31/99 08:00", {{1999, 12, 31}, {8, 0, 0, 0}}},
        DateCase{"29-Feb-2024", {{2024, 2, 29}, {}}}, DateCase{"3-DEC-98", {{1998, 12, 3}, {}}},
        DateCase{"29-фев-2024", {{2024, 2, 29}, {}}}, DateCase{"1-МАЯ-2025", {{2025, 5, 1}, {}}},
        DateCase{"7-Ноя-2001", {{2001, 11, 7}, {}}}));

class BadDateTextTest : public testing::TestWithParam<const char*> {};

TEST_P(BadDateTextTest, IsAnErrorQuotingTheText) {
    try {
        (void)Variant(GetParam()).AsTimestamp();
        // FAIL records the failure and returns without throwing, so the handler below does not see
        // it.
        FAIL() << "no error for " << GetParam();
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(),
                  "'" + std::string(GetParam()) + "' is not a valid date and time");
    }
}

// "31/31/2024" names no day in either order, "20230229" has the right form but 2023 is no leap
// year, and "1.2.123" has a year of three digits.
INSTANTIATE_TEST_SUITE_P(Texts, BadDateTextTest,
                         testing::Values("30.02.2024", "29.02.2023", "13/13/2024", "31/31/2024",
                                         "20230229", "30-Feb-2024", "29-Fbr-2024", "1.2.123",
                                         "2024-02-29T25:00", "2024-02-29Z", "24.02", "0000-01-01",
                                         "2024-02-29 10:15x", ""));

}  // namespace
}  // namespace quorvane
