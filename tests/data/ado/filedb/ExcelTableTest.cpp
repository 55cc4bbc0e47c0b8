// The Excel 8.0 format through SQL: workbooks written by xlwt and by LibreOffice are read with
// their column types; rows written by our BIFF8 writer are read back by xlrd and LibreOffice
// with the same cells; damaged workbooks and the format's limits give clear errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "SqlFixture.h"
#include "data/Errors.h"
#include "data/ado/filedb/BiffWriter.h"
#include "data/ado/filedb/ExcelWorkbook.h"
#include "data/ado/filedb/FileFormatError.h"
#include "support/TempDir.h"

namespace quorvane::ado::filedb::test {
namespace {

using quorvane::test::ReadFile;
using quorvane::test::TempDir;
using quorvane::test::WriteFile;

// Two sheets: Orders (a header, whole numbers, fractions, dates, text, booleans, a gap) and
// Notes (one text cell), written by xlwt. freexl reads a boolean cell as the number 1 or 0.
const char* const kXlwtWorkbook = R"(
import sys, datetime, xlwt
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Orders")
day = xlwt.easyxf(num_format_str="YYYY-MM-DD")
for c, name in enumerate(["Id", "Name", "Price", "Day", "Paid"]):
    sheet.write(0, c, name)
rows = [(1, "Иван", 12.5, datetime.date(2024, 1, 2), True),
        (2, "x'y", 3, datetime.date(2023, 12, 31), False),
        (3, None, None, None, None)]
for r, row in enumerate(rows, 1):
    for c, value in enumerate(row):
        if value is not None:
            sheet.write(r, c, value, day if c == 3 else xlwt.Style.default_style)
book.add_sheet("Notes").write(0, 0, "note")
book.save(sys.argv[1])
)";

// Every sheet of a workbook as xlrd reads it: "sheet: row|row|..." with cells joined by ','
// (dates as yyyy-mm-dd, numbers as Python prints floats).
const char* const kXlrdDump = R"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
for sheet in book.sheets():
    rows = []
    for r in range(sheet.nrows):
        cells = []
        for cell in sheet.row(r):
            if cell.ctype == xlrd.XL_CELL_DATE:
                cells.append(xlrd.xldate.xldate_as_datetime(cell.value, book.datemode).strftime("%Y-%m-%d %H:%M:%S"))
            elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                cells.append("TRUE" if cell.value else "FALSE")
            else:
                cells.append(str(cell.value))
        rows.append(",".join(cells))
    print(sheet.name + ": " + "|".join(rows))
)";

std::string RunScript(const TempDir& dir, const std::string& script, const std::string& arg) {
    const std::string path = dir.File("script.py");
    WriteFile(path, script);
    // The Debian python3, which has python3-xlwt and python3-xlrd.
    return RunCommand("/usr/bin/python3 '" + path + "' '" + arg + "' 2>&1");
}

// The first sheet of a workbook as LibreOffice converts it to CSV.
std::string LibreOfficeCsv(const TempDir& dir, const std::string& xls) {
    const std::string out = dir.File("lo");
    RunCommand(
        "HOME='" + dir.Path().string() +
        "' soffice --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir '" +
        out + "' '" + xls + "' >/dev/null 2>&1");
    return ReadFile(std::filesystem::path(out) /
                    (std::filesystem::path(xls).stem().string() + ".csv"));
}

class ExcelTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(RunScript(dir, kXlwtWorkbook, book), ""); }
    TempDir dir;
    std::string book = dir.File("book.xls");
};

TEST_F(ExcelTest, ReadsEverySheetWithTypesFromItsCells) {
    SqlConnection db(ExcelFile(book, true));
    EXPECT_EQ(db.Query("SELECT name FROM sqlite_master ORDER BY name"),
              (Rows{{"Notes$"}, {"Orders$"}}));
    EXPECT_EQ(db.Query("SELECT name, type FROM pragma_table_info('Orders$')"),
              (Rows{{"Id", "INTEGER"},
                    {"Name", "TEXT"},
                    {"Price", "DOUBLE"},
                    {"Day", "DATE"},
                    {"Paid", "INTEGER"}}));
    EXPECT_EQ(db.Query("SELECT rowid, Id, Name, Price, Day, Paid FROM [Orders$]"),
              (Rows{{"2", "1", "Иван", "12.5", "2024-01-02", "1"},
                    {"3", "2", "x'y", "3.0", "2023-12-31", "0"},
                    {"4", "3", "NULL", "NULL", "NULL", "NULL"}}));
}

