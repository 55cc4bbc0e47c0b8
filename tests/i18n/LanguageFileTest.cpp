#include "i18n/LanguageFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "i18n/MessageTable.h"
#include "platform/CodePage.h"
#include "support/TempDir.h"

namespace quorvane {
namespace {

// Runs each test in a temporary working directory with the built-in messages.
class LanguageFileTest : public testing::Test {
  protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.Path());
        ResetMessageTable();
    }
    void TearDown() override {
        FreeLanguageFile();
        LanguageFileName.clear();
        ResetMessageTable();
        std::filesystem::current_path(previous_);
    }
    void Load(const std::string& bytes) {
        test::WriteFile(dir_.File(kLanguageFileName), bytes);
        SetLanguageFile(kLanguageFileName);
    }

    test::TempDir dir_;
    std::filesystem::path previous_;
};

TEST_F(LanguageFileTest, WithoutAFileOnlyMessageOneHasText) {
    SetLanguageFile(kLanguageFileName);
    EXPECT_EQ(LanguageFile, nullptr);
    EXPECT_EQ(MessageTable[1], "Hello, World?");
    for (int n = 2; n <= kMessageCount; ++n) {
        EXPECT_EQ(MessageTable[n], "") << n;
    }
}

TEST_F(LanguageFileTest, FourDigitKeysSetTheirMessages) {
    Load(
        "[Messages]\r\n0007=seven\r\n7=not seven\r\n007=not seven either\r\n0175=last\r\n"
        "0176=beyond\r\n0002=\r\n");
    EXPECT_EQ(MessageTable[7], "seven");
    EXPECT_EQ(MessageTable[175], "last");
    EXPECT_EQ(MessageTable[1], "Hello, World?");
    EXPECT_EQ(MessageTable[2], "");
}

TEST_F(LanguageFileTest, AppliesTheLineRulesAndTheValueSyntax) {
    Load(
        "; a comment\r\n"
        "0003=before any section\r\n"
        "  [ messages ]  \r\n"
        "\t0003 =  \"  padded  \"  \r\n"
        "0004=   unquoted   \r\n"
        "0005=first\r\n"
        "0005=second\r\n"
        "0006=one\\ntwo\r\n"
        "no equals sign\r\n"
        "[Other]\r\n"
        "0008=elsewhere\r\n");
    EXPECT_EQ(MessageTable[3], "  padded  ");
    EXPECT_EQ(MessageTable[4], "unquoted");
    EXPECT_EQ(MessageTable[5], "first");
    EXPECT_EQ(MessageTable[6], "one\r\ntwo");
    EXPECT_EQ(MessageTable[8], "");
}

TEST_F(LanguageFileTest, ReadsWindows1251AndUtf8WithOrWithoutByteOrderMark) {
    Load(platform::ConvertFromUtf8("[Сообщения]\r\n[Messages]\r\n0010=Сохранено\r\n", "CP1251"));
    EXPECT_EQ(MessageTable[10], "Сохранено");
    Load("\xEF\xBB\xBF[Messages]\r\n0011=Перечитать?\r\n");
    EXPECT_EQ(MessageTable[11], "Перечитать?");
    Load("[Messages]\n0012=Без BOM\n");
    EXPECT_EQ(MessageTable[12], "Без BOM");
}

TEST_F(LanguageFileTest, IsLookedForInTheWorkingDirectoryOnly) {
    test::TempDir elsewhere;
    test::WriteFile(elsewhere.File(kLanguageFileName), "[Messages]\r\n0007=x\r\n");
    SetLanguageFile(kLanguageFileName);
    EXPECT_EQ(LanguageFile, nullptr);
    EXPECT_EQ(MessageTable[7], "");
}

TEST_F(LanguageFileTest, LoadMessagesOpensAFileThatAppearedLater) {
    SetLanguageFile(kLanguageFileName);
    test::WriteFile(dir_.File(kLanguageFileName), "[Messages]\r\n0009=late\r\n");
    LoadMessages();
    ASSERT_NE(LanguageFile, nullptr);
    EXPECT_EQ(MessageTable[9], "late");
}

