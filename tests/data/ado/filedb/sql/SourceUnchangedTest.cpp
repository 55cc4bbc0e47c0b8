// A file database read as a source, over a connection that may write: opening it and reading
// every row leave each file's bytes and modification time as they were, whatever its format.
#include <gtest/gtest.h>

extern "C" {
#include <paradox.h>
}

#include <cstring>
#include <functional>

#include "SqlFixture.h"
#include "support/TempDir.h"

namespace quorvane::ado::filedb::test {
namespace {

using quorvane::test::TempDir;
using quorvane::test::WriteFile;

// t.db with one Alpha field and one row, written by pxlib.
void WriteParadox(const std::string& path) {
    // The document takes over the field array and the name below, so both come from its own
    // allocator. Nothing here frees them one by one; PX_delete at the end releases what the
    // document owns.
    pxdoc_t* doc = PX_new();
    auto* field = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t), "fields"));
    field->px_fname = static_cast<char*>(doc->malloc(doc, 5, "name"));
    // Five bytes are the four letters of NAME and the closing NUL, which the copy must include
    // because the name is read as a C string.
    std::memcpy(field->px_fname, "NAME", 5);
    field->px_ftype = pxfAlpha;
    field->px_flen = 10;
    field->px_fdc = 0;
    // A failed ASSERT returns from the function it stands in, so this helper has to return void.
    // The count of 1 must match the field array above.
    ASSERT_EQ(PX_create_file(doc, field, 1, path.c_str(), pxfFileTypNonIndexDB), 0);
    PX_set_value(doc, "codepage", 1252);
    pxval_t value = {};
    value.type = pxfAlpha;
    char text[] = "abc";
    value.value.str.val = text;
    value.value.str.len = 3;
    // One pointer for each field of the file, in field order; with one field the array has one
    // entry. A negative result of the insert means failure.
    pxval_t* values[1] = {&value};
    ASSERT_GE(PX_insert_record(doc, values), 0);
    // The file must be closed before its state is taken, and closed before the document that holds
    // it is deleted.
    PX_close(doc);
    PX_delete(doc);
}

// What one format needs to run the shared test. Write makes the file, Options tells how to open
// it, and Table is the name as SQL sees it, without brackets.
struct SourceCase {
    const char* Name;
    const char* File;
    std::function<void(const TempDir&, const std::string&)> Write;
    // A function rather than a ready value, because the folder's path is known only once the test
    // has made its TempDir.
    std::function<FileDatabaseOptions(const TempDir&)> Options;
    const char* Table;
};

class SourceUnchanged : public testing::TestWithParam<SourceCase> {};

// The order matters: write the file, note its state, open and read, close, then compare. Nothing
// but the connection touches the file between the two states.
TEST_P(SourceUnchanged, ReadingLeavesTheFileAsItWas) {
    TempDir dir;
    const std::string path = dir.File(GetParam().File);
    GetParam().Write(dir, path);
    const FileState before = AgedFileState(path);
    {
        // The connection lives in an inner block so that it is closed before the file is looked at
        // again. A change made while closing would therefore be caught too.
        SqlConnection db(GetParam().Options(dir));
        // Without at least one row the test would prove little, since a file that was never read
        // stays unchanged as well. The brackets let names such as t.csv and S$ stand as one
        // identifier.
        EXPECT_FALSE(db.Query(std::string("SELECT * FROM [") + GetParam().Table + "]").empty());
    }
    EXPECT_EQ(CurrentFileState(path), before);
}

FileDatabaseOptions Folder(const TempDir& dir, const char* format) {
    FileDatabaseOptions options;
    options.Format = format;
    options.ExtendedProperties = format;
    options.DataSource = dir.Path().string();
    return options;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SourceUnchanged,
    testing::Values(SourceCase{"TextWithATornTail", "t.csv",
                               [](const TempDir&, const std::string& path) {
                                   // The length is given because a string built from a plain
                                   // literal would stop at the first NUL. Two whole lines of 5
                                   // bytes, the 3 and two NULs make 13, so the last record is
                                   // short and zero-filled.
                                   WriteFile(path, std::string("a,b\r\n1,2\r\n3\0\0", 13));
                               },
                               [](const TempDir& dir) { return TextFolder(dir.Path().string()); },
                               "t.csv"},
                    SourceCase{"Paradox", "t.db",
                               [](const TempDir&, const std::string& path) { WriteParadox(path); },
                               [](const TempDir& dir) { return Folder(dir, "Paradox 7.x"); }, "t"},
                    SourceCase{"Xls", "t.xls",
                               [](const TempDir& dir, const std::string& path) {
                                   // The script prints nothing when it succeeds, so any output
                                   // fails the case. Cell A1 becomes the header a and A2 the one
                                   // row, and sheet S is queried as table S$.
                                   ASSERT_EQ(RunPythonScript(dir,
                                                             "import sys, xlwt\n"
                                                             "book = xlwt.Workbook()\n"
                                                             "sheet = book.add_sheet('S')\n"
                                                             "sheet.write(0, 0, 'a')\n"
                                                             "sheet.write(1, 0, 1)\n"
                                                             "book.save(sys.argv[1])\n",
                                                             path),
                                             "");
                               },
                               [](const TempDir& dir) { return ExcelFile(dir.File("t.xls")); },
                               "S$"},
                    SourceCase{"Xlsx", "t.xlsx",
                               [](const TempDir& dir, const std::string& path) {
                                   // The new workbook's own sheet is renamed to S instead of
                                   // adding a second one, so S$ is the table here too. The two
                                   // appends fill rows 1 and 2.
                                   ASSERT_EQ(RunPythonScript(dir,
                                                             "import sys, openpyxl\n"
                                                             "book = openpyxl.Workbook()\n"
                                                             "book.active.title = 'S'\n"
                                                             "book.active.append(['a'])\n"
                                                             "book.active.append([1])\n"
                                                             "book.save(sys.argv[1])\n",
                                                             path),
                                             "");
                               },
                               [](const TempDir& dir) {
                                   // The .xls case takes the helper's defaults, while .xlsx has to
                                   // pass its own format string, which is the third argument.
                                   return ExcelFile(dir.File("t.xlsx"), false, "Excel 12.0 Xml");
                               },
                               "S$"}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace quorvane::ado::filedb::test
