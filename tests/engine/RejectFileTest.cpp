// The reject file: what python's csv module reads back from it, its header written once, its
// mode and the paths its setting names.
#include "engine/RejectFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/Exception.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace quorvane {
namespace {

using test::TempDir;

// Two objects write the same path one after the other. The second finds a file that already has a
// header and a row, and must add its rows below them.
TEST(RejectFileTest, PythonReadsEveryValueAndTheHeaderIsWrittenOnce) {
    TempDir dir;
    const auto path = dir.File("rejects.csv");
    {
        RejectFile rejects(path, {"ID", "NOTE"});
        // This value holds a comma, quotes and a line break, the three things a CSV writer has to
        // quote.
        rejects.Append({Variant(7), Variant("a, \"quoted\"\nline")}, "value too long", 3);
        EXPECT_EQ(rejects.Count(), 1);
    }
    {
        // The block above has destroyed the first object, so this one opens a finished file.
        RejectFile rejects(path, {"ID", "NOTE"});
        // A null value comes back as empty text, the same as an empty string would.
        rejects.Append({Variant(8), Variant()}, "violation of PRIMARY KEY, \"PK_T\"", 12);
        rejects.Append({Variant(2.5), Variant("Привет")}, "conversion error", 13);
    }
    // newline='' leaves line breaks inside quoted values to the csv module, and repr prints them
    // as \n, so each record stays on one output line.
    test::WriteFile(dir.Path() / "read.py",
                    "import csv, sys\n"
                    "for row in csv.reader(open(sys.argv[1], encoding='utf-8', newline='')):\n"
                    "    print(repr(row))\n");
    const auto outcome = test::RunProgram("/usr/bin/python3", dir.Path(), "read.py " + path);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output,
              "['ID', 'NOTE', 'quorvane_error', 'quorvane_row']\n"
              "['7', 'a, \"quoted\"\\nline', 'value too long', '3']\n"
              "['8', '', 'violation of PRIMARY KEY, \"PK_T\"', '12']\n"
              "['2.5', 'Привет', 'conversion error', '13']\n");
}

TEST(RejectFileTest, ANewFileIsReadableByItsOwnerAlone) {
    TempDir dir;
    const auto path = dir.File("rejects.csv");
    RejectFile rejects(path, {"ID"});
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The mask drops the file type bits that st_mode also carries, leaving owner read and write.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(RejectFileTest, AFileThatCannotBeOpenedIsNamedInTheError) {
    TempDir dir;
    // The parent folder does not exist, so the open fails.
    const auto path = dir.File("missing-folder/rejects.csv");
    try {
        RejectFile rejects(path, {"ID"});
        FAIL() << "opened " << path;
    } catch (const Exception& error) {
        EXPECT_NE(error.Message().find(path), std::string::npos) << error.Message();
        EXPECT_NE(error.Message().find("No such file or directory"), std::string::npos);
    }
}

TEST(RejectFileTest, ThePathTakesTheSectionTheDateAndTheIniFolder) {
    struct Case {
        const char* setting;
        const char* expected;
    };
    // A relative setting is put under the INI folder, while an absolute one stays where it points.
    const Case cases[] = {
        {"rejects/%SECTION%-%DATE%.csv", "/etc/q/rejects/Orders-2027-01-04.csv"},
        {"/var/tmp/%SECTION%.csv", "/var/tmp/Orders.csv"},
        {"plain.csv", "/etc/q/plain.csv"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RejectFilePath(c.setting, "/etc/q", "Orders", "2027-01-04"), c.expected)
            << c.setting;
    }
}

}  // namespace
}  // namespace quorvane