TEST(MemIniFileTest, ReadsSectionsInFileOrderWithTheFirstValueOfAKey) {
    const auto file = MemIniFile::Parse(
        "[fmExe]\r\nCaption=Run\r\nListViewSection.LVCOLUMNS=\"A B\"\r\ncaption=Other\r\n"
        "[Common]\r\nCharSet=$CC\r\n[ОКНО]\r\nКлюч=значение\r\n");
    const std::vector<config::IniKeyValue> expected = {
        {"Caption", "Run"}, {"ListViewSection.LVCOLUMNS", "\"A B\""}, {"caption", "Run"}};
    EXPECT_EQ(file.ReadSectionEntries("FMEXE"), expected);
    EXPECT_EQ(file.ReadInteger("common", "charset", 1), 0xCC);
    EXPECT_EQ(file.ReadString("окно", "КЛЮЧ", ""), "значение");
    EXPECT_TRUE(file.ReadSectionEntries("fmMain").empty());
}

struct IntegerCase {
    const char* Value;
    int Read;
};

class CharSetTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(CharSetTest, ReadsDecimalOrHexadecimalElseTheDefault) {
    const auto file = MemIniFile::Parse(std::string("[Common]\r\nCharSet=") + GetParam().Value);
    EXPECT_EQ(file.ReadInteger("Common", "CharSet", 1), GetParam().Read);
}

INSTANTIATE_TEST_SUITE_P(Cases, CharSetTest,
                         testing::Values(IntegerCase{"204", 204}, IntegerCase{"0xCC", 204},
                                         IntegerCase{"0XcC", 204}, IntegerCase{"$cc", 204},
                                         IntegerCase{"x", 1}, IntegerCase{"", 1},
                                         IntegerCase{"12a", 1}, IntegerCase{"-3", -3}));

struct LineCase {
    const char* Line;
    config::IniLineKind Kind;
    const char* Name;
    const char* Value;
};

class LanguageLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(LanguageLineTest, ReadsOneLine) {
    const auto line = ReadLanguageLine(GetParam().Line);
    EXPECT_EQ(line.Kind, GetParam().Kind);
    EXPECT_EQ(line.Name, GetParam().Name);
    EXPECT_EQ(line.Value, GetParam().Value);
}

using config::IniLineKind;
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageLineTest,
    testing::Values(LineCase{"", IniLineKind::Other, "", ""},
                    LineCase{" \t ;comment=1", IniLineKind::Other, "", ""},
                    LineCase{"\x01[ Name ]\x02", IniLineKind::Section, "Name", ""},
                    LineCase{"[missing bracket", IniLineKind::Other, "", ""},
                    LineCase{"[a]b=c", IniLineKind::Entry, "[a]b", "c"},
                    LineCase{" key = a = b ", IniLineKind::Entry, "key", "a = b"},
                    LineCase{"no equals", IniLineKind::Other, "", ""}));

// Bad files: whatever they hold, reading them neither fails nor hangs.
TEST_F(LanguageFileTest, SurvivesBinaryNulAndHugeLines) {
    using namespace std::string_literals;
    std::string bytes = "[Messages]\r\n0001=a\0b\r\n"s;
    bytes += "\0\xFF\xFE\x01"s;
    bytes += "\r\n[Messages\r\n0013=" + std::string(3'000'000, 'x') + "\r\n";
    for (int i = 0; i < 256; ++i) {
        bytes += static_cast<char>(i);
    }
    Load(bytes);
    EXPECT_EQ(MessageTable[1], "a\0b"s);
    EXPECT_EQ(MessageTable[13].size(), 3'000'000u);
}

TEST_F(LanguageFileTest, AFileThatCannotBeReadCountsAsMissing) {
    std::filesystem::create_directory(dir_.File(kLanguageFileName));
    SetLanguageFile(kLanguageFileName);
    EXPECT_EQ(LanguageFile, nullptr);
    EXPECT_EQ(MessageTable[1], "Hello, World?");
}

}  // namespace
}  // namespace quorvane
