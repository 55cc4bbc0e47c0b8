// Statements over files whose numbers are written as people write them (trailing zeros, a
// decimal comma, a late "N/A", a text cell among numbers): the answers are the ones python's
// csv module and openpyxl compute from the same files, and a column selected bare keeps its text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ado/AdoConnection.h"
#include "data/ado/AdoQuery.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace quorvane::ado::test {
namespace {

using quorvane::test::RunCommand;
using quorvane::test::TempDir;
using quorvane::test::WriteFile;

// Each row as its values' texts joined by '|', one row a line ("<null>" for null).
std::string Answer(AdoConnection& connection, const std::string& sql) {
    // The result is compared as one text with the output of a Python script, so each row ends in
    // "\n" as print ends it. A statement without rows gives an empty string.
    AdoQuery query;
    query.SetConnection(&connection);
    query.SetSQL({sql});
    query.Open();
    std::string out;
    for (; !query.Eof(); query.Next()) {
        for (int i = 0; i < query.FieldCount(); ++i) {
            // Null is tested before the text is read, which keeps a null apart from an empty text.
            out += (i > 0 ? "|" : "") +
                   (query.Fields(i).IsNull() ? std::string("<null>") : query.Fields(i).AsString());
        }
        out += "\n";
    }
    return out;
}

// The python side: rows(name) reads a file of the folder with the csv module (or a sheet with
// openpyxl), num() reads a number as the dialect does (None for a text that is none), show()
// prints rows as Answer does.
const char* const kPythonHelpers = R"(
import csv, sys, os
folder = sys.argv[1]
def rows(name, delimiter=","):
    if name.endswith(".xlsx"):
        import openpyxl
        sheet = openpyxl.load_workbook(os.path.join(folder, name)).active
        values = list(sheet.values)
        return [dict(zip(values[0], r)) for r in values[1:]]
    with open(os.path.join(folder, name), newline="") as f:
        return list(csv.DictReader(f, delimiter=delimiter))
def num(v, comma=False):
    if isinstance(v, (int, float)):
        return v
    try:
        return float(v.strip().replace(",", ".") if comma else v.strip())
    except (ValueError, AttributeError):
        return None
def text(v):
    if v is None:
        return "<null>"
    if isinstance(v, float):
        return repr(int(v)) if v.is_integer() else repr(v)
    return str(v)
def show(result):
    for r in result:
        print("|".join(text(v) for v in (r if isinstance(r, tuple) else (r,))))
)";

// One statement and the Python expression that computes its answer. Name becomes part of the
// test's name, so it has to be unique and made of letters and digits. The expression must list its
// rows in the statement's order, as a tuple for several columns or a bare value for one.
struct MeaningCase {
    const char* Name;
    std::string Sql;
    std::string Python;  // an expression of rows, num, ... whose list show() prints
};

