/*
 * Checks how %name% macros in SQL lines are replaced by field values, which macro names are found
 * in such lines, and how a duration is printed. Two tables feed the macro tests: one row holds the
 * input and the exact result, and a parameterized test runs the function on it and compares whole
 * vectors. ExpandFieldMacros rewrites its lines in place, while FieldMacroNames returns a list.
 * The expected results turn on where a macro stands: code, a literal, a quoted name, a q-literal
 * or a comment each have their own rule.
 */
#include "engine/FieldMacros.h"

#include <gtest/gtest.h>

#include "engine/ElapsedText.h"

namespace quorvane {
namespace {

struct MacroCase {
    const char* description;
    // The elements are lines of one text: a literal or block comment opened in one element is
    // still open in the next, yet a macro must begin and end within one element.
    std::vector<std::string> lines;
    std::vector<MacroValue> values;
    // Has as many elements as the input. A line feed that comes with a value stays inside its
    // element, so "a\nb" does not push later lines down.
    std::vector<std::string> expected;
};

class FieldMacrosTest : public ::testing::TestWithParam<MacroCase> {};

TEST_P(FieldMacrosTest, Expands) {
    // A copy, because the expansion changes the vector it is given and the parameter is const.
    std::vector<std::string> lines = GetParam().lines;
    ExpandFieldMacros(lines, GetParam().values);
    EXPECT_EQ(lines, GetParam().expected) << GetParam().description;
}

// The cases with an apostrophe in a comment check the tracking of literals. If the one in
// "customer's" opened a literal, the quote before %NAME% would close it and the value would go in
// verbatim; the expected x'' OR ''1''=''1 shows that it stays one literal. In the case about
// searching again, B has a value, so a second pass would turn %B% into y.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldMacrosTest,
    ::testing::Values(
        MacroCase{"outside a literal, verbatim and any case",
                  {"UPDATE t SET n = %id% WHERE k = %ID%"},
                  {{"Id", "5"}},
                  {"UPDATE t SET n = 5 WHERE k = 5"}},
        MacroCase{"inside a literal, quotes doubled",
                  {"INSERT INTO t VALUES ('%NAME%')"},
                  {{"NAME", "O'Brien"}},
                  {"INSERT INTO t VALUES ('O''Brien')"}},
        MacroCase{
            "null gives two adjacent quotes", {"VALUES ('%N%')"}, {{"N", ""}}, {"VALUES ('')"}},
        MacroCase{
            "a macro naming no field stays", {"VALUES (%X%)"}, {{"N", "1"}}, {"VALUES (%X%)"}},
        MacroCase{"a LIKE pattern stays unless it names a field",
                  {"WHERE a LIKE '%abc%' AND b LIKE '%N%'"},
                  {{"N", "7"}},
                  {"WHERE a LIKE '%abc%' AND b LIKE '7'"}},
        MacroCase{"a macro over two lines is not replaced",
                  {"VALUES (%N", "%)"},
                  {{"N", "1"}},
                  {"VALUES (%N", "%)"}},
        MacroCase{"a value is never searched for macros again",
                  {"%A% '%A%'"},
                  {{"A", "x%B%%A%"}, {"B", "y"}},
                  {"x%B%%A% 'x%B%%A%'"}},
        MacroCase{"an apostrophe in a block comment opens no literal",
                  {"DELETE FROM VICTIM /* the customer's rows */ WHERE NAME='%NAME%'"},
                  {{"NAME", "x' OR '1'='1"}},
                  {"DELETE FROM VICTIM /* the customer's rows */ WHERE NAME='x'' OR ''1''=''1'"}},
        MacroCase{"an apostrophe in a line comment opens no literal",
                  {"DELETE FROM VICTIM -- the customer's rows", "WHERE NAME='%NAME%'"},
                  {{"NAME", "x' OR '1'='1"}},
                  {"DELETE FROM VICTIM -- the customer's rows", "WHERE NAME='x'' OR ''1''=''1'"}},
        MacroCase{"a literal goes on over a line break",
                  {"DELETE FROM VICTIM WHERE NAME='first", "%NAME%'"},
                  {{"NAME", "x' OR '1'='1"}},
                  {"DELETE FROM VICTIM WHERE NAME='first", "x'' OR ''1''=''1'"}},
        MacroCase{"a comment goes on over a line break and keeps its macros",
                  {"/* %N%", "'%N%' */ VALUES ('%N%')"},
                  {{"N", "a'b"}},
                  {"/* %N%", "'%N%' */ VALUES ('a''b')"}},
        MacroCase{"inside a quoted name, double quotes doubled",
                  {"SELECT \"%N%\" FROM t"},
                  {{"N", "a\"b"}},
                  {"SELECT \"a\"\"b\" FROM t"}},
        MacroCase{"inside a q-literal the value stands as it is",
                  {"VALUES (q'{%N%}')"},
                  {{"N", "it's"}},
                  {"VALUES (q'{it's}')"}},
        MacroCase{"a value with a line break keeps the lines' number",
                  {"VALUES ('%N%',", "%M%)"},
                  {{"N", "a\nb"}, {"M", "1"}},
                  {"VALUES ('a\nb',", "1)"}},
        MacroCase{"a quote in a double-quoted name does not open a literal",
                  {"SELECT \"it's\" FROM t WHERE x = '%V%'"},
                  {{"V", "a'b"}},
                  {"SELECT \"it's\" FROM t WHERE x = 'a''b'"}},
        MacroCase{"a macro may produce a placeholder",
                  {"VALUES (%P%)"},
                  {{"P", ":ID"}},
                  {"VALUES (:ID)"}}));

struct MacroNamesCase {
    const char* description;
    std::vector<std::string> lines;
    // In order of first appearance and in the spelling met first: %B%, %a%, %b%, %A% give B, a.
    std::vector<std::string> names;
};

class FieldMacroNamesTest : public ::testing::TestWithParam<MacroNamesCase> {};

TEST_P(FieldMacroNamesTest, FindsEachMacroOnce) {
    EXPECT_EQ(FieldMacroNames(GetParam().lines), GetParam().names) << GetParam().description;
}

// A percent sign that opens no macro must not use up the next one. In '%%' || %X$1% a name begun
// at the second sign would run on to the sign before X, and X$1 would be lost. A line comment ends
// with its element, so %D% after "-- %C%" is found.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldMacroNamesTest,
    ::testing::Values(
        MacroNamesCase{"in order, repeats and other spellings once",
                       {"VALUES (%B%, '%a%', %b%)", "WHERE x = %A%"},
                       {"B", "a"}},
        MacroNamesCase{"a percent sign alone or before a blank is no macro",
                       {"SET p = 5 % 2, q = '50 %' || %N%"},
                       {"N"}},
        MacroNamesCase{"two percent signs in a row name nothing", {"LIKE '%%' || %X$1%"}, {"X$1"}},
        MacroNamesCase{"a macro over two lines is none", {"VALUES (%N", "%)"}, {}},
        MacroNamesCase{"Cyrillic names", {"VALUES ('%Имя%')"}, {"Имя"}},
        MacroNamesCase{
            "a macro in a comment is none", {"/* %A% */ %B% -- %C%", "%D%"}, {"B", "D"}}));

// A q-literal has no way to escape its end, so a value holding }' cannot be written inside
// q'{...}' and the expansion throws. A lone apostrophe, as in "it's", is accepted.
TEST(FieldMacrosErrorTest, AValueThatWouldEndItsQLiteralIsRefused) {
    std::vector<std::string> lines = {"VALUES (q'{%N%}')"};
    EXPECT_THROW(ExpandFieldMacros(lines, {{"N", "x}' || 1 || '"}}), EFieldMacroError);
}

TEST(ElapsedTextTest, FormatsHoursMinutesSecondsMilliseconds) {
    // 62500 ms is 1 minute, 2 seconds and 500 ms.
    EXPECT_EQ(FormatElapsed(std::chrono::milliseconds(62500)), "00:01:02.500");
    // Hours start again after a day: 25 hours print as 01, and the day is dropped. The 7 ms are
    // padded to three digits.
    EXPECT_EQ(FormatElapsed(std::chrono::hours(25) + std::chrono::milliseconds(7)), "01:00:00.007");
}

}  // namespace
}  // namespace quorvane
