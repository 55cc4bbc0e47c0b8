#include "config/SectionWriter.h"

#include <gtest/gtest.h>

#include "engine/Section.h"
#include "support/TestHome.h"

namespace quorvane::config {
namespace {

class SectionWriterTest : public testing::Test {
  protected:
    std::string Path() const { return home_.IniPath(); }
    test::TestHome home_;
};

TEST_F(SectionWriterTest, ANewSectionReadsBackWithItsStartingValues) {
    IniFile ini(Path());
    AddNewSection(ini, "New");
    EXPECT_EQ(test::ReadFile(Path()),
              "[New]\r\n"
              "/=////////////////// Source /////////////////////\r\n"
              "Source Data Path=\r\nSourceType=Access 2000\r\nlc_ctype_Source=win1251\r\n"
              "user_name_Source=\r\nPasswordSource=\r\nSourceUdl=\r\nSourceSQL1=\r\n"
              "//=////////////////// Target /////////////////////\r\n"
              "Target Data Path=\r\nTargetType=Access 2000\r\nlc_ctype_Target=win1251\r\n"
              "Target_AutoCommit=0\r\nTarget_AutoCommitRecs=1000\r\nuser_name_Target=\r\n"
              "PasswordTarget=\r\nTargetUdl=\r\nTargetSQL1=\r\n");
    const TSection section(ini, "New");
    EXPECT_EQ(section.SourceSQL, std::vector<std::string>{""});
    EXPECT_EQ(section.TargetSQL, std::vector<std::string>{""});
    EXPECT_EQ(section.SourceUser, "");
    EXPECT_EQ(section.TargetUser, "");
    EXPECT_EQ(section.SourcePassword, "");
    EXPECT_EQ(section.TargetPassword, "");
    EXPECT_EQ(section.SourceType, "Access 2000");
    EXPECT_EQ(section.TargetType, "Access 2000");
}

TEST_F(SectionWriterTest, SavingRewritesEverySectionInTheEditorsOrder) {
    test::WriteFile(Path(),
                    "; kept\r\n[A]\r\n; dropped comment\r\nExtra=dropped\r\n"
                    "SourceSQL1=select 1\r\nSourceSQL2=from t\r\nTarget_AutoCommit=1\r\n"
                    "[B]\r\nTargetSQL1=insert\r\n");
    IniFile ini(Path());
    const TSection a(ini, "A");
    const TSection b(ini, "B");
    SaveSections(ini, {&b, &a});
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(ini.ReadString("A", "Extra", "gone"), "gone");
    const auto text = test::ReadFile(Path());
    EXPECT_TRUE(text.starts_with("; kept\r\n\r\n[B]\r\n/=")) << text;
    EXPECT_EQ(text.find("dropped"), std::string::npos);
    const TSection again(ini, "A");
    EXPECT_EQ(again.SourceSQL, (std::vector<std::string>{"select 1", "from t"}));
    EXPECT_TRUE(again.AutoCommit);
    EXPECT_EQ(again.SourcePassword, "1");
    const auto keys = ini.ReadSectionValues("B");
    ASSERT_EQ(keys.size(), 17u);
    EXPECT_EQ(keys[6].Key, "SourceUdl");
    EXPECT_EQ(keys[7].Key, "//");
    EXPECT_EQ(keys[16], (IniKeyValue{"TargetSQL1", "insert"}));
}

}  // namespace
}  // namespace quorvane::config
