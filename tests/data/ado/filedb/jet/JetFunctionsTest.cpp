// Every function and operator of the dialect: arguments in, the value the dialect documents
// out (or its error), run as the provider runs them: translated, on a SQLite connection with the
// dialect's functions registered.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ado/filedb/jet/JetFunctions.h"
#include "data/ado/filedb/jet/JetTranslator.h"

namespace quorvane::ado::filedb::test {
namespace {

// Evaluates lists of expressions on an in-memory SQLite database and compares the resulting row,
// as text, with the expected strings. Each test opens its own connection, whose constructor
// registers the dialect's functions before Values prepares a SELECT, steps it once and reads its
// columns. The list is translated from the dialect by default; the column conversion suite turns
// that off and calls the registered functions by their SQLite names. An SQLite error comes back as
// a single string rather than an exception, so error cases go through the same comparison as
// values.
class DialectConnection {
  public:
    DialectConnection() {
        sqlite3_open(":memory:", &db_);
        // SQLite keeps registered functions per connection, so this has to happen for each new
        // one, before a statement that uses them is prepared.
        RegisterJetFunctions(db_);
    }
    // sqlite3_close refuses to close a connection that still has open statements; Values finalizes
    // its statement before it returns, so none is left here.
    ~DialectConnection() { sqlite3_close(db_); }
    // A copy would share the handle, and both destructors would close it.
    DialectConnection(const DialectConnection&) = delete;
    DialectConnection& operator=(const DialectConnection&) = delete;

    // The values of the one row of "SELECT <values>", each as SQLite writes it ("NULL" for
    // null), or the error message alone.
    // translate: as a statement of the dialect, else as SQLite's own.
    std::vector<std::string> Values(const std::string& values, bool translate = true) {
        const std::string sql =
            translate ? TranslateJetStatement("SELECT " + values) : "SELECT " + values;
        sqlite3_stmt* raw = nullptr;
        // Syntax errors and unknown functions surface here. SQLite leaves raw null on failure, so
        // there is nothing to finalize on this return.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
            return {sqlite3_errmsg(db_)};
        }
        // Owns the statement from here on, so both returns below finalize it. The return value is
        // built before the owner is destroyed, so the error message is copied while the statement
        // still exists.
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw,
                                                                              sqlite3_finalize);
        // The functions run during the step, so their own errors, such as the type mismatch of
        // CDbl, appear here and not at the prepare. A SELECT without FROM gives one row, so one
        // step is enough.
        if (sqlite3_step(raw) != SQLITE_ROW) {
            return {sqlite3_errmsg(db_)};
        }
        std::vector<std::string> out;
        for (int i = 0; i < sqlite3_column_count(raw); ++i) {
            // A null pointer means SQL NULL, while empty text gives an empty string; Mid('abc', 5)
            // and Len(Null) rely on the difference. The buffer belongs to SQLite and goes away
            // with the statement, so the text is copied into out.
            const auto* text = sqlite3_column_text(raw, i);
            out.push_back(text != nullptr ? reinterpret_cast<const char*>(text) : "NULL");
        }
        return out;
    }

  private:
    sqlite3* db_ = nullptr;
};

struct CallCase {
    // Ends the test's name, so googletest needs it unique within its suite and made of letters,
    // digits and underscores only.
    const char* Name;
    std::string Values;  // the select list
    // One string for each column in order, or the error message alone.
    std::vector<std::string> Expected;
};

class JetCall : public testing::TestWithParam<CallCase> {};

TEST_P(JetCall, GivesTheDocumentedValue) {
    DialectConnection db;
    EXPECT_EQ(db.Values(GetParam().Values), GetParam().Expected) << GetParam().Values;
}

