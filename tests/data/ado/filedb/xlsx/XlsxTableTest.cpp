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
// damage to make instead: not-a-zip, missing-part, broken-xml, zip-bomb (a part that says it
// inflates to 2 GB), bad-string, duplicate (a second part of the sheet's name).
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
    if kind == "duplicate":
        import warnings
        warnings.simplefilter("ignore")
        package.writestr("xl/worksheets/Sheet1.xml", data.replace("Day", "Other"))
if kind == "zip-bomb":
    # The sheet's part says it inflates to 2 GB, in its local and its central header.
    import struct
    raw = bytearray(open(sys.argv[1], "rb").read())
    name = b"xl/worksheets/sheet1.xml"
    for signature, size_at, name_at in ((b"PK\x03\x04", 22, 30), (b"PK\x01\x02", 24, 46)):
        at = raw.find(signature)
        while at >= 0:
            if raw[at + name_at:at + name_at + len(name)] == name:
                struct.pack_into("<I", raw, at + size_at, 0x80000000)
            at = raw.find(signature, at + 4)
    open(sys.argv[1], "wb").write(raw)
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

// The unpacked bytes of every part of a package but those named in parts (joined by '#'), each
// as "name=sha1": what must stay as it was when one sheet is written.
std::string OtherParts(const TempDir& dir, const std::string& path, const std::string& parts) {
    return RunPythonScript(dir, R"(
import sys, zipfile, hashlib
path, *parts = sys.argv[1].split("#")
for info in zipfile.ZipFile(path).infolist():
    if info.filename not in parts:
        print(info.filename + "=" + hashlib.sha1(zipfile.ZipFile(path).read(info)).hexdigest())
)",
                           path + "#" + parts);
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

// Packages as Excel, LibreOffice and others write them, one kind each (the file's name): the
// 1904 date system beside an extension's workbookPr, a time of day in a date-only format,
// durations, an inline string that also carries a <v>, error values (a sheet of them only), and
// a sheet part that packs far more than a hundred times.
const char* const kWriterPackage = R"(
import os, sys, zipfile
main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
kind = os.path.basename(sys.argv[1]).split(".")[0]
def cell(ref, value, attributes=""):
    return '<c r="%s"%s><v>%s</v></c>' % (ref, attributes, value)
def text(ref, value):
    return '<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, value)
properties = ""
extension = ""
header = text("A1", "Value") + text("B1", "Other")
rows = []
if kind == "x15-1904":
    properties = '<workbookPr date1904="1"/>'
    extension = ('<extLst><ext uri="{140A7094-0E35-4892-8432-C4D2E57EDEB5}" '
        'xmlns:x15="http://schemas.microsoft.com/office/spreadsheetml/2010/11/main">'
        '<x15:workbookPr chartTrackingRefBase="1"/></ext></extLst>')
    rows = [cell("A2", 40000, ' s="1"'), cell("A3", 40000.5, ' s="1"')]
elif kind == "time-in-date":
    rows = [cell("A2", "41689.604166666664", ' s="1"'), cell("A3", 41689, ' s="1"')]
elif kind == "durations":
    rows = [cell("A2", "10.632060185185185", ' s="2"') + cell("B2", "1.27", ' s="3"'),
            cell("A3", "0.5", ' s="2"') + cell("B3", "0.25", ' s="3"')]
elif kind == "inline-with-v":
    rows = ['<c r="A2" t="inlineStr"><v>1.01.</v><is><t>1.</t></is></c>']
elif kind == "errors":
    rows = [cell("A2", 10) + '<c r="B2" t="e"><v>#N/A</v></c>',
            '<c r="A3" t="e"><f>1/0</f><v>#DIV/0!</v></c>' + text("B3", "x"),
            cell("A4", 100) + '<c r="B4" t="e"><v>#VALUE!</v></c>']
elif kind == "only-errors":
    header = ""
    rows = ['<c r="A1" t="e"><v>#N/A</v></c>', '<c r="A2" t="e"><v>#REF!</v></c>']
elif kind == "packed":
    rows = [text("A%d" % r, "repeated text " * 200) for r in range(2, 402)]
sheet = ('<worksheet xmlns="%s"><sheetData>' % main + (('<row r="1">' + header + '</row>') if header else "") +
    "".join('<row r="%d">%s</row>' % (r + 1 + (1 if header else 0), cells) for r, cells in enumerate(rows)) +
    '</sheetData></worksheet>')
