// The Excel 8.0 format through SQL: workbooks written by xlwt and by LibreOffice are read with
// their column types; rows written by our BIFF8 writer are read back by xlrd and LibreOffice
// with the same cells; damaged workbooks and the format's limits give clear errors.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>

#include "SqlFixture.h"
#include "data/Errors.h"
#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/LittleEndian.h"
#include "data/ado/filedb/xls/BiffReader.h"
#include "data/ado/filedb/xls/BiffRecords.h"
#include "data/ado/filedb/xls/BiffSheetPatch.h"
#include "data/ado/filedb/xls/BiffWriter.h"
#include "data/ado/filedb/xls/CompoundFile.h"
#include "data/ado/filedb/xls/ExcelWorkbook.h"
#include "support/TempDir.h"

namespace quorvane::ado::filedb::test {
namespace {

using quorvane::test::ReadFile;
using quorvane::test::TempDir;
using quorvane::test::WriteFile;
using Cells = std::vector<Variant>;

// Two sheets: Orders (a header, whole numbers, fractions, dates, text, booleans, a gap) and
// Notes (one text cell), written by xlwt. A boolean cell reads as the number 1 or 0.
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
// (dates as yyyy-mm-dd hh:mm:ss, error values as their text, numbers as Python prints floats).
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
            elif cell.ctype == xlrd.XL_CELL_ERROR:
                cells.append(xlrd.error_text_from_code[cell.value])
            else:
                cells.append(str(cell.value))
        rows.append(",".join(cells))
    print(sheet.name + ": " + "|".join(rows))
)";

class ExcelTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(RunPythonScript(dir, kXlwtWorkbook, book), ""); }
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

// Formula cells hold their results as the file keeps them.
TEST_F(ExcelTest, ReadsAWorkbookWrittenByLibreOfficeWithTheResultsOfItsFormulas) {
    WriteFile(dir.File("lo.csv"),
              "Code,Amount,When,Twice\nA1,1.25,2024-03-01,=B2*2\nB2,-7,2024-03-02,=B3*2\n");
    ConvertWithLibreOffice(dir, "xls", dir.Path().string(), dir.File("lo.csv"));
    SqlConnection db(ExcelFile(dir.File("lo.xls"), true));
    EXPECT_EQ(db.Query("SELECT Code, Amount, typeof(Amount), [When], Twice FROM [lo$]"),
              (Rows{{"A1", "1.25", "real", "2024-03-01", "2.5"},
                    {"B2", "-7.0", "real", "2024-03-02", "-14.0"}}));
}

// A workbook LibreOffice saves: a date-time in a date-only format keeps its time, a formula's
// result in a date format is a date, and error values read as their text.
TEST(ExcelRead, DatesOfFormulasAndTimesInDateFormatsAndErrorsReadAsXlrdReadsThem) {
    TempDir dir;
    ASSERT_EQ(RunPythonScript(dir, R"py(
import sys, openpyxl
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Data"
sheet.append(["When", "Next", "Err"])
sheet.append([41689.604166666664, "=A2+1", "=1/0"])
sheet.append([41332, "=A3*2", "=NA()"])
for ref in ("A2", "B2", "A3", "B3"):
    sheet[ref].number_format = "yyyy-mm-dd"
book.save(sys.argv[1])
)py",
                              dir.File("lo.xlsx")),
              "");
    const std::string book =
        ConvertWithLibreOffice(dir, "xls", dir.Path().string(), dir.File("lo.xlsx")).string();
    EXPECT_EQ(RunPythonScript(dir, kXlrdDump, book),
              "Data: When,Next,Err|2014-02-19 14:30:00,2014-02-20 14:30:00,#DIV/0!|"
              "2013-02-27 00:00:00,2126-04-28 00:00:00,#N/A\n");
    SqlConnection db(ExcelFile(book, true));
    EXPECT_EQ(db.Query("SELECT * FROM [Data$]"),
              (Rows{{"2014-02-19 14:30:00", "2014-02-20 14:30:00", "#DIV/0!"},
                    {"2013-02-27 00:00:00", "2126-04-28 00:00:00", "#N/A"}}));
}

// The streams of a compound file and the records of its Workbook stream, as xlrd's own
// compound-file reader finds them: "name=sha1" for every stream but the Workbook, then each
// record the Workbook held before (its bytes given as the file's name after a '#') that it
// no longer holds, leaving out those that say where things are (BOUNDSHEET, DIMENSIONS, the
// INDEX and DBCELL row indexes, the SST with its CONTINUE records and EXTSST).
const char* const kCompoundDump = R"(
import sys, os, struct, hashlib, collections, xlrd.compdoc
path, before = (sys.argv[1].split("#") + [""])[:2]
doc = xlrd.compdoc.CompDoc(open(path, "rb").read(), logfile=open(os.devnull, "w"))
for entry in doc.dirlist:
    if entry.etype == 2 and entry.name != "Workbook":
        print(entry.name.strip("\x01\x05") + "=" + hashlib.sha1(doc.get_named_stream(entry.name)).hexdigest())