// Positions count from 1. InStr ignores case by default and finds the small p at 3; a last
// argument of 0 compares exactly and finds the capital at 9. Replace with a start of 3 returns
// only the text from there, so alphabet gives phAbet. A Left longer than the text gives the whole
// text.
INSTANTIATE_TEST_SUITE_P(
    Text, JetCall,
    testing::Values(
        CallCase{"Mid",
                 "Mid('Mid Function Demo', 5, 8), Mid('Mid Function Demo', 14), Mid('abc', 5)",
                 {"Function", "Demo", ""}},
        CallCase{"LeftRightLen",
                 "Left('Hello World', 5), Right('Hello World', 5), Len('Hello'), "
                 "Left('ab', 9), Len(Null)",
                 {"Hello", "World", "5", "ab", "NULL"}},
        CallCase{"InStr",
                 "InStr('XXpXXpXXPXXP', 'P'), InStr(4, 'XXpXXpXXPXXP', 'p'), "
                 "InStr(1, 'XXpXXpXXPXXP', 'P', 0), InStr('abc', 'z')",
                 {"3", "6", "9", "0"}},
        CallCase{"Case",
                 "UCase('Hello World'), LCase('Hello World'), LCase('ÄБВ')",
                 {"HELLO WORLD", "hello world", "äбв"}},
        CallCase{"Trims",
                 "Trim('  <-Trim->  '), LTrim('  <-Trim->  '), RTrim('  <-Trim->  ')",
                 {"<-Trim->", "<-Trim->  ", "  <-Trim->"}},
        CallCase{"Replace",
                 "Replace('alphabet', 'a', 'A'), Replace('alphabet', 'a', 'A', 3), "
                 "Replace('alphabet', 'a', 'A', 1, 1)",
                 {"AlphAbet", "phAbet", "Alphabet"}},
        CallCase{"SpaceAndString",
                 "'[' & Space(3) & ']', String(3, '*'), String(2, 65)",
                 {"[   ]", "***", "AA"}}),
    [](const auto& param) { return std::string(param.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    Conversions, JetCall,
    testing::Values(
        CallCase{"Val",
                 "Val('2457'), Val(' 2 45 7'), Val('24 and 57'), Val('&H1F'), Val('&O17')",
                 {"2457", "2457", "24", "31", "15"}},
        CallCase{
            "StrAndCStr", "Str(459), Str(-459.65), CStr(437.324)", {" 459", "-459.65", "437.324"}},
        CallCase{"CIntAndCLngRoundHalfToEven",
                 "CInt(2345.5027), CInt(0.5), CInt(1.5), CLng(25427.45), CLng(25427.55)",
                 {"2346", "0", "2", "25427", "25428"}},
        CallCase{"CDbl",
                 "CDbl('1.5'), CDbl(234.456784), CDbl(2), CDbl(' 7 ')",
                 {"1.5", "234.456784", "2.0", "7.0"}},
        CallCase{"CDblOfNoNumber", "CDbl('x')", {"CDbl: Type mismatch: 'x' is not a number"}},
        CallCase{"CCurCDateCBool",
                 "CCur(543.214588), CDate('16.11.1994'), CBool(5), CBool(0)",
                 {"543.2146", "1994-11-16", "1", "0"}}),
    [](const auto& param) { return std::string(param.param.Name); });

// February 12, 1969 was a Wednesday: day 4 counted from Sunday, day 3 when the second argument
// starts the week on Monday. Adding a month to January 31 stops at February 28. Parts out of range
// carry over: DateSerial(1980, 6, 0) is the day before June 1, and 6 hours less 15 minutes is
// 05:45:00. Values at midnight are written without a time, hence the two lengths accepted for
// Now().
INSTANTIATE_TEST_SUITE_P(
    Dates, JetCall,
    testing::Values(
        CallCase{"YearMonthDayWeekday",
                 "Year(#2/12/1969#), Month(#2/12/1969#), Day(#2/12/1969#), Weekday(#2/12/1969#), "
                 "Weekday(#2/12/1969#, 2)",
                 {"1969", "2", "12", "4", "3"}},
        CallCase{"HourMinuteSecond",
                 "Hour(#4:35:17 PM#), Minute(#4:35:17 PM#), Second(#4:35:17 PM#), "
                 "Hour('1994-11-16 08:05:09'), Second(#1994-11-16#)",
                 {"16", "35", "17", "8", "0"}},
        CallCase{"DateAddDiffPart",
                 "DateAdd('m', 1, #31-Jan-95#), DateAdd('h', 3, #1/1/2024 22:00#), "
                 "DateDiff('d', #1/1/2024#, #3/1/2024#), DatePart('q', #5/5/2024#)",
                 {"1995-02-28", "2024-01-02 01:00:00", "60", "2"}},
        CallCase{"DateSerial",
                 "DateSerial(1969, 2, 12), DateSerial(1990 - 10, 8 - 2, 1 - 1)",
                 {"1969-02-12", "1980-05-31"}},
        CallCase{"TimeSerial",
                 "TimeSerial(16, 35, 17), TimeSerial(12 - 6, -15, 0), TimeSerial(0, 90, 0)",
                 {"16:35:17", "05:45:00", "01:30:00"}},
        CallCase{"DateValueAndTimeValue",
                 "DateValue('2/12/1969 4:35 PM'), DateValue(#1994-11-16 10:30#), "
                 "TimeValue('4:35:17 PM'), TimeValue(#1994-11-16 10:30#)",
                 {"1969-02-12", "1994-11-16", "16:35:17", "10:30:00"}},
        // The clock's functions: their forms, and today as the day of now (or the day before,
        // when midnight passes between the two calls).
        CallCase{"NowDateTime",
                 "Len(Now()) IN (10, 19), Date() LIKE '####-##-##', Time() LIKE '##:##:##' OR "
                 "Time() = '00:00:00', DateDiff('d', Date(), Now()) IN (0, 1), "
                 "DateValue(Now()) >= Date()",
                 {"1", "1", "1", "1", "1"}}),
    [](const auto& param) { return std::string(param.param.Name); });

// Int goes down, -99.8 to -100, while Fix cuts towards zero to -99. The & operator takes Null as
// empty text, but + passes Null on. Adding 1 to a date gives the next day, still as a date.
INSTANTIATE_TEST_SUITE_P(
    Numbers, JetCall,
    testing::Values(
        CallCase{"AbsIntFix",
                 "Abs(-50.3), Int(99.8), Int(-99.8), Fix(-99.8)",
                 {"50.3", "99", "-100", "-99"}},
        CallCase{"RoundHalfToEven",
                 "Round(2.5), Round(3.5), Round(1.2345, 2), Round(-2.5)",
                 {"2", "4", "1.23", "-2"}},
        CallCase{"SgnSqr",
                 "Sgn(12), Sgn(-2.4), Sgn(0), Sqr(4), Sqr(23)",
                 {"1", "-1", "0", "2", "4.79583152331272"}},
        CallCase{"SqrOfANegative", "Sqr(-1)", {"Sqr: Invalid procedure call or argument"}},
        CallCase{"Operators",
                 "'a' & Null & 1, 1 + Null, 'ab' + 'cd', #1/31/2024# + 1, 10 / 4, 10 \\ 4, "
                 "10 Mod 4, 2 ^ 3",
                 {"a1", "NULL", "abcd", "2024-02-01", "2.5", "2", "2", "8"}},
        CallCase{"DivisionByZero", "10 \\ 0", {"\\: Division by zero"}},
        CallCase{"NullGivesNull",
                 "Mid(Null, 1), Year(Null), Abs(Null), Nz(Null, 'n')",
                 {"NULL", "NULL", "NULL", "n"}}),
    [](const auto& param) { return std::string(param.param.Name); });

// The conversions the translation puts around a column used in an expression, called as the
// translated statement calls them.
class JetColumnConversion : public testing::TestWithParam<CallCase> {};

TEST_P(JetColumnConversion, GivesTheColumnsValueOrNull) {
    DialectConnection db;
    // The false skips the translation, which refuses jet_num as a function name in a statement of
    // the dialect.
    EXPECT_EQ(db.Values(GetParam().Values, false), GetParam().Expected) << GetParam().Values;
}

// Unlike CDbl, a conversion gives NULL for text it cannot read, so a stray N/A in a column does
// not stop the query. Whole digits give an integer and text with a point or exponent a real. A
// midnight time is dropped, so both spellings of one day become the same text. The number 2 is a
// day count and gives 1900-01-01.
INSTANTIATE_TEST_SUITE_P(
    Cases, JetColumnConversion,
    testing::Values(CallCase{"Numbers",
                             "jet_num('10.00'), jet_num(' 7'), jet_num('0042'), jet_num('1e3'), "
                             "jet_num('N/A'), jet_num(''), jet_num(2.5), typeof(jet_num('12'))",
                             {"10.0", "7", "42", "1000.0", "NULL", "NULL", "2.5", "integer"}},
                    CallCase{
                        "Dates",
                        "jet_datetime('1994-11-16'), jet_datetime('1994-11-16 00:00:00'), "
                        "jet_datetime('16.11.1994 10:30'), jet_datetime('N/A'), jet_datetime(2)",
                        {"1994-11-16", "1994-11-16", "1994-11-16 10:30:00", "NULL", "1900-01-01"}}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace quorvane::ado::filedb::test