// The files are written once for the suite and shared by its tests, which only read them. The one
// file a test writes is expected.py, replaced by each case.
class FileValueMeaning : public testing::TestWithParam<MeaningCase> {
  protected:
    static void SetUpTestSuite() {
        dir = new TempDir();
        // The values sort differently as text and as numbers. PRICE > 2 in descending order must
        // give 1000.00, 0042, 20.10, 10.00, 3, 2.50, with 0042 counted as 42 but shown as written.
        WriteFile(dir->File("prices.csv"),
                  "ITEM,PRICE\r\na,10.00\r\nb,2.50\r\nc,1000.00\r\nd,1.25\r\ne,20.10\r\nf,3\r\n"
                  "g,0042\r\n");
        // Text order would put 265.490 above 2158.000. By number, the top three are 5020.000,
        // 2158.000 and 1968.630, with their trailing zeros kept.
        WriteFile(dir->File("gold.csv"),
                  "Month,Price\n2001-01,265.490\n2011-09,1772.140\n2020-08,1968.630\n"
                  "2024-03,2158.000\n1999-07,256.080\n2025-10,5020.000\n");
        // 10 and 2.5 are written 10.00 and 2.50 in prices.csv, so the join finds them only by
        // comparing numbers; 7 has no partner.
        WriteFile(dir->File("match.csv"), "PRICE,NOTE\n10,ten\n2.5,two and a half\n7,none\n");
        // Semicolons separate the fields because the comma is the decimal sign: 10,50 times 100 is
        // 1050. Selected bare, the price is expected with a point, as 10.50.
        WriteFile(dir->File("preise.csv"), "Artikel;Preis;Menge\nA;10,50;100\nB;0,99;12\nC;3;2\n");
        // The section names preise.csv alone, so it says nothing about the other files of the
        // folder.
        WriteFile(dir->File("schema.ini"),
                  "[preise.csv]\nFormat=Delimited(;)\nDecimalSymbol=,\nColNameHeader=True\n");
        // Thirty rows of whole numbers from 0 to 6 come before the "N/A", so a look at the first
        // rows alone takes N for a number column. For N > 5 there are four sixes (k6, k13, k20,
        // k27) and the 7 of row z, written with a leading blank: count 5, maximum 7, sum 31.
        std::string late = "K,N\n";
        for (int i = 1; i <= 30; ++i) {
            late += "k" + std::to_string(i) + "," + std::to_string(i % 7) + "\n";
        }
        late += "x,3.0\ny,N/A\nz, 7\n";
        WriteFile(dir->File("late.csv"), late);
        // Cells keep their Python types, so "n/a" is a text cell among number cells. The program
        // stands in single quotes for the shell and therefore uses only double quotes itself.
        const std::string made = RunCommand(
            "/usr/bin/python3 -c 'import openpyxl, sys\n"
            "book = openpyxl.Workbook(); sheet = book.active; sheet.title = \"Sheet1\"\n"
            "for row in [(\"ITEM\", \"PRICE\"), (\"a\", 10), (\"b\", 2.5), (\"c\", \"n/a\"),\n"
            "            (\"d\", 100), (\"e\", 1.5)]: sheet.append(row)\n"
            "book.save(sys.argv[1])' " +
            dir->File("book.xlsx") + " 2>&1");
        // The script is silent on success; a Python error would show up here as text and stop the
        // setup.
        ASSERT_EQ(made, "");
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }

    // The source is a folder for the Text format and a workbook file for Excel. The inner quotes
    // keep the whole format as one value of the connection string.
    static std::string Connection(const std::string& source, const std::string& format) {
        return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + source +
               ";Mode=Share Deny None|ReadWrite;Extended Properties=\"" + format + "\";";
    }

    // Set in SetUpTestSuite and deleted in TearDownTestSuite, so it is valid in the tests between
    // them. It is static because both of those functions are.
    static TempDir* dir;
};

TempDir* FileValueMeaning::dir = nullptr;

// Runs the statement through the connection and the Python expression over the same files, then
// compares the two texts.
TEST_P(FileValueMeaning, AnswersAsPythonComputesFromTheSameFiles) {
    const MeaningCase& c = GetParam();
    // The sheet's name in the statement selects the workbook; other statements run on the folder.
    // One case cannot join a sheet with a CSV file.
    const bool sheet = c.Sql.find("[Sheet1$]") != std::string::npos;
    AdoConnection connection;
    connection.SetConnectionString(sheet ? Connection(dir->File("book.xlsx"), "Excel 12.0 Xml")
                                         : Connection(dir->Path().string(), "Text"));
    WriteFile(dir->File("expected.py"), std::string(kPythonHelpers) + "show(" + c.Python + ")\n");
    // With stderr merged in, a mistake in a Python expression puts its traceback into the expected
    // text, and the comparison fails showing it.
    const std::string expected = RunCommand("/usr/bin/python3 " + dir->File("expected.py") + " " +
                                            dir->Path().string() + " 2>&1");
    // Row order counts too, so a case without ORDER BY expects the rows in the order of the file.
    EXPECT_EQ(Answer(connection, c.Sql), expected) << c.Sql;
}