def records(stream):
    found, at = collections.Counter(), 0
    while at + 4 <= len(stream):
        kind, length = struct.unpack_from("<HH", stream, at)
        if kind not in (0x0085, 0x0200, 0x020B, 0x00D7, 0x00FC, 0x003C, 0x00FF):
            found[stream[at:at + 4 + length]] += 1
        at += 4 + length
    return found
stream = doc.get_named_stream("Workbook")
if before:
    old = xlrd.compdoc.CompDoc(open(before, "rb").read(), logfile=open(os.devnull, "w"))
    lost = records(old.get_named_stream("Workbook")) - records(stream)
    print("lost records:", len(lost))
)";

// Rows appended to a workbook LibreOffice saved keep everything else it holds: the formulas
// (=A2*2 as a shared formula), the other sheet, every record and every other stream (CompObj,
// Ole, both SummaryInformation streams), so that xlrd and LibreOffice read all of it with the
// new rows and the changed cell.
TEST(ExcelWrites, AppendedRowsKeepEveryRecordAndStreamOfAWorkbookLibreOfficeSaved) {
    TempDir dir;
    ASSERT_EQ(RunPythonScript(dir, R"(
import sys, openpyxl
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Data"
sheet.append(["Id", "Twice", "Name", "Day"])
sheet.append([1, "=A2*2", "a"])
sheet.append([2, "=A3*2", "b"])
book.create_sheet("Other").append(["kept", 42])
book.save(sys.argv[1])
)",
                              dir.File("lo.xlsx")),
              "");
    const std::string book =
        ConvertWithLibreOffice(dir, "xls", dir.Path().string(), dir.File("lo.xlsx")).string();
    const std::string copy = dir.File("before.xls");
    WriteFile(copy, ReadFile(book));
    const std::string streams = RunPythonScript(dir, kCompoundDump, book);
    ASSERT_NE(streams.find("SummaryInformation="), std::string::npos) << streams;
    {
        SqlConnection db(ExcelFile(book));
        ASSERT_EQ(db.Exec("BEGIN; INSERT INTO [Data$] (Id, Name, Day) VALUES "
                          "(3, 'new text', '2024-02-29'); COMMIT"),
                  "");
        ASSERT_EQ(db.Exec("INSERT INTO [Data$] (Id, Name) VALUES (4, 'a')"), "");
        // An update changes only its own cells; the cell whose formula B3 shares is refused.
        ASSERT_EQ(db.Exec("UPDATE [Data$] SET Name = 'b2' WHERE Id = 2"), "");
        EXPECT_NE(db.Exec("UPDATE [Data$] SET Twice = 5 WHERE Id = 1")
                      .find("sheet Data: row 2, column B: the cell holds a formula other cells "
                            "share"),
                  std::string::npos);
    }
    // The one record lost is the text cell the update changed.
    EXPECT_EQ(RunPythonScript(dir, kCompoundDump, book + "#" + copy),
              streams + "lost records: 1\n");
    EXPECT_EQ(RunPythonScript(dir, kXlrdDump, book),
              "Data: Id,Twice,Name,Day|1.0,2.0,a,|2.0,4.0,b2,|3.0,,new text,2024-02-29 00:00:00|"
              "4.0,,a,\nOther: kept,42.0\n");
    const std::string saved = ConvertWithLibreOffice(dir, "xlsx", dir.File("out"), book).string();
    EXPECT_EQ(RunPythonScript(dir, R"(
import sys, openpyxl
for sheet in openpyxl.load_workbook(sys.argv[1]).worksheets:
    print(sheet.title, [[c for c in row] for row in sheet.iter_rows(values_only=True)])
)",
                              saved),
              "Data [['Id', 'Twice', 'Name', 'Day'], [1, '=A2*2', 'a', None], [2, '=A3*2', 'b2', "
              "None], [3, None, 'new text', datetime.datetime(2024, 2, 29, 0, 0)], [4, None, 'a', "
              "None]]\nOther [['kept', 42]]\n");
    SqlConnection db(ExcelFile(book, true));
    EXPECT_EQ(db.Query("SELECT * FROM [Data$]"), (Rows{{"1", "2.0", "a", "NULL"},
                                                       {"2", "4.0", "b2", "NULL"},
                                                       {"3", "NULL", "new text", "2024-02-29"},
                                                       {"4", "NULL", "a", "NULL"}}));
}