// [Sheet$B2:C3] is made when a statement names it: those cells only, the range's first row
// naming the columns.
TEST_F(ExcelTest, ARangeOfASheetIsATableOfItsCellsOnly) {
    const FileDatabaseOptions options = ExcelFile(book);
    SqlConnection db(options);
    const auto run = [&](const std::string& sql) {
        return db.Query(PrepareFileDatabaseStatement(db.Handle(), options, sql));
    };
    EXPECT_EQ(run("SELECT * FROM [Orders$B2:C3]"), (Rows{{"x'y", "3"}}));
    EXPECT_EQ(db.Query("SELECT name FROM pragma_table_info('Orders$B2:C3')"),
              (Rows{{"Иван"}, {"12.5"}}));
    EXPECT_EQ(run("SELECT Id, Paid FROM [Orders$A:E] WHERE Id > 1"),
              (Rows{{"2", "0"}, {"3", "NULL"}}));
    const std::string insert = PrepareFileDatabaseStatement(
        db.Handle(), options, "INSERT INTO [Orders$B2:C3] VALUES ('a', 1)");
    EXPECT_NE(db.Exec(insert).find("a range of a sheet is read-only"), std::string::npos);
    EXPECT_NE(
        db.Exec(PrepareFileDatabaseStatement(db.Handle(), options, "SELECT * FROM [Orders$C3:B2]"))
            .find("no such table"),
        std::string::npos);
}

TEST_F(ExcelTest, WithoutAHeaderRowTheColumnsAreNumbered) {
    SqlConnection db(ExcelFile(book, true, "Excel 8.0;HDR=No"));
    EXPECT_EQ(db.Query("SELECT F1, F2 FROM [Orders$] WHERE rowid <= 2"),
              (Rows{{"Id", "Name"}, {"1", "Иван"}}));
    EXPECT_EQ(db.Query("SELECT * FROM [Notes$]"), (Rows{{"note"}}));
}

// freexl leaves formula cells out: their results come from the file's FORMULA records.
TEST_F(ExcelTest, ReadsAWorkbookWrittenByLibreOfficeWithTheResultsOfItsFormulas) {
    WriteFile(dir.File("lo.csv"),
              "Code,Amount,When,Twice\nA1,1.25,2024-03-01,=B2*2\nB2,-7,2024-03-02,=B3*2\n");
    RunCommand("cd '" + dir.Path().string() + "' && HOME='" + dir.Path().string() +
               "' soffice --headless --convert-to xls lo.csv >/dev/null 2>&1");
    ASSERT_TRUE(std::filesystem::exists(dir.File("lo.xls"))) << "LibreOffice wrote no lo.xls";
    SqlConnection db(ExcelFile(dir.File("lo.xls"), true));
    EXPECT_EQ(db.Query("SELECT Code, Amount, typeof(Amount), [When], Twice FROM [lo$]"),
              (Rows{{"A1", "1.25", "real", "2024-03-01", "2.5"},
                    {"B2", "-7.0", "real", "2024-03-02", "-14.0"}}));
}

TEST(ExcelMerged, AMergedRangeHoldsItsValueInItsFirstCell) {
    TempDir dir;
    ASSERT_EQ(RunScript(dir, R"(
import sys, xlwt
book = xlwt.Workbook()
sheet = book.add_sheet("M")
sheet.write(0, 0, "A")
sheet.write(0, 1, "B")
sheet.write_merge(1, 2, 0, 0, "merged")
sheet.write(1, 1, 1)
sheet.write(2, 1, 2)
book.save(sys.argv[1])
)",
                        dir.File("m.xls")),
              "");
    SqlConnection db(ExcelFile(dir.File("m.xls"), true));
    EXPECT_EQ(db.Query("SELECT A, B FROM [M$]"), (Rows{{"merged", "1"}, {"NULL", "2"}}));
}

TEST_F(ExcelTest, InsertsAreAppendedAndReadBackByXlrdAndLibreOffice) {
    {
        SqlConnection db(ExcelFile(book));
        ASSERT_EQ(db.Exec("BEGIN; INSERT INTO [Orders$] VALUES (4, 'Grüße \"q\"', 0.25, "
                          "'2024-02-29', 1); INSERT INTO [Orders$] (Id) VALUES (5); COMMIT"),
                  "");
        ASSERT_EQ(db.Exec("UPDATE [Orders$] SET Name = 'changed' WHERE Id = 2"), "");
        EXPECT_EQ(db.Query("SELECT COUNT(*) FROM [Orders$]"), (Rows{{"5"}}));
    }
    EXPECT_EQ(RunScript(dir, kXlrdDump, book),
              "Orders: Id,Name,Price,Day,Paid|"
              "1.0,Иван,12.5,2024-01-02 00:00:00,1.0|"
              "2.0,changed,3.0,2023-12-31 00:00:00,0.0|"
              "3.0,,,,|"
              "4.0,Grüße \"q\",0.25,2024-02-29 00:00:00,1.0|"
              "5.0,,,,\n"
              "Notes: note\n");
    EXPECT_EQ(LibreOfficeCsv(dir, book),
              "Id,Name,Price,Day,Paid\n1,Иван,12.5,2024-01-02,1\n2,changed,3,2023-12-31,0\n"
              "3,,,,\n4,\"Grüße \"\"q\"\"\",0.25,2024-02-29,1\n5,,,,\n");
    SqlConnection again(ExcelFile(book, true));
    EXPECT_EQ(again.Query("SELECT Id, Name, Day FROM [Orders$] WHERE Id >= 4"),
              (Rows{{"4", "Grüße \"q\"", "2024-02-29"}, {"5", "NULL", "NULL"}}));
}