// For example, Int(PRICE / 10) over prices.csv gives 1, 0, 100, 0, 2, 0, 4, so the DISTINCT case
// expects 0, 1, 2, 4, 100. The sheet case expects b, a, d: 1.5 fails the filter and "n/a" is no
// number. The lambda at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileValueMeaning,
    testing::Values(
        MeaningCase{"FilterAndSortByNumber",
                    "SELECT ITEM, PRICE FROM [prices.csv] WHERE PRICE > 2 ORDER BY PRICE DESC",
                    "[(r['ITEM'], r['PRICE']) for r in sorted(rows('prices.csv'), "
                    "key=lambda r: -num(r['PRICE'])) if num(r['PRICE']) > 2]"},
        MeaningCase{"BareColumnsKeepTheirText", "SELECT * FROM [prices.csv]",
                    "[(r['ITEM'], r['PRICE']) for r in rows('prices.csv')]"},
        MeaningCase{"Aggregates",
                    "SELECT Max(PRICE), Min(PRICE), Sum(PRICE), Count(PRICE), Avg(PRICE) FROM "
                    "[prices.csv]",
                    "[(max(p), min(p), sum(p), len(p), sum(p) / len(p)) for p in "
                    "[[num(r['PRICE']) for r in rows('prices.csv')]]]"},
        MeaningCase{"IIfAndArithmetic",
                    "SELECT ITEM, IIf(PRICE > 2, 'high', 'low'), PRICE * 2 FROM [prices.csv]",
                    "[(r['ITEM'], 'high' if num(r['PRICE']) > 2 else 'low', num(r['PRICE']) * 2) "
                    "for r in rows('prices.csv')]"},
        MeaningCase{"BetweenInAndSortByAliasAndPosition",
                    "SELECT PRICE AS P, ITEM FROM [prices.csv] WHERE PRICE BETWEEN 2 AND 42 AND "
                    "PRICE NOT IN (3) ORDER BY P, 2",
                    "[(r['PRICE'], r['ITEM']) for r in sorted(rows('prices.csv'), key=lambda r: "
                    "num(r['PRICE'])) if 2 <= num(r['PRICE']) <= 42 and num(r['PRICE']) != 3]"},
        MeaningCase{"DistinctAndGroupByNumber",
                    "SELECT DISTINCT Int(PRICE / 10) AS D FROM [prices.csv] ORDER BY 1",
                    "sorted({int(num(r['PRICE']) // 10) for r in rows('prices.csv')})"},
        MeaningCase{"JoinOnNumbersWithTablePrefixes",
                    "SELECT p.ITEM, m.NOTE FROM [prices.csv] AS p INNER JOIN [match.csv] AS m ON "
                    "p.PRICE = m.PRICE ORDER BY p.PRICE",
                    "[(p['ITEM'], m['NOTE']) for p in sorted(rows('prices.csv'), key=lambda r: "
                    "num(r['PRICE'])) for m in rows('match.csv') if num(p['PRICE']) == "
                    "num(m['PRICE'])]"},
        MeaningCase{"GoldPricesWithThreeDecimals",
                    "SELECT TOP 3 [Month], Price FROM [gold.csv] WHERE Price > 1000 ORDER BY "
                    "Price DESC",
                    "[(r['Month'], r['Price']) for r in sorted(rows('gold.csv'), key=lambda r: "
                    "-num(r['Price'])) if num(r['Price']) > 1000][:3]"},
        MeaningCase{"DecimalCommaUnderSchemaIni",
                    "SELECT Artikel, Preis * Menge, Preis FROM [preise.csv] ORDER BY Preis",
                    "[(r['Artikel'], num(r['Preis'], True) * num(r['Menge']), "
                    "r['Preis'].replace(',', '.')) for r in sorted(rows('preise.csv', ';'), "
                    "key=lambda r: num(r['Preis'], True))]"},
        MeaningCase{"ALateTextBeyondTheScannedRowsIsNullInExpressions",
                    "SELECT Count(*), Max(N), Sum(N) FROM [late.csv] WHERE N > 5",
                    "[(len(n), max(n), sum(n)) for n in [[num(r['N']) for r in rows('late.csv') "
                    "if num(r['N']) is not None and num(r['N']) > 5]]]"},
        MeaningCase{"ALateTextKeepsItsTextSelectedBare",
                    "SELECT K, N, N + 1 FROM [late.csv] WHERE K IN ('x', 'y', 'z')",
                    "[(r['K'], r['N'], None if num(r['N']) is None else num(r['N']) + 1) "
                    "for r in rows('late.csv') if r['K'] in ('x', 'y', 'z')]"},
        MeaningCase{"ATextCellAmongNumbersOfASheet",
                    "SELECT ITEM, PRICE FROM [Sheet1$] WHERE PRICE > 2 ORDER BY PRICE",
                    "[(r['ITEM'], r['PRICE']) for r in sorted((r for r in rows('book.xlsx') if "
                    "num(r['PRICE']) is not None), key=lambda r: num(r['PRICE'])) if "
                    "num(r['PRICE']) > 2]"},
        MeaningCase{"ATextCellOfASheetSelectedBare", "SELECT PRICE FROM [Sheet1$]",
                    "[r['PRICE'] for r in rows('book.xlsx')]"}),
    [](const testing::TestParamInfo<MeaningCase>& param) { return param.param.Name; });

}  // namespace
}  // namespace quorvane::ado::test
