// The Excel 12.0 Xml format through SQL: .xlsx workbooks made by openpyxl and packages written
// by hand (namespace prefixes, inline and rich strings, the 1904 date system, custom date
// formats) are read with their column types; rows we append are read back by openpyxl and
// LibreOffice, with every other part of the package unchanged; damaged packages and zip bombs
// give clear errors naming the file and the sheet.
#include <gtest/gtest.h>

#include <filesystem>

#include "SqlFixture.h"
#include "data/Errors.h"
#include "support/TempDir.h"

namespace quorvane::ado::filedb::test {
namespace {

using quorvane::test::TempDir;
using quorvane::test::WriteFile;

const std::string kXlsx = "Excel 12.0 Xml";

// Orders (a header, whole numbers, fractions, dates, timestamps, text, booleans, a gap) and
// Notes, written by openpyxl.
const char* const kOpenpyxlWorkbook = R"(
import sys, datetime, openpyxl
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Orders"
sheet.append(["Id", "Name", "Price", "Day", "At", "Paid"])
sheet.append([1, "Иван", 12.5, datetime.date(2024, 1, 2), datetime.datetime(2024, 1, 2, 8, 30), True])
sheet.append([2, "x'y <&>", 3, datetime.date(2000, 2, 29), datetime.datetime(2023, 12, 31, 23, 59, 59), False])
sheet.append([None, None, None, None, None, None])
sheet.append([4, "", -0.5, None, None, None])
book.create_sheet("Notes").append(["note"])
book.save(sys.argv[1])
)";

// A package written by hand, as other writers lay it out. The sheet Data has its elements
// under the prefix x:, cells without references, a skipped row, inline strings, a rich shared
// string with a phonetic hint, an escaped character, a formula's text result, an error value
// and the styles of the 1904 date system: a built-in date, a custom date and time, a time.
// The sheet Empty has no rows (<sheetData/>) and no dimension. The file's name says which
// damage to make instead: not-a-zip, missing-part, broken-xml, zip-bomb, bad-string.
const char* const kHandMadePackage = R"(
import os, sys, zipfile
main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
kind = os.path.basename(sys.argv[1]).split(".")[0]
if kind == "not-a-zip":
    open(sys.argv[1], "w").write("Id,Name\n1,a\n")
    sys.exit(0)
data = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
  '<x:worksheet xmlns:x="%s"><x:dimension ref="A1:F4"/><x:sheetData>'
  '<x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c><x:c t="inlineStr"><x:is><x:t>Day</x:t></x:is></x:c>'
  '<x:c t="s"><x:v>1</x:v></x:c><x:c t="inlineStr"><x:is><x:t>Time</x:t></x:is></x:c>'
  '<x:c t="inlineStr"><x:is><x:t>Ok</x:t></x:is></x:c><x:c t="inlineStr"><x:is><x:t>Note</x:t></x:is></x:c></x:row>'
  '<x:row r="2"><x:c r="A2"><x:v>7</x:v></x:c><x:c r="B2" s="1"><x:v>0</x:v></x:c>'
  '<x:c r="C2" s="2"><x:v>1.5</x:v></x:c><x:c r="D2" s="3"><x:v>0.75</x:v></x:c>'
  '<x:c r="E2" t="b"><x:v>1</x:v></x:c><x:c r="F2" t="str"><x:f>A2&amp;"x"</x:f><x:v>7x</x:v></x:c></x:row>'
  '<x:row r="4"><x:c r="A4"><x:v>2.25</x:v></x:c><x:c r="E4" t="e"><x:v>#N/A</x:v></x:c>'
  '<x:c r="F4" t="s"><x:v>%s</x:v></x:c></x:row>'
  '</x:sheetData></x:worksheet>') % (main, "9" if kind == "bad-string" else "2")
if kind == "broken-xml":
    data = data.replace("</x:row>", "</x:rw>", 1)
if kind == "zip-bomb":
    data = data.replace("<x:sheetData>", "<x:sheetData>" + " " * 20000000)
