#include "config/NumberedLines.h"

#include <gtest/gtest.h>

namespace quorvane::config {
namespace {

struct NumberedCase {
    std::vector<IniKeyValue> Lines;
    std::vector<std::string> Collected;
};

class NumberedLinesTest : public testing::TestWithParam<NumberedCase> {};

TEST_P(NumberedLinesTest, CollectsUpToTheFirstMissingNumber) {
    EXPECT_EQ(CollectNumberedLines(GetParam().Lines, "SourceSQL"), GetParam().Collected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberedLinesTest,
    testing::Values(NumberedCase{{{"SourceSQL2", "b"}, {"SourceSQL1", "a"}, {"SourceSQL4", "d"}},
                                 {"a", "b"}},
                    NumberedCase{{{"SourceSQL01", "x"}}, {}},
                    NumberedCase{{{"sourcesql1", "lower"}}, {"lower"}},
                    NumberedCase{{{"SourceSQL1", ""}, {"SourceSQL2", "x"}}, {"", "x"}},
                    NumberedCase{{{"SourceSQL1", "first"}, {"SOURCESQL1", "second"}}, {"first"}},
                    NumberedCase{{{"TargetSQL1", "t"}}, {}}, NumberedCase{{}, {}}));

}  // namespace
}  // namespace quorvane::config
