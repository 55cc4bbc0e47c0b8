// A workbook written anew in a folder other users may write: the .xls and .xlsx writers leave
// links planted at the names of their temporary files alone, write a workbook that is a link
// where it leads (the link stays), and keep the workbook's mode and owner.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "SqlFixture.h"
#include "data/ado/filedb/xls/BiffWriter.h"
#include "support/TempDir.h"

namespace quorvane::ado::filedb::test {
namespace {

namespace fs = std::filesystem;
using quorvane::test::ReadFile;
using quorvane::test::TempDir;
using quorvane::test::WriteFile;

const char* const kOpenpyxlBook = R"(
import sys, openpyxl
book = openpyxl.Workbook()
book.active.title = "Out"
book.active.append(["Id", "Name"])
book.save(sys.argv[1])
)";

struct WorkbookCase {
    std::string Name;
    std::string File;
    std::string Extended;
};

class WorkbookReplacement : public testing::TestWithParam<WorkbookCase> {};

TEST_P(WorkbookReplacement, IsWrittenWhereALinkLeadsWithItsModeAndOwnerAndNoPlantedLinkFollowed) {
    const WorkbookCase& test = GetParam();
    TempDir dir;
    fs::create_directory(dir.File("real"));
    const std::string real = dir.File("real/" + test.File);
    if (test.Extended == "Excel 8.0") {
        Workbook book;
        book.Sheets.push_back({"Out", {{Variant("Id"), Variant("Name")}}});
        WriteFile(real, BuildXlsFile(book, real));
    } else {
        ASSERT_EQ(RunPythonScript(dir, kOpenpyxlBook, real), "");
    }
    // A mode narrower than a new file gets under the usual umask, so a replacement that lost the
    // old mode would show.
    fs::permissions(real, fs::perms(0600));
    // Only a privileged process may give a file to another user, so ownership is set here and
    // checked below only when running as root.
    const bool privileged = ::geteuid() == 0;
    if (privileged) {
        ASSERT_EQ(::chown(real.c_str(), 4321, 4322), 0);
    }
    const std::string link = dir.File(test.File);
    // The target is relative and resolves from the link's own folder, so book.xls leads to
    // real/book.xls.
    fs::create_symlink("real/" + test.File, link);
    WriteFile(dir.File("victim"), "victim");
    // Plants four links to victim: both suffixes beside the link and both beside the real file,
    // since a temporary name could be derived from either path.
    for (const std::string folder : {"", "real/"}) {
        for (const std::string suffix : {".quorvane-tmp", ".quorvane-part"}) {
            fs::create_symlink(dir.File("victim"), dir.File(folder + test.File + suffix));
        }
    }
    {
        // The inner block destroys the connection before the files are examined.
        SqlConnection db(ExcelFile(link, false, test.Extended));
        ASSERT_EQ(db.Exec("INSERT INTO [Out$] VALUES (1, 'one')"), "");
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(dir.File("victim")), "victim");
    struct stat written {};
    ASSERT_EQ(::stat(real.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 07777, 0600u);
    if (privileged) {
        EXPECT_EQ(written.st_uid, 4321u);
        EXPECT_EQ(written.st_gid, 4322u);
    }
    // Three entries are the workbook and its two planted links; a fourth would be a leftover
    // temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("real")), fs::directory_iterator()), 3);
    // Reading by the real path shows that the row reached the link's target.
    SqlConnection again(ExcelFile(real, true, test.Extended));
    EXPECT_EQ(again.Query("SELECT Id, Name FROM [Out$]"), (Rows{{"1", "one"}}));
}

INSTANTIATE_TEST_SUITE_P(Formats, WorkbookReplacement,
                         testing::Values(WorkbookCase{"Xls", "book.xls", "Excel 8.0"},
                                         WorkbookCase{"Xlsx", "book.xlsx", "Excel 12.0 Xml"}),
                         [](const testing::TestParamInfo<WorkbookCase>& param) {
                             return param.param.Name;
                         });

}  // namespace
}  // namespace quorvane::ado::filedb::test
