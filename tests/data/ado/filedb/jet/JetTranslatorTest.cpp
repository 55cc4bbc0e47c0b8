// The dialect's translation: a statement in, the SQLite statement out (or the exact error),
// over tables whose column types the translation is told.
#include <gtest/gtest.h>

#include <string>

#include "data/Errors.h"
#include "data/ado/filedb/jet/JetTranslator.h"
#include "platform/AsciiText.h"

namespace quorvane::ado::filedb::test {
namespace {

// Two tables: prices (ITEM text, PRICE a number, DAY a date) and [other.csv] (PRICE a number,
// NOTE text).
std::optional<std::vector<JetColumnKind>> Columns(const std::string& table) {
    // Lowercased so that a table is found however the statement spells it. The name is compared
    // without brackets, so [other.csv] arrives here as other.csv.
    const std::string name = platform::AsciiLower(table);
    if (name == "prices") {
        // Other marks a column that needs no conversion; ITEM stays a bare name in the expected
        // statements.
        return std::vector<JetColumnKind>{{"ITEM", JetValueKind::Other},
                                          {"PRICE", JetValueKind::Number},
                                          {"DAY", JetValueKind::Date}};
    }
    if (name == "other.csv") {
        // The join case writes o.price for this column, which shows that column names match
        // without regard to case and that the output keeps the statement's spelling.
        return std::vector<JetColumnKind>{{"Price", JetValueKind::Number},
                                          {"NOTE", JetValueKind::Other}};
    }
    // An unknown table: its columns stay as written in the translation.
    return std::nullopt;
}

// What an unqualified PRICE becomes inside an expression. In SQLite a function result has no
// affinity; the cast gives it numeric affinity, which comparisons then use.
const std::string kNum = "CAST(jet_num(PRICE) AS NUMERIC)";
// What an unqualified DAY becomes inside an expression. The collation is attached to the value
// itself, so SQLite uses it when this value is compared.
const std::string kDay = "(jet_datetime(DAY) COLLATE jet_date)";

struct TranslationCase {
    const char* Name;
    std::string Jet;
    std::string Sqlite;
};

class JetTranslate : public testing::TestWithParam<TranslationCase> {};

// The translation joins the parts of a level with blanks (" , " between items); the cases write
// ", " to read as SQL.
std::string Tightened(std::string sql) {
    // Erases the blank before each comma and searches on from the same place, so "a , b" becomes
    // "a, b". The replacement does not look at quotes, so a case must not have a blank, comma and
    // blank inside a literal.
    for (size_t at = sql.find(" , "); at != std::string::npos; at = sql.find(" , ", at)) {
        sql.erase(at, 1);
    }
    return sql;
}

TEST_P(JetTranslate, GivesTheSqliteStatement) {
    // Columns answers only for prices and other.csv; statements over other tables are translated
    // without column types.
    EXPECT_EQ(Tightened(TranslateJetStatement(GetParam().Jet, Columns)), GetParam().Sqlite);
}

INSTANTIATE_TEST_SUITE_P(
    Dialect, JetTranslate,
    testing::Values(
        TranslationCase{"ConcatTopAndDateLiteral",
                        "SELECT TOP 3 CustomerID & '/' & ShipCountry FROM Orders WHERE OrderDate "
                        "= #11/16/1994#",
                        "SELECT jet_concat(jet_concat(CustomerID, '/'), ShipCountry) FROM Orders "
                        "WHERE OrderDate = '1994-11-16' LIMIT 3"},
        TranslationCase{"OperatorsAndPrecedence", "SELECT -2 ^ 2, 7 \\ 2 Mod 3, 1 + 2 * 3 - 4 / 5",
                        "SELECT (-jet_power(2, 2)), jet_mod(jet_intdiv(7, 2), 3), "
                        "jet_subtract(jet_add(1, (2 * 3)), jet_divide(4, 5))"},
        TranslationCase{"CallsByTheirSqliteNames",
                        "SELECT IIf(a > 1, 'x', \"y\"), Nz(b), IsNull(c), Switch(d = 1, 'one', "
                        "True, 'other'), LCase(e), Count(*)",
                        "SELECT (CASE WHEN a > 1 THEN 'x' ELSE 'y' END), COALESCE(b, ''), (c IS "
                        "NULL), (CASE WHEN d = 1 THEN 'one' WHEN 1 THEN 'other' END), "
                        "jet_lcase(e), Count(*)"},
        TranslationCase{"BracketsBangAndDistinctRow",
                        "SELECT DISTINCTROW [Order Details]![Unit Price] FROM [Order Details]",
                        "SELECT [Order Details].[Unit Price] FROM [Order Details]"},
        TranslationCase{"OtherStatementsUnchanged", "CREATE TABLE t (a INTEGER)",
                        "CREATE TABLE t (a INTEGER)"}),
    [](const auto& param) { return std::string(param.param.Name); });

// A plain selected column stays as stored; conditions, sorts, functions and arithmetic use the
// converted value. ORDER BY an alias or position of a typed column is replaced by the conversion,
// as SQLite would otherwise sort the stored values; position 2 is text and stays. DISTINCT, GROUP
// BY and an IN subquery convert the selected column too, and AS keeps its name. A UNION keeps its
// position, because SQLite sorts a compound only by its result columns. Names that are written to,
// in SET and in the INSERT column list, must stay names.
INSTANTIATE_TEST_SUITE_P(
    ColumnTypes, JetTranslate,
    testing::Values(
        TranslationCase{
            "ConditionsAndSortsUseTheTypedValue",
            "SELECT ITEM, PRICE FROM prices WHERE PRICE > 2 ORDER BY PRICE DESC",
            "SELECT ITEM, PRICE FROM prices WHERE " + kNum + " > 2 ORDER BY " + kNum + " DESC"},
        TranslationCase{"StarWithAConditionOnADate", "SELECT * FROM prices WHERE DAY = #1/2/2024#",
                        "SELECT * FROM prices WHERE " + kDay + " = '2024-01-02'"},
        TranslationCase{"FunctionsAggregatesAndArithmetic",
                        "SELECT Max(PRICE), IIf(PRICE > 2, 1, 0), PRICE * 2, Year(DAY) FROM prices",
                        "SELECT Max(" + kNum + "), (CASE WHEN " + kNum +
                            " > 2 THEN 1 ELSE 0 END), (" + kNum + " * 2), jet_year(" + kDay +
                            ") FROM prices"},
        TranslationCase{
            "BetweenAndIn",
            "SELECT ITEM FROM prices WHERE PRICE BETWEEN 1 AND 5 OR PRICE IN (7, 8)",
            "SELECT ITEM FROM prices WHERE " + kNum + " BETWEEN 1 AND 5 OR " + kNum + " IN (7, 8)"},
        TranslationCase{
            "AliasesAndPositionsSortByTheColumnsValue",
            "SELECT PRICE AS P, ITEM FROM prices ORDER BY P, 1, 2",
            "SELECT PRICE AS P, ITEM FROM prices ORDER BY " + kNum + ", " + kNum + ", 2"},
        TranslationCase{"AnExpressionsAliasStaysAName",
                        "SELECT PRICE * 2 Twice FROM prices ORDER BY Twice",
                        "SELECT (" + kNum + " * 2) Twice FROM prices ORDER BY Twice"},
        TranslationCase{"DistinctAndGroupBySelectTheTypedValue",
                        "SELECT DISTINCT PRICE FROM prices",
                        "SELECT DISTINCT " + kNum + " AS PRICE FROM prices"},
        TranslationCase{"GroupBy",
                        "SELECT PRICE, Count(*) FROM prices GROUP BY PRICE HAVING Count(*) > 1",
                        "SELECT " + kNum + " AS PRICE, Count(*) FROM prices GROUP BY " + kNum +
                            " HAVING Count(*) > 1"},
        TranslationCase{"JoinsWithTablePrefixesAndAliases",
                        "SELECT p.ITEM, o.NOTE FROM prices AS p INNER JOIN [other.csv] o ON "
                        "p.PRICE = o.price",
                        "SELECT p.ITEM, o.NOTE FROM prices AS p INNER JOIN [other.csv] o ON "
                        "CAST(jet_num(p.PRICE) AS NUMERIC) = CAST(jet_num(o.price) AS NUMERIC)"},
        TranslationCase{"ASubqueryGivesTypedValues",
                        "SELECT ITEM FROM prices WHERE PRICE IN (SELECT Price FROM [other.csv])",
                        "SELECT ITEM FROM prices WHERE " + kNum +
                            " IN (SELECT CAST(jet_num(Price) AS NUMERIC) AS Price FROM "
                            "[other.csv])"},
        TranslationCase{"AUnionSortsByItsResultColumns",
                        "SELECT PRICE FROM prices UNION SELECT Price FROM [other.csv] ORDER BY 1",
                        "SELECT PRICE FROM prices UNION SELECT Price FROM [other.csv] ORDER BY 1"},
        TranslationCase{
            "InsertColumnsAndSetTargetsStayNames",
            "UPDATE prices SET PRICE = PRICE + 1 WHERE DAY IS NULL",
            "UPDATE prices SET PRICE = jet_add(" + kNum + ", 1) WHERE " + kDay + " IS NULL"},
        TranslationCase{"InsertSelect",
                        "INSERT INTO prices (ITEM, PRICE) SELECT NOTE, Price FROM [other.csv]",
                        "INSERT INTO prices (ITEM, PRICE) SELECT NOTE, Price FROM [other.csv]"},
        TranslationCase{"UnknownNamesAndTextColumnsStayAsWritten",
                        "SELECT x FROM nowhere WHERE ITEM = 'a' AND y > 1",
                        "SELECT x FROM nowhere WHERE ITEM = 'a' AND y > 1"}),
    [](const auto& param) { return std::string(param.param.Name); });

struct RefusalCase {
    const char* Name;
    std::string Jet;
    // Compared in full, so a changed wording in the translator needs the same change here.
    std::string Error;  // the whole message
};

class JetRefuse : public testing::TestWithParam<RefusalCase> {};

TEST_P(JetRefuse, NamesWhatHasNoTranslation) {
    try {
        TranslateJetStatement(GetParam().Jet, Columns);
        // Fails the test when a statement that should be refused is translated after all.
        ADD_FAILURE() << "no error";
    } catch (const EOleException& error) {
        EXPECT_EQ(error.Message(), GetParam().Error);
    }
}

// These errors come from the translator, before SQLite sees a statement. TOP becomes a LIMIT at
// the end, which in a UNION would cut the combined rows and not those of one part, so it is
// refused. DISTINCTROW can be dropped for one table but not for a join. The jet_ functions exist
// on the connection, yet a statement may not call them by those names. No order of day and month
// makes 13/13 a date, and three arguments leave Switch with a condition that has no value.
INSTANTIATE_TEST_SUITE_P(
    Cases, JetRefuse,
    testing::Values(
        RefusalCase{"TopPercent", "SELECT TOP 10 PERCENT a FROM t",
                    "TOP 10 PERCENT is not available in file-database statements: give a number "
                    "of rows"},
        RefusalCase{"TopNotWhole", "SELECT TOP 1.5 a FROM t", "TOP takes a whole number of rows"},
        RefusalCase{"TopInUnion", "SELECT TOP 1 a FROM t UNION SELECT b FROM u",
                    "TOP in a UNION is not available in file-database statements: select the rows "
                    "of each part in a subquery"},
        RefusalCase{"DistinctRowOverAJoin", "SELECT DISTINCTROW a.x FROM t a, u b",
                    "DISTINCTROW over more than one table is not available in file-database "
                    "statements: write DISTINCT, or EXISTS with a subquery"},
        RefusalCase{"Xor", "SELECT 1 XOR 0",
                    "The operator XOR is not available in file-database statements"},
        RefusalCase{"Transform", "TRANSFORM Sum(a) SELECT b FROM t PIVOT c",
                    "TRANSFORM is not available in file-database statements"},
        RefusalCase{"UnknownFunction", "SELECT First(a) FROM t",
                    "The function First() is not available in file-database statements"},
        RefusalCase{"ConversionsAreNoDialectFunctions", "SELECT jet_num(a) FROM t",
                    "The function jet_num() is not available in file-database statements"},
        RefusalCase{"ArgumentCount", "SELECT Mid('a')",
                    "Wrong number of arguments: Mid takes 2 to 3, not 1"},
        RefusalCase{"SwitchPairs", "SELECT Switch(a = 1, 'x', 'y')",
                    "Wrong number of arguments: Switch takes pairs of a condition and a value, "
                    "not 3"},
        RefusalCase{"BadDateLiteral", "SELECT #13/13/1994#",
                    "The date literal #13/13/1994# is no valid date"},
        RefusalCase{"UnclosedParenthesis", "SELECT (1", "Syntax error: ')' expected at the end"},
        RefusalCase{"StrayParenthesis", "SELECT 1)", "Syntax error: ')' closes nothing"}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace quorvane::ado::filedb::test
