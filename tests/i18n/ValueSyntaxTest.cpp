#include "i18n/ValueSyntax.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

struct ValueCase {
    const char* Written;
    const char* Read;
};

class UnescapeValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(UnescapeValueTest, ReadsTheValueSyntax) {
    EXPECT_EQ(UnescapeValue(GetParam().Written), GetParam().Read);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnescapeValueTest,
    testing::Values(ValueCase{R"("  two blanks  ")", "  two blanks  "},
                    ValueCase{R"(one\ntwo)", "one\r\ntwo"},
                    ValueCase{R"(one\\ntwo)", "one\\\r\ntwo"},
                    ValueCase{R"(one\Ntwo)", R"(one\Ntwo)"},
                    ValueCase{R"(one\Ttwo)", R"(one\Ttwo)"}, ValueCase{R"(a\tb)", "a\tb"},
                    ValueCase{R"("")", ""}, ValueCase{R"(")", ""},
                    ValueCase{R"("inner "quotes" stay")", R"(inner "quotes" stay)"},
                    ValueCase{R"("only at the start)", R"("only at the start)"},
                    ValueCase{R"(back\)", R"(back\)"}, ValueCase{"", ""}));

TEST(UnquoteValueTest, RemovesOnlyTheQuotes) {
    EXPECT_EQ(UnquoteValue(R"("a\nb")"), R"(a\nb)");
}

}  // namespace
}  // namespace quorvane