TEST_F(ExcelTest, RefusedWritesLeaveTheWorkbookUnchanged) {
    const std::string before = ReadFile(book);
    {
        SqlConnection db(ExcelFile(book));
        EXPECT_EQ(db.Exec("INSERT INTO [Missing$] VALUES (1)"), "no such table: Missing$");
        EXPECT_EQ(db.Exec("DELETE FROM [Orders$]"),
                  book + ", sheet Orders: deleting rows of an Excel sheet is not supported");
        EXPECT_EQ(db.Exec("INSERT INTO [Orders$] (Day) VALUES ('1899-01-01')"),
                  book +
                      ", sheet Orders: row 5, column D: the date 1899-01-01 is before "
                      "1900-03-01, the first date Excel counts without error");
        EXPECT_EQ(db.Exec("INSERT INTO [Orders$] (Id) VALUES ('abc')"),
                  book + ", sheet Orders: column Id: 'abc' is not a valid integer");
    }
    {
        SqlConnection db(ExcelFile(book, true));
        EXPECT_EQ(db.Exec("INSERT INTO [Orders$] (Id) VALUES (9)"),
                  book + ", sheet Orders: the data source is opened read-only");
    }
    EXPECT_EQ(ReadFile(book), before);
}

TEST(ExcelLimits, RowsBeyondTheSheetLimitAreRefusedAndLargeWorkbooksRoundTrip) {
    TempDir dir;
    Workbook book;
    book.Sheets.push_back({"Big", {}});
    // 65536 rows of twelve fractions: a stream of 14 MB, whose FAT needs DIFAT sectors.
    for (std::size_t r = 0; r < kExcelMaxRows; ++r) {
        book.Sheets[0].Rows.emplace_back(12, Variant(static_cast<double>(r) + 0.5));
    }
    const std::string path = dir.File("big.xls");
    WriteFile(path, BuildXlsFile(book, path));
    const Workbook read = ReadWorkbook(path);
    ASSERT_EQ(read.Sheets.size(), 1u);
    ASSERT_EQ(read.Sheets[0].Rows.size(), kExcelMaxRows);
    EXPECT_EQ(read.Sheets[0].Rows[65535][11], Variant(65535.5));

    SqlConnection db(ExcelFile(path, false, "Excel 8.0;HDR=No"));
    EXPECT_EQ(db.Exec("INSERT INTO [Big$] (F1) VALUES (1)"),
              path + ", sheet Big: row 65537 is beyond the 65536 rows an Excel sheet holds");
}

struct DamageCase {
    const char* Name;
    std::size_t Offset;  // where the damage goes, or the length kept
    std::string Bytes;   // empty: the file is cut at Offset
};

class ExcelDamage : public ExcelTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(ExcelDamage, IsAClearErrorNamingTheFile) {
    std::string bytes = ReadFile(book);
    if (GetParam().Bytes.empty()) {
        bytes.resize(GetParam().Offset);
    } else {
        bytes.replace(GetParam().Offset, GetParam().Bytes.size(), GetParam().Bytes);
    }
    WriteFile(book, bytes);
    try {
        SqlConnection db(ExcelFile(book, true));
        db.Query("SELECT * FROM [Orders$]");
        FAIL() << "no error";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()).rfind(book, 0), 0u) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ExcelDamage,
    testing::Values(DamageCase{"Empty", 0, ""}, DamageCase{"Truncated", 1000, ""},
                    DamageCase{"NotAWorkbook", 0, "PK\x03\x04 this is a zip"},
                    DamageCase{"BadSectorShift", 30, "\x20"},
                    DamageCase{"FatSectorCountTooLarge", 44, "\xF0\xFF\xFF\x0F"},
                    DamageCase{"DifatSectorCountTooLarge", 72, "\xF0\xFF\xFF\x0F"}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(ExcelMissing, AMissingWorkbookNamesTheFile) {
    TempDir dir;
    EXPECT_THROW(
        try { SqlConnection db(ExcelFile(dir.File("none.xls"))); } catch (const EOleException& e) {
            EXPECT_EQ(e.Message(), dir.File("none.xls") + ": cannot open: the file does not exist");
            throw;
        },
        EOleException);
}

}  // namespace
}  // namespace quorvane::ado::filedb::test