// Each commit is made to the workbook as it is at that moment: what another program saved
// between two commits (a row, a sheet) stays.
TEST_F(ExcelTest, ACommitKeepsWhatAnotherProgramSavedSinceTheLastOne) {
    SqlConnection db(ExcelFile(book));
    ASSERT_EQ(db.Exec("BEGIN; INSERT INTO [Notes$] VALUES ('ours 1'); COMMIT"), "");
    ASSERT_EQ(RunPythonScript(dir, R"(
import sys, xlrd, xlwt
old = xlrd.open_workbook(sys.argv[1])
book = xlwt.Workbook(encoding="utf-8")
for sheet in old.sheets():
    copy = book.add_sheet(sheet.name)
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            if sheet.cell_type(r, c) != xlrd.XL_CELL_EMPTY:
                copy.write(r, c, sheet.cell_value(r, c))
    if sheet.name == "Notes":
        copy.write(sheet.nrows, 0, "theirs")
book.add_sheet("Added").write(0, 0, "new sheet")
book.save(sys.argv[1])
)",
                              book),
              "");
    ASSERT_EQ(db.Exec("BEGIN; INSERT INTO [Notes$] VALUES ('ours 2'); COMMIT"), "");
    const std::string dump = RunPythonScript(dir, kXlrdDump, book);
    EXPECT_NE(dump.find("Notes: note|ours 1|theirs|ours 2\nAdded: new sheet\n"), std::string::npos)
        << dump;
}

// A workbook in the 1904 date system gets dates counted in that system, in its own format.
TEST(ExcelWrites, DatesAppendedToA1904WorkbookCountInItsDateSystem) {
    TempDir dir;
    const std::string book = dir.File("1904.xls");
    ASSERT_EQ(RunPythonScript(dir, R"(
import sys, datetime, xlwt
book = xlwt.Workbook()
book.dates_1904 = True
sheet = book.add_sheet("Days")
sheet.write(0, 0, "Day")
sheet.write(1, 0, datetime.datetime(2024, 1, 2, 3, 4, 5), xlwt.easyxf(num_format_str="YYYY-MM-DD HH:MM:SS"))
book.save(sys.argv[1])
)",
                              book),
              "");
    {
        SqlConnection db(ExcelFile(book));
        ASSERT_EQ(db.Exec("INSERT INTO [Days$] VALUES ('2024-02-29 10:11:12')"), "");
    }
    EXPECT_EQ(RunPythonScript(dir, kXlrdDump, book),
              "Days: Day|2024-01-02 03:04:05|2024-02-29 10:11:12\n");
}

