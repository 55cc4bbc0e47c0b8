#include <gtest/gtest.h>

#include <filesystem>

#include "config/IniTemplate.h"
#include "config/SectionKeys.h"
#include "i18n/MessageTable.h"
#include "session/Session.h"
#include "support/TestHome.h"

namespace quorvane {
namespace {

constexpr const char* kKeyHeader = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostvik\\Quorvane]\r\n";

class SectionListTest : public testing::Test {
  protected:
    void SetUp() override {
        for (int n = 1; n <= 3; ++n) {
            MessageTable[n] = "message " + std::to_string(n);
        }
    }
    void TearDown() override { ResetMessageTable(); }
    void WriteIni(const std::string& text) const { test::WriteFile(home_.IniPath(), text); }
    void WriteRegistry(const std::string& values) const {
        test::WriteFile(home_.RegistryPath(), kKeyHeader + values);
    }

    test::TestHome home_;
    Session session_;
    TSectionList& SectionList = session_.SectionList;
    std::unique_ptr<config::IniFile>& ConfigIni = session_.ConfigIni;
    std::atomic<bool>& ProtocolEnabled = session_.ProtocolEnabled;
};

TEST_F(SectionListTest, WithoutAFileWritesTheTemplateAndSaysSo) {
    EXPECT_EQ(session_.LoadSections(), Session::Load::TemplateWritten);
    EXPECT_EQ(test::ReadFile(home_.IniPath()), config::IniTemplateBytes());
    EXPECT_TRUE(SectionList.empty());
    EXPECT_EQ(ConfigIni, nullptr);
    EXPECT_TRUE(home_.LogTexts().empty());
}

TEST_F(SectionListTest, AFileWithOnlyTheTemplateHasNoSections) {
    config::WriteIniTemplate(home_.IniPath());
    EXPECT_EQ(session_.LoadSections(), Session::Load::Loaded);
    EXPECT_TRUE(SectionList.empty());
    EXPECT_NE(ConfigIni, nullptr);
}

TEST_F(SectionListTest, LoadsTheSectionsInFileOrder) {
    WriteIni("[Second]\r\nSourceSQL1=select 2\r\n[First]\r\n[first]\r\nSourceSQL1=other\r\n");
    EXPECT_EQ(session_.LoadSections(), Session::Load::Loaded);
    ASSERT_EQ(SectionList.size(), 3u);
    EXPECT_EQ(SectionList[0]->Name, "Second");
    EXPECT_EQ(SectionList[1]->Name, "First");
    EXPECT_EQ(SectionList[2]->Name, "first");
    // Both spellings find the first section of either name, so the later one is marked.
    EXPECT_TRUE(SectionList[1]->Source.Sql.empty());
    EXPECT_TRUE(SectionList[2]->Source.Sql.empty());
    EXPECT_FALSE(SectionList[0]->DuplicateName);
    EXPECT_FALSE(SectionList[1]->DuplicateName);
    EXPECT_TRUE(SectionList[2]->DuplicateName);
}

TEST_F(SectionListTest, LoadsThousandsOfSectionsWithLongNamesEachWithItsOwnKeys) {
    const auto nameOf = [](int i) { return std::string(55, 'n') + std::to_string(10000 + i); };
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += "[" + nameOf(i) + "]\r\nSourceSQL1=select " + std::to_string(i) + "\r\n";
    }
    WriteIni(text);
    ASSERT_EQ(session_.LoadSections(), Session::Load::Loaded);
    ASSERT_EQ(SectionList.size(), 5000u);
    for (const int i : {0, 300, 4999}) {
        EXPECT_EQ(SectionList[i]->Name, nameOf(i));
        EXPECT_EQ(SectionList[i]->Source.Sql,
                  std::vector<std::string>{"select " + std::to_string(i)});
        EXPECT_FALSE(SectionList[i]->DuplicateName);
    }
}

TEST_F(SectionListTest, AReloadDropsSectionsThatStayAliveWhileInUse) {
    WriteIni("[A]\r\n");
    ASSERT_EQ(session_.LoadSections(), Session::Load::Loaded);
    const std::shared_ptr<TSection> running = SectionList.at(0);
    WriteIni("[B]\r\n[C]\r\n");
    EXPECT_TRUE(session_.ReloadSections());
    ASSERT_EQ(SectionList.size(), 2u);
    EXPECT_EQ(running->Name, "A");
    EXPECT_EQ(running.use_count(), 1);
}