files = [
  ("[Content_Types].xml", '<?xml version="1.0" encoding="UTF-8"?>'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
    '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
    '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
    '</Types>'),
  ("_rels/.rels", '<?xml version="1.0" encoding="UTF-8"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % rel),
  ("xl/workbook.xml", '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="%s" xmlns:r="%s">%s'
    '<sheets><sheet name="Data" sheetId="1" r:id="rId1"/></sheets>%s</workbook>' % (main, rel, properties, extension)),
  ("xl/_rels/workbook.xml.rels", '<?xml version="1.0" encoding="UTF-8"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
    '<Relationship Id="rId3" Type="%s/styles" Target="styles.xml"/></Relationships>' % (rel, rel)),
  ("xl/styles.xml", '<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="%s">'
    '<numFmts count="2"><numFmt numFmtId="164" formatCode="yyyy\\-mm\\-dd"/><numFmt numFmtId="165" formatCode="hh:mm"/></numFmts>'
    '<fonts count="1"><font/></fonts><fills count="1"><fill><patternFill patternType="none"/></fill></fills><borders count="1"><border/></borders>'
    '<cellStyleXfs count="1"><xf numFmtId="0"/></cellStyleXfs>'
    '<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="46"/><xf numFmtId="165"/></cellXfs>'
    '</styleSheet>' % main),
  ("xl/worksheets/sheet1.xml", sheet),
]
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as package:
    for name, data in files:
        package.writestr(name, data)
)";

struct WriterCase {
    std::string Name;  // also the file's name, which tells the maker what to write
    Rows Expected;     // SELECT * FROM [Data$]
    std::string Dump;  // the sheet as openpyxl reads it
};

class XlsxWriters : public testing::TestWithParam<WriterCase> {};

// Each value as the file's own program shows it: the whole date and time a cell holds whatever
// part its format shows, an inline string's own text, an error value as its text without making
// its column text.
TEST_P(XlsxWriters, ReadsTheValuesTheWritersProgramShows) {
    const WriterCase& test = GetParam();
    TempDir dir;
    const std::string book = dir.File(test.Name + ".xlsx");
    ASSERT_EQ(RunPythonScript(dir, kWriterPackage, book), "");
    EXPECT_EQ(RunPythonScript(dir, kOpenpyxlDump, book), "Data: " + test.Dump + "\n");
    SqlConnection db(ExcelFile(book, true, kXlsx + (test.Name == "only-errors" ? ";HDR=No" : "")));
    EXPECT_EQ(db.Query("SELECT * FROM [Data$]"), test.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Packages, XlsxWriters,
    testing::Values(
        WriterCase{"x15-1904",
                   {{"2013-07-07 00:00:00", "NULL"}, {"2013-07-07 12:00:00", "NULL"}},
                   "Value,Other|2013-07-07T00:00:00,|2013-07-07T12:00:00,"},
        WriterCase{"time-in-date",
                   {{"2014-02-19 14:30:00", "NULL"}, {"2014-02-19 00:00:00", "NULL"}},
                   "Value,Other|2014-02-19T14:30:00,|2014-02-19T00:00:00,"},
        // openpyxl reads [h]:mm:ss as a duration, counted from 1899-12-31 as the serial is.
        WriterCase{"durations",
                   {{"1900-01-10 15:10:10", "1900-01-01 06:28:48"}, {"12:00:00", "06:00:00"}},
                   "Value,Other|10 days, 15:10:10,1900-01-01T06:28:48|12:00:00,06:00:00"},
        WriterCase{"inline-with-v", {{"1.", "NULL"}}, "Value,Other|1.,"},
        WriterCase{"errors",
                   {{"10", "#N/A"}, {"NULL", "x"}, {"100", "#VALUE!"}},
                   "Value,Other|10,#N/A|#DIV/0!,x|100,#VALUE!"},
        WriterCase{"only-errors", {{"#N/A"}, {"#REF!"}}, "#N/A|#REF!"}),
    [](const testing::TestParamInfo<WriterCase>& param) {
        std::string name = param.param.Name;
        std::erase(name, '-');
        return name;
    });

// A sheet of long repeated texts packs far more than a hundred times, as real workbooks do; it
// is no zip bomb, and reads whole.
TEST(XlsxRead, ASheetPartThatPacksManyTimesReadsWhole) {
    TempDir dir;
    const std::string book = dir.File("packed.xlsx");
    ASSERT_EQ(RunPythonScript(dir, kWriterPackage, book), "");
    ASSERT_GT(std::stod(RunPythonScript(dir, R"(
import sys, zipfile
info = zipfile.ZipFile(sys.argv[1]).getinfo("xl/worksheets/sheet1.xml")
print(info.file_size / info.compress_size)
)",
                                        book)),
              121);
    SqlConnection db(ExcelFile(book, true, kXlsx));
    EXPECT_EQ(db.Query("SELECT count(*), min(length(Value)) FROM [Data$]"),
              (Rows{{"400", "2800"}}));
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

// A workbook openpyxl wrote without dates has no date style (its numFmts empty, or none at all,
// or cellXfs the first element of its styles).
const char* const kBookWithoutDates = R"(
import os, re, sys, zipfile, openpyxl
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Days"
sheet.append(["Id", "Day", "At", "Time", "Big"])
sheet.append([1])
book.save(sys.argv[1])
kind = os.path.basename(sys.argv[1]).split(".")[0]
if kind != "openpyxl":
    parts = {i.filename: zipfile.ZipFile(sys.argv[1]).read(i) for i in zipfile.ZipFile(sys.argv[1]).infolist()}
    parts["xl/styles.xml"] = parts["xl/styles.xml"].replace(b'<numFmts count="0"/>', b"")
    if kind == "bare-styles":
        parts["xl/styles.xml"] = re.sub(b"<fonts.*</cellStyleXfs>|<cellStyles.*</cellStyles>", b"",
                                        parts["xl/styles.xml"])
    with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as package:
        for name, data in parts.items():
            package.writestr(name, data)
)";

