#include "config/IniText.h"

#include <gtest/gtest.h>

namespace quorvane::config {
namespace {

struct IntegerCase {
    const char* Text;
    std::optional<int> Value;
};

class ParseIniIntegerTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIniIntegerTest, ReadsDecimalAndHexadecimal) {
    EXPECT_EQ(ParseIniInteger(GetParam().Text), GetParam().Value) << GetParam().Text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseIniIntegerTest,
    testing::Values(IntegerCase{"1000", 1000}, IntegerCase{"0x10", 16}, IntegerCase{"0X10", 16},
                    IntegerCase{"$1f", 31}, IntegerCase{"-12", -12}, IntegerCase{"+7", 7},
                    IntegerCase{"2147483647", 2147483647},
                    IntegerCase{"-2147483648", -2147483647 - 1},
                    IntegerCase{"2147483648", std::nullopt}, IntegerCase{"$FFFFFFFF", -1},
                    IntegerCase{"$100000000", std::nullopt}, IntegerCase{"", std::nullopt},
                    IntegerCase{"True", std::nullopt}, IntegerCase{"0x", std::nullopt},
                    IntegerCase{"$", std::nullopt}, IntegerCase{"1 ", std::nullopt},
                    IntegerCase{"-", std::nullopt},
                    IntegerCase{"99999999999999999999", std::nullopt}));

TEST(IniTextTest, NamesCompareWithoutLetterCaseInLatinAndCyrillic) {
    EXPECT_TRUE(SameName("SourceSQL1", "sourcesql1"));
    EXPECT_TRUE(SameName("Секция Ёлка", "сЕКЦИЯ ёЛКА"));
    EXPECT_TRUE(SameName("ЂЉЊ", "ђљњ"));
    EXPECT_FALSE(SameName("Section1", "Section 1"));
    EXPECT_EQ(FoldCase("AbЯя"), "abяя");
}

TEST(IniTextTest, SplitsLinesAtCrLfLfAndCr) {
    const std::vector<std::string_view> expected = {"a", "b", "", "c", "d"};
    EXPECT_EQ(SplitLines("a\r\nb\n\nc\rd"), expected);
    EXPECT_EQ(SplitLines("a\r\n").size(), 1u);
    EXPECT_TRUE(SplitLines("").empty());
}

}  // namespace
}  // namespace quorvane::config
