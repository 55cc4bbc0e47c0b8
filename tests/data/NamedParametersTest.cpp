/*
 * Checks the parser that turns named placeholders such as :ID into ? and reports their names and
 * the offsets of the marks it put in. A table of statements runs through one test that compares
 * text and names, then looks up the offsets in the new text. A separate test pins an exact offset
 * in a statement with question marks of its own.
 */
#include "data/NamedParameters.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorvane {
namespace {

// Names are listed in order of appearance with repeats kept: two uses of :A give A twice, one
// entry per mark.
struct Case {
    const char* sql;
    const char* positional;
    std::vector<std::string> names;
};

class NamedParametersTest : public ::testing::TestWithParam<Case> {};

TEST_P(NamedParametersTest, FindsPlaceholdersOutsideLiteralsAndComments) {
    const Case& c = GetParam();
    const ParsedStatement parsed = ParseNamedParameters(c.sql);
    EXPECT_EQ(parsed.Positional, c.positional);
    EXPECT_EQ(parsed.Names, c.names);
    // Each placeholder's marker is a ? of the positional text, in the order of the names.
    ASSERT_EQ(parsed.Markers.size(), parsed.Names.size());
    EXPECT_TRUE(std::ranges::is_sorted(parsed.Markers));
    for (const std::size_t marker : parsed.Markers) {
        // at() throws for an offset past the end, so a wrong marker fails the test and never reads
        // outside the text.
        EXPECT_EQ(parsed.Positional.at(marker), '?');
    }
}

TEST(NamedParametersMarkers, AQuestionMarkOfTheTextIsNoMarker) {
    const ParsedStatement parsed = ParseNamedParameters("SELECT '?', :A FROM t /* ? */");
    EXPECT_EQ(parsed.Positional, "SELECT '?', ? FROM t /* ? */");
    // Counting from 0, the quoted question mark is at 8 and the placeholder's at 12; the one in
    // the comment follows later. Only 12 is reported.
    EXPECT_EQ(parsed.Markers, std::vector<std::size_t>{12});
}

// An unclosed quote hides the rest of the statement, but an unclosed bracket does not: :U is still
// found. A double colon is a cast, and a colon without a name stays as text.
INSTANTIATE_TEST_SUITE_P(
    Table, NamedParametersTest,
    ::testing::Values(
        Case{"INSERT INTO t VALUES (:ID, :NAME)", "INSERT INTO t VALUES (?, ?)", {"ID", "NAME"}},
        Case{"UPDATE t SET a=:A WHERE a<>:A", "UPDATE t SET a=? WHERE a<>?", {"A", "A"}},
        Case{
            "SELECT ':X', \":Y\" FROM t WHERE z=:Z", "SELECT ':X', \":Y\" FROM t WHERE z=?", {"Z"}},
        Case{"SELECT 'it''s :not' || :P", "SELECT 'it''s :not' || ?", {"P"}},
        Case{"SELECT 1 -- :C\n, :D", "SELECT 1 -- :C\n, ?", {"D"}},
        Case{"SELECT /* :C */ :E", "SELECT /* :C */ ?", {"E"}},
        Case{"SELECT x::int, :F", "SELECT x::int, ?", {"F"}},
        Case{"SELECT :\"My Name\"", "SELECT ?", {"My Name"}},
        Case{"SELECT ':unterminated", "SELECT ':unterminated", {}},
        Case{"SELECT a :", "SELECT a :", {}},
        Case{"VALUES(:a1,:_b$)", "VALUES(?,?)", {"a1", "_b$"}},
        // A sheet range and date literals of the file-database dialect hold no parameter.
        Case{"SELECT * FROM [arts$A5:F15] WHERE x=:X",
             "SELECT * FROM [arts$A5:F15] WHERE x=?",
             {"X"}},
        Case{"SELECT 1 WHERE d=#11/16/1994 10:30:00# OR e=:E",
             "SELECT 1 WHERE d=#11/16/1994 10:30:00# OR e=?",
             {"E"}},
        // Where '#' is an operator (PostgreSQL's XOR), parameters beside it are still found.
        Case{"SELECT a # :P # b, 1#2", "SELECT a # ? # b, 1#2", {"P"}},
        Case{"SELECT :A#:B", "SELECT ?#?", {"A", "B"}},
        Case{"SELECT [unclosed :U", "SELECT [unclosed ?", {"U"}},
        // PostgreSQL's arrays and slices keep their parameters.
        Case{"SELECT ARRAY[:A, :B], a[:I], a[1:N]",
             "SELECT ARRAY[?, ?], a[?], a[1?]",
             {"A", "B", "I", "N"}}));

}  // namespace
}  // namespace quorvane
