// The file dialogs' filter lists and the path a chosen file puts into a path field.
#include "dialogs/FileFilter.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(FileFilterTest, PairsBecomeNameFilters) {
    // Labels and patterns alternate between the bars. The pattern *.* becomes *, which also
    // matches names without a dot.
    EXPECT_EQ(NameFilters("Udl Files (*.udl)|*.udl|All Files (*.*)|*.*"),
              (QStringList{"Udl Files (*.udl)", "All Files (*)"}));
    // A label without its patterns gets them appended in brackets, with the semicolon turned into
    // a space.
    EXPECT_EQ(NameFilters("SQLite|*.db;*.sqlite"), QStringList{"SQLite (*.db *.sqlite)"});
}

struct ChosenCase {
    const char* chosen;
    const char* path;
};

class PathForChosenFileTest : public ::testing::TestWithParam<ChosenCase> {};

TEST_P(PathForChosenFileTest, FolderOrFile) {
    EXPECT_EQ(PathForChosenFile(GetParam().chosen), GetParam().path);
}

// For .dbf, .db and .txt, in either case of letters, the field takes the folder, as these files
// are tables within it. An .mdb, an .xls or a name without extension keeps its full path.
INSTANTIATE_TEST_SUITE_P(Files, PathForChosenFileTest,
                         ::testing::Values(ChosenCase{"/d/data/CLIENTS.DBF", "/d/data"},
                                           ChosenCase{"/d/data/clients.dbf", "/d/data"},
                                           ChosenCase{"/d/data/a.db", "/d/data"},
                                           ChosenCase{"/d/data/a.Txt", "/d/data"},
                                           ChosenCase{"/d/data/base.mdb", "/d/data/base.mdb"},
                                           ChosenCase{"/d/data/book.xls", "/d/data/book.xls"},
                                           ChosenCase{"/d/data/noext", "/d/data/noext"}));

}  // namespace
}  // namespace quorvane