files = {
  "[Content_Types].xml": '<?xml version="1.0" encoding="UTF-8"?>'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
    '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
    '<Override PartName="/xl/worksheets/empty.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
    '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
    '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
    '</Types>',
  "_rels/.rels": '<?xml version="1.0" encoding="UTF-8"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % rel,
  "xl/workbook.xml": '<?xml version="1.0" encoding="UTF-8"?>'
    '<workbook xmlns="%s" xmlns:r="%s"><workbookPr date1904="1"/><sheets>'
    '<sheet name="Data" sheetId="1" r:id="rId1"/><sheet name="Empty" sheetId="2" r:id="rId2"/>'
    '</sheets></workbook>' % (main, rel),
  "xl/_rels/workbook.xml.rels": '<?xml version="1.0" encoding="UTF-8"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
    '<Relationship Id="rId2" Type="%s/worksheet" Target="/xl/worksheets/empty.xml"/>'
    '<Relationship Id="rId3" Type="%s/styles" Target="styles.xml"/>'
    '<Relationship Id="rId4" Type="%s/sharedStrings" Target="sharedStrings.xml"/>'
    '</Relationships>' % (rel, rel, rel, rel),
  "xl/styles.xml": '<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="%s">'
    '<numFmts count="1"><numFmt numFmtId="164" formatCode="dd/mm/yyyy\\ hh:mm"/></numFmts>'
    '<fonts count="1"><font/></fonts><fills count="1"><fill><patternFill patternType="none"/></fill></fills><borders count="1"><border/></borders>'
    '<cellStyleXfs count="1"><xf numFmtId="22"/></cellStyleXfs>'
    '<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="20"/></cellXfs>'
    '</styleSheet>' % main,
  "xl/sharedStrings.xml": '<?xml version="1.0" encoding="UTF-8"?><sst xmlns="%s">'
    '<si><t>Id</t></si><si><r><t>Wh</t></r><r><t>en</t></r><rPh sb="0" eb="1"><t>hint</t></rPh></si>'
    '<si><t>a_x0041_b</t></si></sst>' % main,
  "xl/worksheets/sheet1.xml": data,
  "xl/worksheets/empty.xml": '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="%s"><sheetData/></worksheet>' % main,
}
if kind == "missing-part":
    del files["xl/worksheets/sheet1.xml"]
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as package:
    for name, text in files.items():
        package.writestr(name, text)
)";

// Every sheet of a workbook as openpyxl reads it: "sheet: row|row|..." with cells joined by ','
// (dates and times in ISO form, empty cells as nothing, formulas as their results). openpyxl
// leaves _xHHHH_ escapes as they are, and reads the serial 0 as a time of day.
const char* const kOpenpyxlDump = R"(
import sys, warnings, openpyxl
warnings.simplefilter("ignore")
book = openpyxl.load_workbook(sys.argv[1], data_only=True)
for sheet in book.worksheets:
    rows = []
    for row in sheet.iter_rows(values_only=True):
        rows.append(",".join("" if v is None else v.isoformat() if hasattr(v, "isoformat") else str(v) for v in row))
    print(sheet.title + ": " + "|".join(rows))
)";

// The unpacked bytes of every part of a package but the one named by the file's name (after
// the last '#'), each as "name=sha1": what must stay as it was when one sheet is written.
std::string OtherParts(const TempDir& dir, const std::string& path, const std::string& part) {
    return RunPythonScript(dir, R"(
import sys, zipfile, hashlib
path, part = sys.argv[1].rsplit("#", 1)
for info in zipfile.ZipFile(path).infolist():
    if info.filename != part:
        print(info.filename + "=" + hashlib.sha1(zipfile.ZipFile(path).read(info)).hexdigest())
)",
                           path + "#" + part);
}