TEST_F(SectionListTest, ReloadWithoutAnOpenFileLogsMessage1) {
    EXPECT_FALSE(session_.ReloadSections());
    EXPECT_EQ(home_.LogTexts(), std::vector<std::string>{"message 1"});
}

struct ProtocolCase {
    const char* RegistryValues;  // nullptr: no registry file
    bool Enabled;
    const char* StoredAfterwards;
};

class ProtocolSwitchTest : public SectionListTest,
                           public testing::WithParamInterface<ProtocolCase> {};

TEST_P(ProtocolSwitchTest, ReadsTheRegistryValue) {
    WriteIni("[S]\r\n");
    if (GetParam().RegistryValues != nullptr) {
        WriteRegistry(GetParam().RegistryValues);
    }
    ProtocolEnabled = !GetParam().Enabled;
    EXPECT_EQ(session_.LoadSections(), Session::Load::Loaded);
    EXPECT_EQ(ProtocolEnabled, GetParam().Enabled);
    EXPECT_NE(test::ReadFile(home_.RegistryPath()).find(GetParam().StoredAfterwards),
              std::string::npos);
    EXPECT_TRUE(home_.LogTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProtocolSwitchTest,
    testing::Values(ProtocolCase{nullptr, false, "\"Protocol\"=\"0\""},
                    ProtocolCase{"", false, "\"Protocol\"=\"0\""},
                    ProtocolCase{"\"Protocol\"=\"1\"\r\n", true, "\"Protocol\"=\"1\""},
                    ProtocolCase{"\"protocol\"=\"1 \"\r\n", false, "\"protocol\"=\"1 \""},
                    ProtocolCase{"\"Protocol\"=\"yes\"\r\n", false, "\"Protocol\"=\"yes\""}));

TEST_F(SectionListTest, AProtocolStoredAsANumberLogsBothErrorLinesAndKeepsTheSwitch) {
    WriteIni("[S]\r\n");
    WriteRegistry("\"Protocol\"=dword:00000001\r\n");
    ProtocolEnabled = true;
    EXPECT_EQ(session_.LoadSections(), Session::Load::Loaded);
    EXPECT_TRUE(ProtocolEnabled);
    const auto lines = home_.LogTexts();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Register [Protocol] read/write error ");
    EXPECT_NE(lines[1].find("stored as a number"), std::string::npos);
}

TEST_F(SectionListTest, ARegistryThatCannotBeOpenedIsLoggedAndTheSectionsStillLoad) {
    WriteIni("[S]\r\n");
    test::WriteFile(home_.Dir().File("not-a-folder"), "");
    ::setenv("QUORVANE_REGISTRY", home_.Dir().File("not-a-folder/registry.reg").c_str(), 1);
    EXPECT_EQ(session_.LoadSections(), Session::Load::Loaded);
    EXPECT_EQ(SectionList.size(), 1u);
    // A batch loads the sections a second time for its run: the file is reported once.
    EXPECT_EQ(session_.LoadSections(), Session::Load::Loaded);
    EXPECT_EQ(home_.LogTexts(),
              std::vector<std::string>{
                  "Register open error: " + home_.Dir().File("not-a-folder/registry.reg") +
                  " cannot be read or created; the defaults apply"});
}

TEST_F(SectionListTest, SectionsTakeTheDefaultPasswordAndANewOneIsWrittenAndListed) {
    WriteIni("[S]\r\n[T]\r\nPasswordSource=own\r\n");
    WriteRegistry("\"DefaultPassword\"=\"fallback\"\r\n");
    ASSERT_EQ(session_.LoadSections(), Session::Load::Loaded);
    EXPECT_EQ(SectionList[0]->Source.Password, "fallback");
    EXPECT_EQ(SectionList[0]->Target.Password, "fallback");
    EXPECT_EQ(SectionList[1]->Source.Password, "own");
    const auto kept = SectionList[0];
    session_.Edits.Insert(2, config::NewSectionSettings("New", nullptr));
    EXPECT_EQ(test::ReadFile(home_.IniPath()).find("[New]"), std::string::npos);
    session_.SaveSections();
    ASSERT_EQ(SectionList.size(), 3u);
    EXPECT_EQ(SectionList.back()->Name, "New");
    EXPECT_EQ(SectionList[0], kept) << "a saved section stays the object runs know";
    EXPECT_NE(test::ReadFile(home_.IniPath()).find("[New]"), std::string::npos);
}

}  // namespace
}  // namespace quorvane