TEST(ExcelMerged, AMergedRangeHoldsItsValueInItsFirstCell) {
    TempDir dir;
    ASSERT_EQ(RunPythonScript(dir, R"(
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
    EXPECT_EQ(RunPythonScript(dir, kXlrdDump, book),
              "Orders: Id,Name,Price,Day,Paid|"
              "1.0,Иван,12.5,2024-01-02 00:00:00,TRUE|"
              "2.0,changed,3.0,2023-12-31 00:00:00,FALSE|"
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

// A workbook whose one sheet, Out, holds only its header row: a target made before rows are
// copied into it, whose columns have no type yet.
std::string HeaderOnlyBook(const TempDir& dir, const Cells& header) {
    Workbook book;
    book.Sheets.push_back({"Out", {header}});
    const std::string path = dir.File("out.xls");
    WriteFile(path, BuildXlsFile(book, path));
    return path;
}

TEST(ExcelWrites, EveryCommitLeavesAWorkbookThatEveryReaderReadsWithItsEmptyText) {
    TempDir dir;
    const std::string path = HeaderOnlyBook(dir, {Variant("Id"), Variant("Name")});
    {
        SqlConnection db(ExcelFile(path));
        for (const char* row : {"(1, '')", "(2, 'two')", "(3, 'three')"}) {
            ASSERT_EQ(db.Exec(std::string("INSERT INTO [Out$] VALUES ") + row), "") << row;
        }
    }
    EXPECT_EQ(RunPythonScript(dir, kXlrdDump, path), "Out: Id,Name|1.0,|2.0,two|3.0,three\n");
    EXPECT_EQ(LibreOfficeCsv(dir, path), "Id,Name\n1,\n2,two\n3,three\n");
    SqlConnection again(ExcelFile(path, true));
    EXPECT_EQ(again.Query("SELECT Id, Name, typeof(Name) FROM [Out$]"),
              (Rows{{"1", "", "text"}, {"2", "two", "text"}, {"3", "three", "text"}}));
}

// What reaches a sheet's column without a type, as SQLite hands it over (dates and exact
// decimals as their text), and the cell it becomes: "date:", "number:" or "text:" as xlrd reads
// it, and the text LibreOffice shows for it through the cell's number format.
struct UntypedCase {
    const char* Written;
    const char* Xlrd;
    const char* LibreOffice;
};

TEST(ExcelWrites, DatesTimestampsAndNumbersBecomeCellsOfTheirKindWithTheirFormat) {
    const UntypedCase cases[] = {
        {"'1994-11-16'", "date:1994-11-16 00:00:00", "1994-11-16"},
        {"'1994-11-16 13:45:30'", "date:1994-11-16 13:45:30", "1994-11-16 13:45:30"},
        {"'12.50'", "number:12.5", "12.5"},
        {"'-0.125'", "number:-0.125", "-0.125"},
        {"42", "number:42.0", "42"},
        {"''", "text:", ""},
        {"2.5", "number:2.5", "2.5"},
        {"'007'", "text:007", "007"},
        {"'1.2.3'", "text:1.2.3", "1.2.3"},
        {"'2024-02-30'", "text:2024-02-30", "2024-02-30"},
        {"'12345678901234567'", "text:12345678901234567", "12345678901234567"},
    };
    TempDir dir;
    const std::string path = HeaderOnlyBook(dir, {Variant("V")});
    std::string expectedXlrd;
    std::string expectedCsv = "V\n";
    {
        SqlConnection db(ExcelFile(path));
        ASSERT_EQ(db.Exec("BEGIN"), "");
        for (const UntypedCase& c : cases) {
            ASSERT_EQ(db.Exec(std::string("INSERT INTO [Out$] VALUES (") + c.Written + ")"), "");
            expectedXlrd += std::string(c.Xlrd) + "\n";
            expectedCsv += std::string(c.LibreOffice) + "\n";
        }
        ASSERT_EQ(db.Exec("COMMIT"), "");
    }
    EXPECT_EQ(RunPythonScript(dir, R"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_index(0)
for r in range(1, sheet.nrows):
    cell = sheet.cell(r, 0)
    if cell.ctype == xlrd.XL_CELL_DATE:
        when = xlrd.xldate.xldate_as_datetime(cell.value, book.datemode)
        print("date:" + when.strftime("%Y-%m-%d %H:%M:%S"))
    elif cell.ctype == xlrd.XL_CELL_NUMBER:
        print("number:" + str(cell.value))
    else:
        print("text:" + str(cell.value))
)",
                              path),
              expectedXlrd);
    EXPECT_EQ(LibreOfficeCsv(dir, path), expectedCsv);
}

// A number cell keeps 15 digits: a longer integer goes into a text cell with every digit, in
// the workbook written whole and in the rows appended to it alike.
TEST(ExcelWrites, IntegersLongerThanANumberCellKeepsAreTextCellsWithEveryDigit) {
    const struct {
        std::int64_t Value;
        const char* Xlrd;
    } cases[] = {
        {42, "number:42"},
        {-999'999'999'999'999, "number:-999999999999999"},
        {9'007'199'254'740'992, "text:9007199254740992"},
        {9'007'199'254'740'993, "text:9007199254740993"},
        {1'234'567'890'123'456'789, "text:1234567890123456789"},
        {std::numeric_limits<std::int64_t>::min(), "text:-9223372036854775808"},
    };
    TempDir dir;
    Workbook whole;
    whole.Sheets.push_back({"Out", {{Variant("V")}}});
    for (const auto& c : cases) {
        whole.Sheets[0].Rows.push_back({Variant(c.Value)});
    }
    const std::string written = dir.File("whole.xls");
    WriteFile(written, BuildXlsFile(whole, written));
    const std::string appended = HeaderOnlyBook(dir, {Variant("V")});
    {
        SqlConnection db(ExcelFile(appended));
        ASSERT_EQ(db.Exec("BEGIN"), "");
        for (const auto& c : cases) {
            ASSERT_EQ(db.Exec("INSERT INTO [Out$] VALUES (" + Variant(c.Value).AsString() + ")"),
                      "");
        }
        ASSERT_EQ(db.Exec("COMMIT"), "");
    }
    std::string expectedXlrd;
    Rows expected;
    for (const auto& c : cases) {
        expectedXlrd += std::string(c.Xlrd) + "\n";
        expected.push_back({Variant(c.Value).AsString()});
    }
    for (const std::string& path : {written, appended}) {
        EXPECT_EQ(RunPythonScript(dir, R"(
import sys, xlrd
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
for r in range(1, sheet.nrows):
    cell = sheet.cell(r, 0)
    print(("number:%d" % cell.value) if cell.ctype == xlrd.XL_CELL_NUMBER else "text:" + cell.value)
)",
                                  path),
                  expectedXlrd)
            << path;
        SqlConnection db(ExcelFile(path, true));
        EXPECT_EQ(db.Query("SELECT V FROM [Out$]"), expected) << path;
    }
}

TEST(ExcelWrites, ASheetWrittenWithDatesAndNumbersReadsBackWithTheirTypes) {
    TempDir dir;
    const std::string path =
        HeaderOnlyBook(dir, {Variant("D"), Variant("T"), Variant("N"), Variant("I")});
    {
        SqlConnection db(ExcelFile(path));
        ASSERT_EQ(db.Exec("INSERT INTO [Out$] VALUES ('1994-11-16', '1994-11-16 00:00:00', "
                          "'12.50', 7)"),
                  "");
    }
    SqlConnection db(ExcelFile(path, true));
    EXPECT_EQ(db.Query("SELECT name, type FROM pragma_table_info('Out$')"),
              (Rows{{"D", "DATE"}, {"T", "TIMESTAMP"}, {"N", "DOUBLE"}, {"I", "INTEGER"}}));
    EXPECT_EQ(db.Query("SELECT D, T, N, typeof(N), I FROM [Out$]"),
              (Rows{{"1994-11-16", "1994-11-16 00:00:00", "12.5", "real", "7"}}));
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

// xlwt writes its shared strings over CONTINUE records (Latin-1 and UTF-16 parts), whole
// numbers as RK and MULRK records, fractions as RK hundredths and NUMBER records, booleans as
// BOOLERR, styled empty cells as BLANK and MULBLANK, and here dates in the 1904 system with
// format codes of their own.
TEST(BiffReader, ReadsEveryCellOfAWorkbookWrittenByXlwt) {
    TempDir dir;
    ASSERT_EQ(RunPythonScript(dir, R"(
import sys, datetime, xlwt
book = xlwt.Workbook(encoding="utf-8")
book.dates_1904 = True
s = book.add_sheet("Mixed")
s.write(0, 0, "ab" * 6000)
s.write(1, 0, "жй" * 5000)
for r in range(2, 1500):
    s.write(r, 0, "s%d" % r)
s.write(0, 1, 1.5); s.write(1, 1, -7); s.write(2, 1, 123456789012.0); s.write(3, 1, 0.07)
s.write(0, 2, datetime.datetime(2024, 2, 29, 13, 45, 30),
        xlwt.easyxf(num_format_str="[$-409]d/m/yy\\ h:mm;@"))
s.write(1, 2, datetime.time(6, 30), xlwt.easyxf(num_format_str="h:mm AM/PM"))
s.write(2, 2, datetime.date(1999, 12, 31), xlwt.easyxf(num_format_str='"Day "dd"-"mmm"-"yyyy'))
s.write(3, 2, 3.25, xlwt.easyxf(num_format_str='"hours" 0.00'))
s.write(0, 3, True); s.write(1, 3, False)
s.write(5, 3, None, xlwt.easyxf("pattern: pattern solid;"))
s.write(5, 4, None, xlwt.easyxf("pattern: pattern solid;"))
book.save(sys.argv[1])
)",
                              dir.File("x.xls")),
              "");
    const Workbook book = ReadWorkbook(dir.File("x.xls"));
    ASSERT_EQ(book.Sheets.size(), 1u);
    const auto& rows = book.Sheets[0].Rows;
    ASSERT_EQ(rows.size(), 1500u);
    std::string latin;
    std::string wide;
    for (int i = 0; i < 6000; ++i) {
        latin += "ab";
        wide += i < 5000 ? "жй" : "";
    }
    EXPECT_EQ(rows[0], (Cells{Variant(latin), Variant(1.5),
                              Variant(Timestamp{{2024, 2, 29}, {13, 45, 30, 0}}), Variant(1)}));
    EXPECT_EQ(rows[1], (Cells{Variant(wide), Variant(-7), Variant(Time{6, 30, 0, 0}), Variant(0)}));
    EXPECT_EQ(rows[2],
              (Cells{Variant("s2"), Variant(123456789012.0), Variant(Date{1999, 12, 31})}));
    EXPECT_EQ(rows[3], (Cells{Variant("s3"), Variant(0.07), Variant(3.25)}));
    EXPECT_EQ(rows[5], (Cells{Variant("s5")}));
    EXPECT_EQ(rows[1499], (Cells{Variant("s1499")}));
}

// A Workbook stream made record by record, for the records and layouts xlwt and LibreOffice do
// not write.
class StreamBuilder {
  public:
    StreamBuilder& Add(std::uint16_t type, const std::string& data) {
        PutU16(stream, type);
        PutU16(stream, static_cast<std::uint16_t>(data.size()));
        stream += data;
        return *this;
    }
    // A cell record's row, column and XF.
    static std::string Cell(std::uint16_t row, std::uint16_t column, std::uint16_t xf = 0) {
        std::string data;
        PutU16(data, row);
        PutU16(data, column);
        PutU16(data, xf);
        return data;
    }
    // The globals: BOF, one XF with number format 14 (a date), the extra records, one
    // BOUNDSHEET pointing right after the globals' EOF, and EOF.
    static std::string Globals(const std::string& extra, std::uint16_t biff = 0x0600) {
        std::string bof;
        PutU16(bof, biff);
        PutU16(bof, 0x0005);
        bof.append(12, '\0');
        StreamBuilder globals;
        globals.Add(kBiffBof, bof)
            .Add(kBiffXf, std::string("\0\0\x0E\0", 4) + std::string(16, '\0'));
        globals.stream += extra;
        const std::size_t sheetAt = globals.stream.size() + 4 + 12 + 4;
        std::string bound;
        PutU32(bound, static_cast<std::uint32_t>(sheetAt));
        bound += std::string("\0\0\x04\0Data", 8);
        globals.Add(kBiffBoundSheet, bound).Add(kBiffEof, "");
        return globals.stream;
    }
    static std::string SheetBof() {
        std::string bof;
        PutU16(bof, 0x0600);
        PutU16(bof, 0x0010);
        bof.append(12, '\0');
        return bof;
    }
    std::string stream;
};

TEST(BiffReader, ReadsTheRecordsAndLayoutsOfOtherWriters) {
    // The shared strings: "héllo" in Latin-1, split in its characters between the SST and a
    // CONTINUE record that goes on in UTF-16; then "rich" with two formatting runs whose bytes
    // run on into the next CONTINUE record.
    std::string sst;
    PutU32(sst, 2);
    PutU32(sst, 2);
    PutU16(sst, 5);
    sst += std::string("\0h\xE9", 3);
    std::string cont1 = "\x01";
    PutU16(cont1, 'l');
    PutU16(cont1, 'l');
    PutU16(cont1, 0x043E);  // о
    PutU16(cont1, 4);
    PutU8(cont1, 0x08);
    PutU16(cont1, 2);
    cont1 += "rich";
    cont1 += std::string(5, '\x07');
    const std::string cont2(3, '\x07');
    StreamBuilder globals;
    globals.Add(kBiffSst, sst).Add(kBiffContinue, cont1).Add(kBiffContinue, cont2);

    StreamBuilder sheet;
    sheet.Add(kBiffBof, StreamBuilder::SheetBof());
    std::string labelSst = StreamBuilder::Cell(0, 0);
    PutU32(labelSst, 1);
    sheet.Add(kBiffLabelSst, labelSst);
    sheet.Add(kBiffLabel, StreamBuilder::Cell(0, 1) + std::string("\x03\0\0abc", 6));
    std::string rstring = StreamBuilder::Cell(0, 2) + std::string("\x02\0\0xy", 5);
    PutU16(rstring, 1);
    PutU32(rstring, 0);
    sheet.Add(kBiffRString, rstring);
    sheet.Add(kBiffBoolErr, StreamBuilder::Cell(0, 3) + std::string("\x07\x01", 2));  // #DIV/0!
    sheet.Add(kBiffBoolErr, StreamBuilder::Cell(0, 4) + std::string("\x01\0", 2));
    // MULRK: row 1, columns 0-2: 12 (an integer), 1.23 (hundredths), the date 45351 (XF 0)
    std::string mulrk;
    PutU16(mulrk, 1);
    PutU16(mulrk, 0);
    PutU16(mulrk, 1);
    PutU32(mulrk, (12 << 2) | 2);
    PutU16(mulrk, 1);
    PutU32(mulrk, (123 << 2) | 3);
    PutU16(mulrk, 0);
    PutU32(mulrk, (45351 << 2) | 2);
    PutU16(mulrk, 2);
    sheet.Add(kBiffMulRk, mulrk);
    // A formula with a text result, whose STRING record goes on in a CONTINUE record.
    std::string formula = StreamBuilder::Cell(2, 0, 1);
    formula += std::string("\0\0\0\0\0\0\xFF\xFF", 8);
    formula.append(6, '\0');
    sheet.Add(kBiffFormula, formula);
    sheet.Add(kBiffString, std::string("\x04\0\0ab", 5)).Add(kBiffContinue, std::string("\0cd", 3));
    // An embedded chart's substream: its records are not cells of the sheet.
    sheet.Add(kBiffBof, StreamBuilder::SheetBof());
    sheet.Add(kBiffLabel, StreamBuilder::Cell(9, 9) + std::string("\x01\0\0z", 4));
    sheet.Add(kBiffEof, "");
    sheet.Add(kBiffEof, "");

    const std::string stream = StreamBuilder::Globals(globals.stream) + sheet.stream;
    const Workbook book = ReadBiffWorkbook(stream, "made.xls");
    ASSERT_EQ(book.Sheets.size(), 1u);
    EXPECT_EQ(book.Sheets[0].Name, "Data");
    EXPECT_EQ(book.Sheets[0].Rows,
              (std::vector<Cells>{
                  {Variant("rich"), Variant("abc"), Variant("xy"), Variant("#DIV/0!"), Variant(1)},
                  {Variant(12), Variant(1.23), Variant(Date{2024, 2, 29})},
                  {Variant("abcd")}}));
    const Workbook first = ReadBiffWorkbook(
        StreamBuilder::Globals(globals.stream) +
            StreamBuilder()
                .Add(kBiffBof, StreamBuilder::SheetBof())
                .Add(kBiffLabelSst, StreamBuilder::Cell(0, 0) + std::string(4, '\0'))
                .Add(kBiffEof, "")
                .stream,
        "made.xls");
    EXPECT_EQ(first.Sheets[0].Rows, (std::vector<Cells>{{Variant("h\u00e9ll\u043e")}}));
}

// Two sheets as Excel lays them out, with row indexes (INDEX pointing at DBCELL records), a
// MULRK run, shared strings with their EXTSST, a date cell format but none for times: a patch
// of one sheet splits the run where a cell changes, puts new cells in row order, adds a text and
// a time format, and moves every position the stream holds, which xlrd reads as we do.
TEST(BiffSheetPatch, ChangesCellsAndMovesEveryPositionTheStreamHolds) {
    const auto sheetBof = StreamBuilder::SheetBof();
    // Globals: BOF, one date XF (format 14), SST ("s0", "s1"), EXTSST, two BOUNDSHEETs, EOF.
    std::string bof;
    PutU16(bof, 0x0600);
    PutU16(bof, 0x0005);
    bof.append(12, '\0');
    std::string sst;
    PutU32(sst, 2);
    PutU32(sst, 2);
    sst += std::string("\x02\0\0s0\x02\0\0s1", 10);
    const auto bound = [](std::uint32_t at, const std::string& name) {
        std::string data;
        PutU32(data, at);
        data += std::string("\0\0", 2) + static_cast<char>(name.size()) + '\0' + name;
        return data;
    };
    const std::size_t sstAt = 4 + 16 + 2 * (4 + 20);
    std::string extsst;
    PutU16(extsst, 8);
    PutU32(extsst, static_cast<std::uint32_t>(sstAt + 4 + 8));  // the string "s0"
    PutU16(extsst, 12);
    PutU16(extsst, 0);
    const std::size_t globalsSize = sstAt + 4 + sst.size() + 4 + extsst.size() + 4 +
                                    bound(0, "Data").size() + 4 + bound(0, "Other").size() + 4;
    // Data: INDEX, DIMENSIONS, MULRK 1 2 3 in row 1, "s1" in A2, DBCELL, WINDOW2.
    const auto sheet = [&](std::size_t at, bool data) {
        StreamBuilder out;
        out.Add(kBiffBof, sheetBof);
        std::string index;
        PutU32(index, 0);
        PutU32(index, 0);
        PutU32(index, 2);
        PutU32(index, 0);
        const std::size_t cells = at + out.stream.size() + 4 + 20 + 4 + 14;
        const std::size_t dbcell = cells + (data ? 4 + 22 + 4 + 10 : 4 + 10);
        PutU32(index, static_cast<std::uint32_t>(dbcell));
        out.Add(kBiffIndex, index);
        std::string dimensions;
        PutU32(dimensions, 0);
        PutU32(dimensions, 2);
        PutU16(dimensions, 0);
        PutU16(dimensions, 3);
        PutU16(dimensions, 0);
        out.Add(kBiffDimensions, dimensions);
        if (data) {
            std::string mulrk;
            PutU16(mulrk, 0);
            PutU16(mulrk, 0);
            for (const std::uint32_t value : {1u, 2u, 3u}) {
                PutU16(mulrk, 1);
                PutU32(mulrk, (value << 2) | 2);
            }
            PutU16(mulrk, 2);
            out.Add(kBiffMulRk, mulrk);
            std::string label = StreamBuilder::Cell(1, 0, 1);
            PutU32(label, 1);
            out.Add(kBiffLabelSst, label);
        } else {
            std::string label = StreamBuilder::Cell(0, 0, 1);
            PutU32(label, 0);
            out.Add(kBiffLabelSst, label);
        }
        out.Add(kBiffDbCell, std::string(6, '\0'));
        out.Add(kBiffWindow2, std::string(18, '\0'));
        out.Add(kBiffEof, "");
        return out.stream;
    };
    const std::string data = sheet(globalsSize, true);
    const std::string other = sheet(globalsSize + data.size(), false);
    StreamBuilder globals;
    globals.Add(kBiffBof, bof).Add(kBiffXf, std::string("\0\0\x0E\0", 4) + std::string(16, '\0'));
    globals.Add(kBiffXf, std::string(20, '\0'));
    globals.Add(kBiffSst, sst).Add(kBiffExtSst, extsst);
    globals.Add(kBiffBoundSheet, bound(static_cast<std::uint32_t>(globalsSize), "Data"));
    globals.Add(kBiffBoundSheet,
                bound(static_cast<std::uint32_t>(globalsSize + data.size()), "Other"));
    globals.Add(kBiffEof, "");
    ASSERT_EQ(globals.stream.size(), globalsSize);
    const std::string stream = globals.stream + data + other;
    ASSERT_EQ(ReadBiffWorkbook(stream, "made.xls").Sheets[1].Rows, (std::vector<Cells>{{"s0"}}));

    const std::string patched = PatchBiffSheet(stream, "made.xls", "Data",
                                               {{0, 1, Variant(20)},
                                                {1, 2, Variant("new")},
                                                {3, 1, Date{2024, 2, 29}},
                                                {3, 2, Time{8, 9, 10}}});
    const Workbook book = ReadBiffWorkbook(patched, "made.xls");
    EXPECT_EQ(
        book.Sheets[0].Rows,
        (std::vector<Cells>{{Variant(1), Variant(20), Variant(3)},
                            {Variant("s1"), Variant(), Variant("new")},
                            {},
                            {Variant(), Variant(Date{2024, 2, 29}), Variant(Time{8, 9, 10})}}));
    EXPECT_EQ(book.Sheets[1].Rows, (std::vector<Cells>{{"s0"}}));
    // Every position still points at what it pointed at: the other sheet's INDEX at its DBCELL,
    // the EXTSST at the string "s0"; the patched sheet has no row index left.
    const auto u32 = [&](std::size_t at) {
        return GetU32(reinterpret_cast<const unsigned char*>(patched.data() + at));
    };
    const std::size_t otherAt = patched.size() - other.size();
    EXPECT_EQ(patched.substr(u32(otherAt + 20 + 4 + 16), 2), std::string("\xD7\0", 2));
    const std::size_t extsstAt = patched.find(std::string("\xFF\0\x0A\0", 4));
    ASSERT_NE(extsstAt, std::string::npos);
    EXPECT_EQ(patched.substr(u32(extsstAt + 6), 5), std::string("\x02\0\0s0", 5));
    EXPECT_EQ(patched.substr(globalsSize, otherAt - globalsSize).find(std::string("\xD7\0", 2)),
              std::string::npos);

    TempDir dir;
    const std::string path = dir.File("patched.xls");
    WriteFile(path, BuildCompoundFile("Workbook", patched));
    EXPECT_EQ(RunPythonScript(dir, kXlrdDump, path),
              "Data: 1.0,20.0,3.0|s1,,new|,,|,2024-02-29 00:00:00,1899-12-31 08:09:10\n"
              "Other: s0\n");
}

struct StreamDamage {
    const char* Name;
    std::string Stream;
    std::string Message;
};

class BiffReaderDamage : public testing::TestWithParam<StreamDamage> {};

TEST_P(BiffReaderDamage, IsAClearErrorNamingTheFile) {
    try {
        ReadBiffWorkbook(GetParam().Stream, "made.xls");
        FAIL() << "no error";
    } catch (const FileFormatError& error) {
        EXPECT_EQ(error.Message(), GetParam().Message);
    }
}

std::string SheetWith(const std::string& records) {
    StreamBuilder sheet;
    sheet.Add(kBiffBof, StreamBuilder::SheetBof());
    sheet.stream += records;
    return sheet.stream;
}

std::string RecordOf(std::uint16_t type, const std::string& data) {
    return StreamBuilder().Add(type, data).stream;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, BiffReaderDamage,
    testing::Values(
        StreamDamage{"Biff5", StreamBuilder::Globals("", 0x0500),
                     "made.xls: cannot open: the workbook is not Excel 8.0 (BIFF8)"},
        StreamDamage{"Password", StreamBuilder::Globals(RecordOf(kBiffFilePass, "")),
                     "made.xls: cannot open: the workbook is password-protected"},
        StreamDamage{"RecordLongerThanTheStream",
                     StreamBuilder::Globals("") + SheetWith(std::string("\x04\x02\x40\0ab", 6)),
                     "made.xls: damaged file: the record at 84 is damaged"},
        StreamDamage{"NoEnd", StreamBuilder::Globals("") + SheetWith(""),
                     "made.xls: damaged file: the sheet Data has no end"},
        StreamDamage{"SharedStringMissing",
                     StreamBuilder::Globals("") +
                         SheetWith(RecordOf(kBiffLabelSst,
                                            StreamBuilder::Cell(0, 0) + std::string(4, '\0'))),
                     "made.xls: damaged file: a cell names shared string 0 of a table of 0"},
        StreamDamage{"StringPastItsRecord",
                     StreamBuilder::Globals("") +
                         SheetWith(RecordOf(kBiffLabel, StreamBuilder::Cell(0, 0) +
                                                            std::string("\xFF\0\0ab", 5))),
                     "made.xls: damaged file: a string runs past the end of its record"},
        StreamDamage{"ColumnBeyondIV",
                     StreamBuilder::Globals("") +
                         SheetWith(RecordOf(kBiffRk, StreamBuilder::Cell(0, 300) +
                                                         std::string("\x06\0\0\0", 4))),
                     "made.xls: damaged file: a cell of sheet Data lies beyond column IV"},
        StreamDamage{"TwoSheetsInOnePlace",
                     StreamBuilder::Globals(RecordOf(kBiffBoundSheet,
                                                     std::string("\x50\0\0\0\0\0\x04\0Copy", 12))),
                     "made.xls: damaged file: two sheets start at the same place"},
        StreamDamage{
            "SheetOutsideTheStream", StreamBuilder::Globals(""),
            "made.xls: damaged file: the sheet Data does not start where the workbook says"},
        StreamDamage{
            "DateOutOfRange",
            StreamBuilder::Globals("") +
                SheetWith(RecordOf(kBiffNumber, StreamBuilder::Cell(4, 1) +
                                                    std::string("\0\0\0\0\0\0\xF0\x7F", 8)) +
                          RecordOf(kBiffEof, "")),
            "made.xls, sheet Data: row 5, column B: the stored date inf is out of range"}),
    [](const auto& param) { return std::string(param.param.Name); });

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
