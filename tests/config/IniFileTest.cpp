#include "config/IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "data/Errors.h"
#include "support/TempDir.h"

namespace quorvane::config {
namespace {

class IniFileTest : public testing::Test {
  protected:
    std::string Path() const { return dir_.File("Quorvane.ini"); }
    test::TempDir dir_;
};

TEST_F(IniFileTest, AMissingFileReadsEmptyAndIsCreatedByTheFirstWriteForItsUserAlone) {
    IniFile ini(Path());
    EXPECT_TRUE(ini.ReadSections().empty());
    EXPECT_EQ(ini.ReadString("S", "k", "default"), "default");
    const mode_t oldMask = ::umask(022);
    ini.WriteString("S", "k", "v");
    ::umask(oldMask);
    EXPECT_EQ(test::ReadFile(Path()), "[S]\r\nk=v\r\n");
    EXPECT_EQ(std::filesystem::status(Path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0600));
}

TEST_F(IniFileTest, ReadsSeeWritesOfOtherProcesses) {
    test::WriteFile(Path(), "[S]\nk=1\n");
    IniFile ini(Path());
    EXPECT_EQ(ini.ReadInteger("S", "k", 0), 1);
    test::WriteFile(Path(), "[S]\nk=22\n");
    EXPECT_EQ(ini.ReadInteger("S", "k", 0), 22);
    std::filesystem::remove(Path());
    EXPECT_EQ(ini.ReadInteger("S", "k", 0), 0);
}

TEST_F(IniFileTest, EveryWriteReachesTheFileAndKeepsItsMode) {
    test::WriteFile(Path(), "; head\n[S]\nk=1\n");
    ::chmod(Path().c_str(), 0640);
    IniFile ini(Path());
    ini.WriteBool("S", "flag", false);
    ini.EraseSection("S");
    ini.WriteInteger("T", "n", 5);
    EXPECT_EQ(test::ReadFile(Path()), "; head\n\n[T]\nn=5\n");
    EXPECT_EQ(std::filesystem::status(Path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0640));
    IniFile other(Path());
    EXPECT_EQ(other.ReadInteger("T", "n", 0), 5);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(IniFileTest, AWriteThroughALinkReplacesTheFileItLeadsTo) {
    test::WriteFile(dir_.File("real.ini"), "[S]\r\n");
    std::filesystem::create_symlink("real.ini", Path());
    IniFile(Path()).WriteString("S", "k", "v");
    EXPECT_TRUE(std::filesystem::is_symlink(Path()));
    EXPECT_EQ(test::ReadFile(dir_.File("real.ini")), "[S]\r\nk=v\r\n");
}

TEST_F(IniFileTest, UpdateWritesSeveralChangesAtOnce) {
    IniFile ini(Path());
    ini.Update([](IniDocument& document) {
        document.WriteString("A", "x", "1");
        document.WriteString("B", "y", "2");
    });
    EXPECT_EQ(IniFile(Path()).ReadSections(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(IniFileTest, AFailedWriteRaisesUnableToWrite) {
    test::WriteFile(dir_.File("file"), "not a folder");
    const std::string path = dir_.File("file/Quorvane.ini");
    IniFile ini(path);
    try {
        ini.WriteString("S", "k", "v");
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Unable to write to " + path);
    }
}

TEST_F(IniFileTest, AFileThatCannotBeReadReadsEmptyAndIsNeverReplaced) {
    std::filesystem::create_directory(Path());
    IniFile ini(Path());
    EXPECT_TRUE(ini.ReadSections().empty());
    EXPECT_THROW(ini.WriteString("S", "k", "v"), Exception);
    EXPECT_TRUE(std::filesystem::is_directory(Path()));
}

}  // namespace
}  // namespace quorvane::config
