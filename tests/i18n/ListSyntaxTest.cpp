#include "i18n/ListSyntax.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

struct ListCase {
    const char* name;
    const char16_t* value;
    QStringList items;
};

class ListSyntaxTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListSyntaxTest, SplitsIntoItems) {
    const ListCase& c = GetParam();
    EXPECT_EQ(SplitList(QString::fromUtf16(c.value)), c.items);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListSyntaxTest,
    ::testing::Values(
        ListCase{"Empty", u"", {}}, ListCase{"OnlyBlanks", u"  \t ", {}},
        ListCase{"One", u"Name", {"Name"}},
        ListCase{"BlankSeparates", u"Source path", {"Source", "path"}},
        ListCase{"CommaSeparates", u"a,b,c", {"a", "b", "c"}},
        ListCase{"BlanksAroundComma", u"  a ,  b  ", {"a", "b"}},
        ListCase{
            "QuotedPhrases", u"\"Source path\",\"Target path\"", {"Source path", "Target path"}},
        ListCase{"DoubledQuoteInside", u"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        ListCase{"TrailingCommaAddsEmpty", u"a,b,", {"a", "b", ""}},
        ListCase{"TrailingCommaThenBlankAddsNothing", u"a, ", {"a"}},
        ListCase{"TwoCommasGiveEmptyItem", u"a,,b", {"a", "", "b"}},
        ListCase{"LeadingComma", u",a", {"", "a"}},
        ListCase{"ControlCharactersSeparate", u"a\tb\r\nc", {"a", "b", "c"}},
        ListCase{"UnclosedQuoteRunsToEnd", u"\"open end, still", {"open end, still"}},
        ListCase{"TextAfterClosingQuoteIsNextItem", u"\"ab\"cd", {"ab", "cd"}},
        ListCase{"EmptyQuoted", u"\"\",x", {"", "x"}},
        ListCase{"Cyrillic", u"Имя, \"Состояние секций\"", {"Имя", "Состояние секций"}}),
    [](const ::testing::TestParamInfo<ListCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quorvane
