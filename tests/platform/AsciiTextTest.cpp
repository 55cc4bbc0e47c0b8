#include "platform/AsciiText.h"

#include <gtest/gtest.h>

namespace quorvane::platform {
namespace {

// Only ASCII letters change case: the bytes of Cyrillic, accented and CJK letters stay as they
// are, so a UTF-8 text never turns into invalid bytes.
TEST(AsciiTextTest, ChangesTheCaseOfAsciiLettersOnly) {
    struct Case {
        std::string Text;
        std::string Lower;
        std::string Upper;
    };
    const Case cases[] = {
        {"", "", ""},
        {"Provider=SQLite3;", "provider=sqlite3;", "PROVIDER=SQLITE3;"},
        {"Привет ÄÖ Été 東京", "Привет ÄÖ Été 東京", "Привет ÄÖ ÉTé 東京"},
        {"Mixed Ёж x", "mixed Ёж x", "MIXED Ёж X"},
        {"@[`{", "@[`{", "@[`{"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(AsciiLower(c.Text), c.Lower);
        EXPECT_EQ(AsciiUpper(c.Text), c.Upper);
    }
}

TEST(AsciiTextTest, ComparesIgnoringAsciiCaseButNotOtherLetters) {
    struct Case {
        std::string A;
        std::string B;
        bool Equal;
        bool Starts;  // A starts with B
    };
    const Case cases[] = {
        {"", "", true, true},
        {"abc", "", false, true},
        {"", "a", false, false},
        {"Source_Path", "SOURCE_PATH", true, true},
        {"Source_PathX", "source_path", false, true},
        {"Ab", "abc", false, false},
        {"Имя", "ИМЯ", false, false},
        {"Имя", "Имя", true, true},
        {"é", "É", false, false},
        {"[", "{", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.A + " / " + c.B);
        EXPECT_EQ(EqualsIgnoringCase(c.A, c.B), c.Equal);
        EXPECT_EQ(StartsWithIgnoringCase(c.A, c.B), c.Starts);
    }
}

TEST(AsciiTextTest, TrimsEachSetOfBlanksFromBothEnds) {
    struct Case {
        std::string Text;
        std::string Blanks;
        std::string SpacesAndTabs;
        std::string Controls;
    };
    const Case cases[] = {
        {"", "", "", ""},
        {" \t \t ", "", "", ""},
        {"\r\n \t", "", "\r\n", ""},
        {" \x01 a b \x1F", "\x01 a b \x1F", "\x01 a b \x1F", "a b"},
        {"\t key = value \r\n", "key = value", "key = value \r\n", "key = value"},
        {"\xC2\xA0ё\xC2\xA0", "\xC2\xA0ё\xC2\xA0", "\xC2\xA0ё\xC2\xA0", "\xC2\xA0ё\xC2\xA0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(TrimBlanks(c.Text), c.Blanks);
        EXPECT_EQ(TrimSpacesAndTabs(c.Text), c.SpacesAndTabs);
        EXPECT_EQ(TrimControls(c.Text), c.Controls);
    }
}

}  // namespace
}  // namespace quorvane::platform
