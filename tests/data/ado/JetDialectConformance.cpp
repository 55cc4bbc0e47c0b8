// The file-database dialect on every file-database source: a table of statements and the rows
// they give (or the error they raise), run on a small table of the source. A source that only
// reads (Access) runs them on a table of the connection's own, declared as its tables are.
#include <string>
#include <vector>

#include "ProviderConformance.h"
#include "data/Errors.h"
#include "data/ado/AdoQuery.h"

namespace quorvane::ado::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// A case checks either rows or an error. When Error is set, Expected is not looked at; when both
// are empty, the statement must give no rows.
struct DialectCase {
    std::string Sql;    // {t} stands for the table
    Rows Expected;      // each value as text, "<null>" for null
    std::string Error;  // when not empty: a part of the message the statement fails with
};

// The expected rows follow from the three rows the test inserts, so changing those means working
// these out again. Sum(amount) is 2.5 - 3.75 + 10 = 8.75, and Count(born) is 2 because row 3 has
// no date. LIKE ignores case: 'LIL*' finds rows 1 and 3, and '[!l]*' leaves only Alfki. In 'A?FK#'
// the # wants a digit, so Alfki does not match, while [?] means a literal question mark and finds
// row 3.
const std::vector<DialectCase>& Cases() {
    static const std::vector<DialectCase> cases = {
        {"SELECT name & '/' & id FROM {t} WHERE id = 1", {{"LILAS/1"}}, {}},
        {"SELECT name & Null, Null & Null FROM {t} WHERE id = 2", {{"Alfki", "<null>"}}, {}},
        {"SELECT id FROM {t} WHERE name LIKE 'LIL*' ORDER BY id", {{"1"}, {"3"}}, {}},
        {"SELECT id FROM {t} WHERE name = 'alfki' OR name > 'LIL' ORDER BY name",
         {{"2"}, {"3"}, {"1"}},
         {}},
        {"SELECT id FROM {t} WHERE name LIKE 'lil[?]x' OR name LIKE 'A?FK#'", {{"3"}}, {}},
        {"SELECT id FROM {t} WHERE name LIKE '[!l]*'", {{"2"}}, {}},
        {"SELECT TOP 2 id FROM {t} ORDER BY id DESC", {{"3"}, {"2"}}, {}},
        {"SELECT id FROM {t} WHERE born = #11/16/1994#", {{"1"}}, {}},
        {"SELECT id FROM {t} WHERE born < #1995-01-01# OR born > #2/1/1996 10:30#",
         {{"1"}, {"2"}},
         {}},
        {"SELECT Format(born, 'yyyy-mm-dd'), Format(born, 'dd mmm yyyy') FROM {t} WHERE id = 2",
         {{"1996-02-29", "29 Feb 1996"}},
         {}},
        {"SELECT Nz(born, 'none'), IsNull(born) FROM {t} WHERE id = 3", {{"none", "1"}}, {}},
        {"SELECT IIf(amount > 0, 'up', 'down') FROM {t} ORDER BY id",
         {{"up"}, {"down"}, {"up"}},
         {}},
        {"SELECT Switch(id = 1, 'one', id = 2, 'two') FROM {t} ORDER BY id",
         {{"one"}, {"two"}, {"<null>"}},
         {}},
        {"SELECT DISTINCTROW name FROM {t} WHERE id = 2", {{"Alfki"}}, {}},
        {"SELECT Year(born), Month(born), Day(born), Weekday(born) FROM {t} WHERE id = 1",
         {{"1994", "11", "16", "4"}},
         {}},
        {"SELECT DateAdd('m', 1, #1/31/2024#), DateAdd('d', -1, born), born + 1 FROM {t} "
         "WHERE id = 2",
         {{"2024-02-29", "1996-02-28", "1996-03-01"}},
         {}},
        {"SELECT DateDiff('d', #1/1/2024#, #3/1/2024#), DateDiff('yyyy', #12/31/2023#, "
         "#1/1/2024#), DatePart('q', #5/5/2024#), DateSerial(2024, 14, 0)",
         {{"60", "1", "2", "2025-01-31"}},
         {}},
        {"SELECT 7 \\ 2, 7 Mod 3, -7 Mod 3, 5 / 2, 2 ^ 10, -2 ^ 2",
         {{"3", "1", "-1", "2.5", "1024", "-4"}},
         {}},
        {"SELECT 9007199254740993 + 2, 9007199254740993 - 2, 9007199254740993 \\ 1, "
         "9007199254740993 Mod 10, 7.5 \\ 2, 6.5 Mod 4",
         {{"9007199254740995", "9007199254740991", "9007199254740993", "3", "4", "2"}},
         {}},
        {"SELECT CInt(2.5), CInt(3.5), CLng('12'), Round(0.125, 2), Int(-8.4), Fix(-8.4)",
         {{"2", "4", "12", "0.12", "-9", "-8"}},
         {}},
        {"SELECT Mid('abcdef', 2, 3), Left('abc', 2), Right('abc', 2), Len('абв'), "
         "InStr('Hello', 'L'), UCase('äb'), Trim('  x  ')",
         {{"bcd", "ab", "bc", "3", "3", "ÄB", "x"}},
         {}},
        {"SELECT Val('  12 34abc'), Str(5), CStr(1.5), True, False, \"quoted\" & 'x'",
         {{"1234", " 5", "1.5", "1", "0", "quotedx"}},
         {}},
        {"SELECT Format(1234.5, '#,##0.00'), Format(0.256, '0.0%'), "
         "Format(#11/16/1994 14:05:09#, 'dd.mm.yy hh:nn:ss')",
         {{"1,234.50", "25.6%", "16.11.94 14:05:09"}},
         {}},
        {"SELECT Replace('a-b-c', '-', '+'), Space(2) & String(3, 'z'), Sgn(-4), Sqr(16), Abs(-2)",
         {{"a+b+c", "  zzz", "-1", "4", "2"}},
         {}},
        {"SELECT DateDiff('ww', #1/6/2024#, #1/7/2024#), DateDiff('h', #1/1/2024 23:59#, "
         "#1/2/2024 0:01#), DatePart('ww', #1/7/2024#), DatePart('y', #2/1/2024#)",
         {{"1", "1", "2", "32"}},
         {}},
        {"SELECT Format(#11/16/1994 14:05#, 'Short Date'), Format(#11/16/1994 14:05#, "
         "'h:nn AM/PM'), Format(-1234.567, 'Standard'), Format(0, 'Yes/No'), "
         "Format(#11/16/1994#, 'dddd, mmmm d')",
         {{"11/16/1994", "2:05 PM", "-1,234.57", "No", "Wednesday, November 16"}},
         {}},
        {"SELECT CDate('16.11.1994'), CBool('True'), CBool(0), Val('&HFF'), Val('1.5e2x'), "
         "CCur(1.23456)",
         {{"1994-11-16", "1", "0", "255", "150", "1.2346"}},
         {}},
        {"SELECT 'a1b' LIKE 'a#b', 'a%b' LIKE 'a[%]b', 'aXb' LIKE 'a[%]b', 'B' LIKE '[a-c]'",
         {{"1", "1", "0", "1"}},
         {}},
        {"SELECT InStr(1, 'Hello', 'L', 0), InStr(3, 'Hello', 'l'), "
         "Replace('aXbXc', 'x', '-', 3, -1, 1), #10:30#, #1994-11-16 10:30:15#",
         {{"0", "3", "b-c", "10:30:00", "1994-11-16 10:30:15"}},
         {}},
        // A numeric column's values are numbers, a date column's dates, in every expression.
        {"SELECT id FROM {t} WHERE amount > 2 ORDER BY amount DESC", {{"3"}, {"1"}}, {}},
        {"SELECT Max(amount), Min(amount), Sum(amount), Count(born) FROM {t}",
         {{"10", "-3.75", "8.75", "2"}},
         {}},
        {"SELECT amount AS a, id FROM {t} ORDER BY a",
         {{"-3.75", "2"}, {"2.5", "1"}, {"10", "3"}},
         {}},
        {"SELECT id, name FROM {t} WHERE amount BETWEEN 0 AND 5 AND id IN (1, 2)",
         {{"1", "LILAS"}},
         {}},
        {"SELECT a.id, b.name FROM {t} a INNER JOIN {t} b ON a.amount = b.amount * 1 WHERE "
         "a.born < #1/1/1995# OR b.born >= #1996-02-29#",
         {{"1", "LILAS"}, {"2", "Alfki"}},
         {}},
        {"SELECT DISTINCT Sgn(amount) FROM {t} ORDER BY 1", {{"-1"}, {"1"}}, {}},
        {"SELECT amount > 0, Count(*) FROM {t} GROUP BY amount > 0 ORDER BY 1",
         {{"0", "1"}, {"1", "2"}},
         {}},
        {"SELECT DISTINCTROW a.id FROM {t} a, {t} b",
         {},
         "DISTINCTROW over more than one table is not available"},
        {"SELECT TOP 1 id FROM {t} UNION SELECT id FROM {t}",
         {},
         "TOP in a UNION is not available"},
        {"SELECT 1 XOR 0", {}, "The operator XOR is not available in file-database statements"},
        {"SELECT TOP 10 PERCENT id FROM {t}",
         {},
         "TOP 10 PERCENT is not available in file-database statements"},
        {"SELECT First(id) FROM {t}",
         {},
         "The function First() is not available in file-database statements"},
        {"SELECT CInt(40000)", {}, "CInt: Overflow"},
        {"SELECT id FROM {t} WHERE born = #13/13/1994#", {}, "The date literal #13/13/1994#"},
        {"SELECT Left('abc')", {}, "Wrong number of arguments: Left takes 2, not 1"},
        {"SELECT 1 / 0", {}, "Division by zero"},
    };
    return cases;
}