class XlsxDateStyle : public testing::TestWithParam<std::string> {};

// A date, a timestamp and a time become date cells of formats added to the workbook's styles,
// once; every other part stays as it was. An integer of more than 15 digits is a text cell.
TEST_P(XlsxDateStyle, DatesGoInAsDateCellsWithAStyleAddedOnce) {
    TempDir dir;
    const std::string book = dir.File(GetParam() + ".xlsx");
    ASSERT_EQ(RunPythonScript(dir, kBookWithoutDates, book), "");
    const std::string before = OtherParts(dir, book, "xl/worksheets/sheet1.xml#xl/styles.xml");
    {
        SqlConnection db(ExcelFile(book, false, kXlsx));
        for (const char* day : {"1980-02-10", "2024-02-29"}) {
            ASSERT_EQ(db.Exec(std::string("INSERT INTO [Days$] VALUES (2, '") + day +
                              "', '2024-02-29 10:11:12', '08:09:10', 1234567890123456789)"),
                      "");
        }
    }
    EXPECT_EQ(OtherParts(dir, book, "xl/worksheets/sheet1.xml#xl/styles.xml"), before);
    EXPECT_EQ(
        RunPythonScript(dir, R"(
import sys, re, warnings, zipfile, openpyxl
warnings.simplefilter("ignore")
sheet = openpyxl.load_workbook(sys.argv[1])["Days"]
for row in sheet.iter_rows(min_row=3):
    print(",".join("%s %s" % (type(c.value).__name__, c.number_format) for c in row))
styles = zipfile.ZipFile(sys.argv[1]).read("xl/styles.xml").decode()
print(re.search('<cellXfs count="[0-9]+"', styles).group(0), styles.count("<numFmt "))
)",
                        book),
        "int General,datetime yyyy-mm-dd,datetime yyyy-mm-dd hh:mm:ss,time hh:mm:ss,str General\n"
        "int General,datetime yyyy-mm-dd,datetime yyyy-mm-dd hh:mm:ss,time hh:mm:ss,str General\n"
        "<cellXfs count=\"4\" 3\n");
    EXPECT_EQ(LibreOfficeCsv(dir, book),
              "Id,Day,At,Time,Big\n1,,,,\n"
              "2,1980-02-10,2024-02-29 10:11:12,08:09:10,1234567890123456789\n"
              "2,2024-02-29,2024-02-29 10:11:12,08:09:10,1234567890123456789\n");
    SqlConnection db(ExcelFile(book, true, kXlsx));
    EXPECT_EQ(db.Query("SELECT name, type FROM pragma_table_info('Days$') WHERE name <> 'Id'"),
              (Rows{{"Day", "DATE"}, {"At", "TIMESTAMP"}, {"Time", "TEXT"}, {"Big", "TEXT"}}));
}

INSTANTIATE_TEST_SUITE_P(Styles, XlsxDateStyle,
                         testing::Values("openpyxl", "no-numfmts", "bare-styles"),
                         [](const testing::TestParamInfo<std::string>& param) {
                             std::string name = param.param;
                             std::erase(name, '-');
                             return name;
                         });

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

// Each commit is made to the workbook as it is at that moment: what another program saved
// between two commits (a row, a sheet) stays.
TEST(XlsxWrite, ACommitKeepsWhatAnotherProgramSavedSinceTheLastOne) {
    TempDir dir;
    const std::string book = dir.File("book.xlsx");
    ASSERT_EQ(RunPythonScript(dir, kOpenpyxlWorkbook, book), "");
    SqlConnection db(ExcelFile(book, false, kXlsx));
    ASSERT_EQ(db.Exec("BEGIN; INSERT INTO [Notes$] VALUES ('ours 1'); COMMIT"), "");
    ASSERT_EQ(RunPythonScript(dir, R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
book["Notes"].append(["theirs"])
book.create_sheet("Added").append(["new sheet"])
book.save(sys.argv[1])
)",
                              book),
              "");
    ASSERT_EQ(db.Exec("BEGIN; INSERT INTO [Notes$] VALUES ('ours 2'); COMMIT"), "");
    const std::string dump = RunPythonScript(dir, kOpenpyxlDump, book);
    EXPECT_NE(dump.find("Notes: note|ours 1|theirs|ours 2\nAdded: new sheet\n"), std::string::npos)
        << dump;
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
        XlsxDamageCase{"zip-bomb", "the entry inflates past 1 GB (a zip bomb)"},
        XlsxDamageCase{"duplicate", "the package holds two parts named xl/worksheets/Sheet1.xml",
                       false},
        XlsxDamageCase{"bad-string", "row 4, column F: the shared string 9 does not exist"}),
    [](const testing::TestParamInfo<XlsxDamageCase>& param) {
        std::string name = param.param.Name;
        std::erase(name, '-');
        return name;
    });

}  // namespace
}  // namespace quorvane::ado::filedb::test
