// Which language file a run reads, and the shipped texts built into the program: both
// languages give every message the program uses, with the same keys in every section.
#include "i18n/LanguageChoice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "i18n/LanguageFile.h"
#include "i18n/MemIniFile.h"
#include "i18n/MessageTable.h"
#include "support/TempDir.h"

namespace quorvane {
namespace {

// The four strings in settings are, in order, the named file, LC_ALL, LC_MESSAGES and LANG. Path
// and builtIn are the two halves of the expected answer.
struct ChoiceCase {
    const char* name;
    LanguageSettings settings;
    bool russianFileHere;  // Quorvane_Rus.lng in the working directory
    const char* dataFolder;
    const char* path;
    Language builtIn;
};

// The working directory belongs to the whole process, so each case moves into its own empty
// directory, where a relative lookup finds only what the case wrote.
class LanguageChoiceTest : public testing::TestWithParam<ChoiceCase> {
  protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(work_.Path());
    }
    // Runs before work_ is destroyed, so the process has left the temporary directory by the time
    // that object goes.
    void TearDown() override { std::filesystem::current_path(previous_); }

    test::TempDir work_;
    std::filesystem::path previous_;
};

TEST_P(LanguageChoiceTest, NamedFileThenWorkingDirectoryThenTheLocalesShippedFile) {
    const ChoiceCase& c = GetParam();
    // The file holds just an empty section: its presence, not its contents, is what should decide
    // the path.
    if (c.russianFileHere) {
        test::WriteFile(work_.Path() / kLanguageFileName, "[Messages]\n");
    }
    const LanguageSource source = ChooseLanguageFile(c.settings, c.dataFolder);
    EXPECT_EQ(source.Path, c.path);
    // Checked apart from the path because the two can differ: with en_GB and a Russian file in the
    // working directory, the path is Quorvane_Rus.lng but the built-in text is English.
    EXPECT_EQ(source.BuiltIn, BuiltInLanguage(c.builtIn));
}

// An empty data folder gives an empty path, leaving only the built-in text. The first locale
// string that isn't empty decides: "C" in LC_ALL hides both ru_RU values and gives English, while
// "RU_ru.KOI8-R" counts as Russian despite its case and suffix. Other languages, such as de_DE,
// get English.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoiceTest,
    testing::Values(
        ChoiceCase{"NamedFileFirst",
                   {"/x/mine.lng", "", "", "ru_RU.UTF-8"},
                   true,
                   "/d/",
                   "/x/mine.lng",
                   Language::Russian},
        ChoiceCase{"WorkingDirectoryInAnyLocale",
                   {"", "", "", "en_GB.UTF-8"},
                   true,
                   "/d/",
                   "Quorvane_Rus.lng",
                   Language::English},
        ChoiceCase{"RussianLocaleInstalled",
                   {"", "", "", "ru_RU.UTF-8"},
                   false,
                   "/d/",
                   "/d/Quorvane_Rus.lng",
                   Language::Russian},
        ChoiceCase{"EnglishLocaleInstalled",
                   {"", "", "", "de_DE.UTF-8"},
                   false,
                   "/d/",
                   "/d/Quorvane_Eng.lng",
                   Language::English},
        ChoiceCase{"PortableRussian", {"", "", "", "ru"}, false, "", "", Language::Russian},
        ChoiceCase{"PortableWithoutLocale", {"", "", "", ""}, false, "", "", Language::English},
        ChoiceCase{
            "LcAllBeforeTheOthers", {"", "C", "ru_RU", "ru_RU"}, false, "", "", Language::English},
        ChoiceCase{"LcMessagesBeforeLang",
                   {"", "", "RU_ru.KOI8-R", "en_US"},
                   false,
                   "",
                   "",
                   Language::Russian}),
    [](const testing::TestParamInfo<ChoiceCase>& param) { return std::string(param.param.name); });

// The messages the program shows or logs: none may be blank in a shipped language.
const int kUsedMessages[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 100, 101, 102, 110, 111, 112, 113};

class BuiltInLanguageTest : public testing::TestWithParam<Language> {
  protected:
    // The language file, its name and the message table are globals, so what one language loaded
    // must be cleared before the next test runs.
    void TearDown() override {
        FreeLanguageFile();
        LanguageFileName.clear();
        ResetMessageTable();
    }
};

TEST_P(BuiltInLanguageTest, StandsInForAMissingFileWithEveryMessageTheProgramUses) {
    test::TempDir empty;
    // Nothing is ever written to this directory, so the path can't be opened and the messages have
    // to come from the built-in text.
    SetLanguageFile((empty.Path() / "missing.lng").string(), BuiltInLanguage(GetParam()));
    ASSERT_NE(LanguageFile, nullptr);
    for (const int number : kUsedMessages) {
        EXPECT_NE(MessageTable[number], "") << number;
    }
    // This text would pass the blank check above, so message 1 is compared with it separately.
    EXPECT_NE(MessageTable[1], "Hello, World?");
}

INSTANTIATE_TEST_SUITE_P(Languages, BuiltInLanguageTest,
                         testing::Values(Language::Russian, Language::English),
                         [](const testing::TestParamInfo<Language>& param) {
                             return param.param == Language::Russian ? "Russian" : "English";
                         });

// Every section's keys, as "section/key".
std::set<std::string> Keys(const MemIniFile& file) {
    // A set drops order and repeats, and the values are left out, so translations may differ
    // freely while their keys may not.
    std::set<std::string> keys;
    // A section missing from this list is not compared, so a new section in the shipped texts has
    // to be added here too.
    for (const char* section : {"Messages", "fmMain", "fmMain.Texts", "fmExe", "fmExe.Texts",
                                "Common", "FormUdl", "FormConnectionBuilder.Texts", "Log.Texts"}) {
        for (const auto& entry : file.ReadSectionEntries(section)) {
            // The section prefix keeps equal keys apart: Caption in fmMain and in fmExe become two
            // entries.
            keys.insert(std::string(section) + "/" + entry.Key);
        }
    }
    return keys;
}

TEST(BuiltInLanguageTest, BothLanguagesHaveTheSameKeys) {
    const MemIniFile russian = MemIniFile::Parse(BuiltInLanguage(Language::Russian));
    const MemIniFile english = MemIniFile::Parse(BuiltInLanguage(Language::English));
    EXPECT_EQ(Keys(russian), Keys(english));
    // Two empty sets would also be equal; the minimum size shows that the texts were really
    // parsed.
    EXPECT_GT(Keys(english).size(), 100u);
}

}  // namespace
}  // namespace quorvane
