/*
 * Checks how a TSection gets its settings from one section of an INI file, and what its Snapshot
 * carries over. The tests write their INI text through the fixture's Ini, build a TSection from
 * the result by section name and compare its fields. They tell apart a key that is absent, which
 * gives the default, from a key that is present but empty, which gives an empty value. The last
 * test changes a section after taking a snapshot, to show that the two share nothing.
 */
#include "engine/Section.h"

#include <gtest/gtest.h>

#include "config/IniFile.h"
#include "support/TestHome.h"

namespace quorvane {
namespace {

class SectionTest : public testing::Test {
  protected:
    // Overwrites the one INI file of the test home, so a second call in a test would replace the
    // text of the first.
    config::IniFile Ini(const std::string& text) const {
        test::WriteFile(home_.IniPath(), text);
        return config::IniFile(home_.IniPath());
    }
    test::TestHome home_;
};

TEST_F(SectionTest, AnEmptySectionHasTheDefaults) {
    const auto ini = Ini("[Empty]\r\n");
    const TSection section(ini, "Empty");
    EXPECT_EQ(section.Name, "Empty");
    EXPECT_EQ(section.Source.Kind, "InterBase");
    EXPECT_EQ(section.Target.Kind, "InterBase");
    EXPECT_EQ(section.Source.User, "SYSDBA");
    EXPECT_EQ(section.Target.User, "SYSDBA");
    EXPECT_EQ(section.Source.Password, "1");
    EXPECT_EQ(section.Target.Password, "1");
    EXPECT_FALSE(section.AutoCommit);
    EXPECT_EQ(section.AutoCommitRecs, 1000);
    EXPECT_TRUE(section.Source.Sql.empty());
    EXPECT_TRUE(section.Target.Sql.empty());
    EXPECT_EQ(section.Source.Path, "");
    EXPECT_EQ(section.Source.LcCtype, "");
    EXPECT_EQ(section.ErrorState, RunError::None);
    EXPECT_EQ(section.ListIndex, 0);
    EXPECT_TRUE(section.KeepRunning);
}

TEST_F(SectionTest, ReadsEverySetting) {
    // SourceSQL3 is absent, so reading stops there and SourceSQL4 is left out. Key names match in
    // any letter case, and the quotes around 'from t' are removed.
    const auto ini = Ini(
        "[Copy]\r\n"
        "Source Data Path=/data/source.fdb\r\nSourceType=interbase\r\nlc_ctype_Source=WIN1251\r\n"
        "user_name_Source=reader\r\nPasswordSource=\r\nSourceUdl=Provider=SQLite;Data Source=x\r\n"
        "sourcesql1=select a\r\nSourceSQL2='from t'\r\nSourceSQL4=ignored\r\n"
        "Target Data Path=/data/target\r\nTargetType=UDl\r\nlc_ctype_Target=UTF8\r\n"
        "Target_AutoCommit=True\r\nTarget_AutoCommitRecs=0x10\r\nuser_name_Target=writer\r\n"
        "PasswordTarget=pw\r\nTargetUdl=t.udl\r\nTargetSQL1=insert into t values (:A)\r\n");
    // The section is found as "copy" although the file says [Copy].
    const TSection section(ini, "copy");
    EXPECT_EQ(section.Source.Path, "/data/source.fdb");
    EXPECT_EQ(section.Source.Kind, "interbase");
    EXPECT_EQ(section.Source.LcCtype, "WIN1251");
    EXPECT_EQ(section.Source.User, "reader");
    // The key is present and empty, so the password is empty and not the default "1".
    EXPECT_EQ(section.Source.Password, "");
    EXPECT_EQ(section.Source.Udl, "Provider=SQLite;Data Source=x");
    EXPECT_EQ(section.Source.Sql, (std::vector<std::string>{"select a", "from t"}));
    EXPECT_EQ(section.Target.Path, "/data/target");
    EXPECT_EQ(section.Target.Kind, "UDl");
    EXPECT_EQ(section.Target.LcCtype, "UTF8");
    // The word True does not switch this setting on; the transfer tests use 1.
    EXPECT_FALSE(section.AutoCommit);
    // Hexadecimal is accepted: 0x10 is 16.
    EXPECT_EQ(section.AutoCommitRecs, 16);
    EXPECT_EQ(section.Target.User, "writer");
    EXPECT_EQ(section.Target.Password, "pw");
    EXPECT_EQ(section.Target.Udl, "t.udl");
    EXPECT_EQ(section.Target.Sql, std::vector<std::string>{"insert into t values (:A)"});
}

TEST_F(SectionTest, AnEmptyKindIsReadAsEmptyNotAsTheDefault) {
    const auto ini = Ini("[S]\r\nSourceType=\r\nTargetType=  \r\n");
    const TSection section(ini, "S");
    EXPECT_EQ(section.Source.Kind, "");
    EXPECT_EQ(section.Target.Kind, "");
}

TEST_F(SectionTest, ASnapshotCopiesTheSettingsAndNoLaterChange) {
    const auto ini =
        Ini("[Copy]\r\nSource Data Path=/data/a.fdb\r\nSourceSQL1=select 1\r\nTargetType=Text\r\n"
            "PasswordTarget=secret\r\n");
    TSection section(ini, "Copy");
    section.ListIndex = 4;
    section.KeepRunning = false;
    const auto snapshot = section.Snapshot();
    // These edits come after the snapshot, including one inside the Sql list, so a shared list
    // would show up below.
    section.Name = "Renamed";
    section.Source.Path = "/data/b.fdb";
    section.Source.Sql.push_back("select 2");
    EXPECT_EQ(snapshot->Name, "Copy");
    EXPECT_EQ(snapshot->Source.Path, "/data/a.fdb");
    EXPECT_EQ(snapshot->Source.Sql, std::vector<std::string>{"select 1"});
    EXPECT_EQ(snapshot->Target.Kind, "Text");
    EXPECT_EQ(snapshot->Target.Password, "secret");
    EXPECT_EQ(snapshot->ListIndex, 4);
    EXPECT_FALSE(snapshot->KeepRunning);
    EXPECT_EQ(snapshot->ErrorState, RunError::None);
}

}  // namespace
}  // namespace quorvane