TEST(XlsxRead, ReadsAWorkbookMadeByOpenpyxlWithTypesFromItsCells) {
    TempDir dir;
    const std::string book = dir.File("book.xlsx");
    ASSERT_EQ(RunPythonScript(dir, kOpenpyxlWorkbook, book), "");
    SqlConnection db(ExcelFile(book, true, kXlsx + ";HDR=YES"));
    EXPECT_EQ(db.Query("SELECT name FROM sqlite_master ORDER BY name"),
              (Rows{{"Notes$"}, {"Orders$"}}));
    EXPECT_EQ(db.Query("SELECT name, type FROM pragma_table_info('Orders$')"),
              (Rows{{"Id", "INTEGER"},
                    {"Name", "TEXT"},
                    {"Price", "DOUBLE"},
                    {"Day", "DATE"},
                    {"At", "TIMESTAMP"},
                    {"Paid", "BOOLEAN"}}));
    EXPECT_EQ(db.Query("SELECT rowid, * FROM [Orders$]"),
              (Rows{{"2", "1", "Иван", "12.5", "2024-01-02", "2024-01-02 08:30:00", "1"},
                    {"3", "2", "x'y <&>", "3.0", "2000-02-29", "2023-12-31 23:59:59", "0"},
                    {"4", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"},
                    {"5", "4", "", "-0.5", "NULL", "NULL", "NULL"}}));
    SqlConnection numbered(ExcelFile(book, true, kXlsx + ";HDR=No"));
    EXPECT_EQ(numbered.Query("SELECT * FROM [Notes$]"), (Rows{{"note"}}));
}

TEST(XlsxRead, ReadsAPackageLaidOutByHandWithPrefixesRichTextAnd1904Dates) {
    TempDir dir;
    const std::string book = dir.File("book.xlsx");
    ASSERT_EQ(RunPythonScript(dir, kHandMadePackage, book), "");
    const FileDatabaseOptions options = ExcelFile(book, true, kXlsx);
    SqlConnection db(options);
    EXPECT_EQ(db.Query("SELECT name, type FROM pragma_table_info('Data$')"),
              (Rows{{"Id", "DOUBLE"},
                    {"Day", "DATE"},
                    {"When", "TIMESTAMP"},
                    {"Time", "TEXT"},
                    {"Ok", "BOOLEAN"},
                    {"Note", "TEXT"}}));
    EXPECT_EQ(db.Query("SELECT rowid, * FROM [Data$]"),
              (Rows{{"2", "7.0", "1904-01-01", "1904-01-02 12:00:00", "18:00:00", "1", "7x"},
                    {"3", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"},
                    {"4", "2.25", "NULL", "NULL", "NULL", "NULL", "aAb"}}));
    EXPECT_EQ(db.Query("SELECT * FROM [Empty$]"), (Rows{}));
    EXPECT_EQ(
        db.Query(PrepareFileDatabaseStatement(db.Handle(), options, "SELECT * FROM [Data$A2:B4]")),
        (Rows{{"NULL", "NULL"}, {"2.25", "NULL"}}));
}

struct AppendCase {
    std::string Name;
    const char* Maker;  // the python program that makes the workbook
    std::string Sheet;
    std::string Part;
    std::string Extended;
    std::string Inserts;
    std::string Dump;  // the workbook afterwards, as openpyxl reads it
};

class XlsxAppend : public testing::TestWithParam<AppendCase> {};

// Text goes into inline strings, numbers and booleans into cells of their type; a date finds
// the workbook's date style where it has one (openpyxl's book has), and is text where not. The
// file written anew keeps its permissions.
TEST_P(XlsxAppend, AppendedRowsAreReadByOpenpyxlAndEveryOtherPartIsKept) {
    const AppendCase& test = GetParam();
    TempDir dir;
    const std::string book = dir.File("book.xlsx");
    ASSERT_EQ(RunPythonScript(dir, test.Maker, book), "");
    const std::string before = OtherParts(dir, book, test.Part);
    namespace fs = std::filesystem;
    const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(book, mode);
    {
        SqlConnection db(ExcelFile(book, false, test.Extended));
        ASSERT_EQ(db.Exec("BEGIN; " + test.Inserts + " COMMIT"), "");
    }
    EXPECT_EQ(RunPythonScript(dir, kOpenpyxlDump, book), test.Dump);
    EXPECT_EQ(OtherParts(dir, book, test.Part), before);
    EXPECT_EQ(fs::status(book).permissions(), mode);
}

INSTANTIATE_TEST_SUITE_P(
    Workbooks, XlsxAppend,
    testing::Values(
        AppendCase{"Openpyxl", kOpenpyxlWorkbook, "Orders", "xl/worksheets/sheet1.xml", kXlsx,
                   "INSERT INTO [Orders$] VALUES (5, 'Grüße \"q\"\n', 0.25, "
                   "'2024-02-29', '2024-02-29 10:11:12', 1);"
                   "INSERT INTO [Orders$] (Id, Name) VALUES (9007199254740993, '');",
                   "Orders: Id,Name,Price,Day,At,Paid|"
                   "1,Иван,12.5,2024-01-02T00:00:00,2024-01-02T08:30:00,True|"
                   "2,x'y <&>,3,2000-02-29T00:00:00,2023-12-31T23:59:59,False|,,,,,|"
                   "4,,-0.5,,,|"
                   "5,Grüße \"q\"\n,0.25,2024-02-29T00:00:00,2024-02-29T10:11:12,True|"
                   "9007199254740993,,,,,\n"
                   "Notes: note\n"},
        AppendCase{"HandMade", kHandMadePackage, "Data", "xl/worksheets/sheet1.xml", kXlsx,
                   "INSERT INTO [Data$] (Id, Note) VALUES (8, 'z');",
                   "Data: Id,Day,When,Time,Ok,Note|"
                   "7,00:00:00,1904-01-02T12:00:00,18:00:00,True,7x|,,,,,|"
                   "2.25,,,,#N/A,a_x0041_b|8,,,,,z\n"
                   "Empty: \n"},
        AppendCase{"EmptySheet", kHandMadePackage, "Empty", "xl/worksheets/empty.xml",
                   kXlsx + ";HDR=No",
                   "INSERT INTO [Empty$] VALUES ('first'); INSERT INTO [Empty$] VALUES (2);",
                   "Data: Id,Day,When,Time,Ok,Note|"
                   "7,00:00:00,1904-01-02T12:00:00,18:00:00,True,7x|,,,,,|"
                   "2.25,,,,#N/A,a_x0041_b\n"
                   "Empty: first|2\n"}),
    [](const testing::TestParamInfo<AppendCase>& param) { return param.param.Name; });

TEST(XlsxWrite, LibreOfficeReadsTheAppendedRows) {
    TempDir dir;
    const std::string book = dir.File("book.xlsx");
    ASSERT_EQ(RunPythonScript(dir, kOpenpyxlWorkbook, book), "");
    {
        SqlConnection db(ExcelFile(book, false, kXlsx));
        ASSERT_EQ(db.Exec("INSERT INTO [Orders$] (Id, Name, Price) VALUES (5, 'a,\"b\"', 1e-7)"),
                  "");
    }
    EXPECT_EQ(LibreOfficeCsv(dir, book),
              "Id,Name,Price,Day,At,Paid\n1,Иван,12.5,2024-01-02,2024-01-02 8:30:00,TRUE\n"
              "2,x'y <&>,3,2000-02-29,2023-12-31 23:59:59,FALSE\n,,,,,\n4,,-0.5,,,\n"
              "5,\"a,\"\"b\"\"\",0.0000001,,,\n");
}

TEST(XlsxWrite, ChangesAndCellsAnXlsxSheetCannotHoldAreRefusedAndTheFileIsKept) {
    TempDir dir;
    const std::string book = dir.File("book.xlsx");
    ASSERT_EQ(RunPythonScript(dir, kOpenpyxlWorkbook, book), "");
    const std::string before = quorvane::test::ReadFile(book);
    SqlConnection db(ExcelFile(book, false, kXlsx));
    const struct {
        std::string Sql;
        std::string Error;
    } cases[] = {
        {"UPDATE [Orders$] SET Name = 'x' WHERE Id = 1", "only appended"},
        {"DELETE FROM [Orders$]", "only appended"},
        {"INSERT INTO [Orders$] (Name) VALUES ('a' || char(1))",
         "book.xlsx, sheet Orders: row 6, column B: the control character 1 cannot be held"},
        {"INSERT INTO [Orders$] (Name) VALUES (printf('%.*c', 32768, 'x'))",
         "at most 32767 characters"},
    };
    for (const auto& test : cases) {
        EXPECT_NE(db.Exec(test.Sql).find(test.Error), std::string::npos) << test.Sql;
    }
    EXPECT_EQ(quorvane::test::ReadFile(book), before);
}

TEST(XlsxKind, AnXlsxFileUnderExcel80IsRefusedNamingTheRightKind) {
    TempDir dir;
    const std::string book = dir.File("book.xlsx");
    ASSERT_EQ(RunPythonScript(dir, kOpenpyxlWorkbook, book), "");
    try {
        SqlConnection db(ExcelFile(book, true, "Excel 8.0"));
        FAIL() << "opened";
    } catch (const EOleException& error) {
        EXPECT_NE(error.Message().find("\"Excel 12.0 Xml\""), std::string::npos) << error.Message();
    }
}

struct XlsxDamageCase {
    std::string Name;  // also the file's name, which tells the maker the damage
    std::string Error;
    bool NamesSheet = true;
};

class XlsxDamage : public testing::TestWithParam<XlsxDamageCase> {};

TEST_P(XlsxDamage, IsAClearErrorNamingTheFileAndTheSheet) {
    TempDir dir;
    const std::string book = dir.File(GetParam().Name + ".xlsx");
    ASSERT_EQ(RunPythonScript(dir, kHandMadePackage, book), "");
    std::string message;
    try {
        SqlConnection db(ExcelFile(book, true, kXlsx));
        message = db.Exec("SELECT * FROM [Data$]");
    } catch (const EOleException& error) {
        message = error.Message();
    }
    EXPECT_NE(message.find(book + (GetParam().NamesSheet ? ", sheet Data: " : ": ")),
              std::string::npos)
        << message;
    EXPECT_NE(message.find(GetParam().Error), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Packages, XlsxDamage,
    testing::Values(
        XlsxDamageCase{"not-a-zip", "is no .xlsx workbook (zip archive)", false},
        XlsxDamageCase{"missing-part", "the workbook has no part xl/worksheets/sheet1.xml"},
        XlsxDamageCase{"broken-xml", "broken XML at line 2: mismatched tag"},
        XlsxDamageCase{"zip-bomb", "the entry inflates past 1 GB or 100 times"},
        XlsxDamageCase{"bad-string", "row 4, column F: the shared string 9 does not exist"}),
    [](const testing::TestParamInfo<XlsxDamageCase>& param) {
        std::string name = param.param.Name;
        std::erase(name, '-');
        return name;
    });

}  // namespace
}  // namespace quorvane::ado::filedb::test