// Replaces each {t}, since a join names the table twice.
std::string Expand(const std::string& sql, const std::string& table) {
    std::string out = sql;
    // The search resumes where the name was put in, so a table name that itself contained {t}
    // would keep the loop running forever.
    for (size_t at = out.find("{t}"); at != std::string::npos; at = out.find("{t}", at)) {
        out.replace(at, 3, table);
    }
    return out;
}

// Opens the query and reads it to the end in one call, so an error is thrown from here whether it
// arises on opening or on a later row.
Rows ReadRows(AdoConnection& connection, const std::string& sql) {
    AdoQuery query;
    query.SetConnection(&connection);
    query.SetSQL({sql});
    query.Open();
    Rows rows;
    for (; !query.Eof(); query.Next()) {
        std::vector<std::string> row;
        for (int i = 0; i < query.FieldCount(); ++i) {
            row.push_back(query.Fields(i).IsNull() ? "<null>" : query.Fields(i).AsString());
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

TEST_P(ProviderConformance, AcceptsTheFileDatabaseDialect) {
    // GTEST_SKIP leaves the test at once, before a connection is made.
    if (!GetParam().JetDialect) {
        GTEST_SKIP() << "statements of this provider go to its engine unchanged";
    }
    const std::string columns = "id INTEGER, name VARCHAR(20), born DATE, amount DOUBLE";
    std::unique_ptr<AdoConnection> connection;
    // The name that the INSERT and the expanded {t} of each case use; the writing branch below
    // replaces it.
    std::string table = "qv_dialect";
    if (GetParam().Writes) {
        connection = ConnectWithTable("qv_dialect", columns);
        table = T("qv_dialect");
    } else {
        // Declared as the source declares its tables: texts and dates compare as the dialect's.
        connection = Connect();
        // SQLite compares text byte by byte unless a collation says otherwise, while the cases
        // expect name = 'alfki' to find "Alfki".
        Execute(*connection,
                "CREATE TABLE qv_dialect (id INTEGER, name VARCHAR(20) COLLATE jet_text, born DATE "
                "COLLATE jet_date, amount DOUBLE)");
    }
    AdoQuery insert;
    insert.SetConnection(connection.get());
    // No columns are listed, so the values follow the order of the declaration: id, name, born,
    // amount.
    insert.SetSQL({"INSERT INTO " + table + " VALUES (:ID, :NAME, :BORN, :AMOUNT)"});
    // Each row serves several cases: mixed case in the names, a ? that is also a LIKE wildcard, a
    // leap day, a negative amount and a null date.
    const struct {
        int Id;
        const char* Name;
        Variant Born;
        double Amount;
    } rows[] = {{1, "LILAS", Variant(Date{1994, 11, 16}), 2.5},
                {2, "Alfki", Variant(Date{1996, 2, 29}), -3.75},
                {3, "lil?x", Variant(), 10}};
    for (const auto& row : rows) {
        // Parameters are set by position, from 0 for :ID to 3 for :AMOUNT, and the same query runs
        // again for each row.
        insert.Params(0).SetValue(row.Id);
        insert.Params(1).SetValue(row.Name);
        insert.Params(2).SetValue(row.Born);
        insert.Params(3).SetValue(row.Amount);
        // Stops the test when a row is not inserted, as the cases after it count on all three.
        ASSERT_EQ(insert.ExecSQL(), 1);
    }

    for (const DialectCase& c : Cases()) {
        const std::string sql = Expand(c.Sql, table);
        // Adds the expanded statement to failure messages, which would otherwise not tell which
        // case of the loop failed.
        SCOPED_TRACE(sql);
        if (c.Error.empty()) {
            // An EXPECT lets the loop go on, so one run reports every case whose rows differ.
            EXPECT_EQ(ReadRows(*connection, sql), c.Expected);
            continue;
        }
        try {
            ReadRows(*connection, sql);
            // Reached only when the statement did not throw. ADD_FAILURE records the failure and
            // throws nothing by default, so the loop continues.
            ADD_FAILURE() << "no error";
        } catch (const EOleException& error) {
            // Looks for a part of the message, which leaves room for text around it. Only
            // EOleException is caught; another exception type ends the loop and fails the test.
            EXPECT_NE(error.Message().find(c.Error), std::string::npos) << error.Message();
        }
    }
}

}  // namespace
}  // namespace quorvane::ado::test
