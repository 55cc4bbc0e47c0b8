#include "config/SectionWriter.h"

#include <gtest/gtest.h>

#include <functional>

#include "config/SectionKeys.h"
#include "config/SectionReader.h"
#include "support/TestHome.h"

namespace quorvane {

void PrintTo(const SideSettings& side, std::ostream* out) {
    *out << "{" << side.Kind << "|" << side.Path << "|" << side.User << "|" << side.Password << "|"
         << side.Udl << "|" << side.LcCtype << "|" << testing::PrintToString(side.Sql) << "}";
}

void PrintTo(const SectionSettings& section, std::ostream* out) {
    *out << section.Name << (section.DuplicateName ? " (again)" : "") << " ";
    PrintTo(section.Source, out);
    PrintTo(section.Target, out);
    *out << " commit " << section.AutoCommit << "/" << section.AutoCommitRecs;
}

namespace config {
namespace {

// A hand-written file: comments, blank lines, its own key order, keys left to their defaults,
// LF line ends.
const std::string kHandWritten =
    "; nightly copies\n"
    "[A]\n"
    "; the shop's database\n"
    "SourceType=InterBase\n"
    "Source Data Path=/db/a.fdb\n"
    "SourceSQL1=select 1\n"
    "TargetType=Text\n"
    "Extra=kept\n"
    "\n"
    "[B]\n"
    "TargetSQL1=insert\n";

class SectionWriterTest : public testing::Test {
  protected:
    std::string Path() const { return home_.IniPath(); }

    // The file's sections as read, and the editor's list of them unchanged.
    void Load(IniFile& ini) {
        saved_.clear();
        edited_.clear();
        for (const std::string& name : ini.ReadSections()) {
            saved_.push_back(ReadSection(ini, name, {"1"}));
            edited_.push_back({saved_.back(), saved_.size() - 1});
        }
    }

    test::TestHome home_;
    std::vector<SectionSettings> saved_;
    std::vector<EditedSection> edited_;
};

struct SaveCase {
    const char* name;
    std::function<void(std::vector<EditedSection>&)> edit;
    std::string expected;
};

TEST_F(SectionWriterTest, ASaveChangesOnlyTheLinesOfWhatWasChanged) {
    const std::vector<SaveCase> cases{
        {"nothing changed", [](auto&) {}, kHandWritten},
        {"a value changed and changed back",
         [](auto& sections) {
             sections[0].Settings.Source.Path = "/elsewhere";
             sections[0].Settings.Source.Path = "/db/a.fdb";
         },
         kHandWritten},
        {"a path changed in place",
         [](auto& sections) { sections[0].Settings.Source.Path = "/db/new.fdb"; },
         "; nightly copies\n[A]\n; the shop's database\nSourceType=InterBase\n"
         "Source Data Path=/db/new.fdb\nSourceSQL1=select 1\nTargetType=Text\nExtra=kept\n\n"
         "[B]\nTargetSQL1=insert\n"},
        {"a key the file lacks is added at the end of its section",
         [](auto& sections) { sections[0].Settings.Target.LcCtype = "UTF8"; },
         "; nightly copies\n[A]\n; the shop's database\nSourceType=InterBase\n"
         "Source Data Path=/db/a.fdb\nSourceSQL1=select 1\nTargetType=Text\nExtra=kept\n"
         "lc_ctype_Target=UTF8\n\n[B]\nTargetSQL1=insert\n"},
        {"statement lines added and removed",
         [](auto& sections) {
             sections[0].Settings.Source.Sql = {"select 2", "from t"};
             sections[1].Settings.Target.Sql = {};
         },
         "; nightly copies\n[A]\n; the shop's database\nSourceType=InterBase\n"
         "Source Data Path=/db/a.fdb\nSourceSQL1=select 2\nTargetType=Text\nExtra=kept\n"
         "SourceSQL2=from t\n\n[B]\n"},
        {"a renamed section keeps its lines",
         [](auto& sections) { sections[1].Settings.Name = "C"; },
         "; nightly copies\n[A]\n; the shop's database\nSourceType=InterBase\n"
         "Source Data Path=/db/a.fdb\nSourceSQL1=select 1\nTargetType=Text\nExtra=kept\n\n"
         "[C]\nTargetSQL1=insert\n"},
        {"two sections swap their names",
         [](auto& sections) {
             sections[0].Settings.Name = "B";
             sections[1].Settings.Name = "A";
         },
         "; nightly copies\n[B]\n; the shop's database\nSourceType=InterBase\n"
         "Source Data Path=/db/a.fdb\nSourceSQL1=select 1\nTargetType=Text\nExtra=kept\n\n"
         "[A]\nTargetSQL1=insert\n"},
        {"a deleted section is erased", [](auto& sections) { sections.erase(sections.begin()); },
         "; nightly copies\n[B]\nTargetSQL1=insert\n"},
        {"a moved section takes its lines along",
         [](auto& sections) { std::swap(sections[0], sections[1]); },
         "; nightly copies\n[B]\nTargetSQL1=insert\n[A]\n; the shop's database\n"
         "SourceType=InterBase\nSource Data Path=/db/a.fdb\nSourceSQL1=select 1\n"
         "TargetType=Text\nExtra=kept\n\n"},
        {"the keys of an incremental load are written where set and erased when emptied",
         [](auto& sections) {
             sections[0].Settings.WatermarkSql = {"select max(ID)", "from T"};
             sections[0].Settings.RejectFile = "rejects/%SECTION%.csv";
             sections[0].Settings.MaxErrors = 5;
             sections[1].Settings.MaxErrors = 0;
         },
         "; nightly copies\n[A]\n; the shop's database\nSourceType=InterBase\n"
         "Source Data Path=/db/a.fdb\nSourceSQL1=select 1\nTargetType=Text\nExtra=kept\n"
         "Target_RejectFile=rejects/%SECTION%.csv\nTarget_MaxErrors=5\n"
         "Target_WatermarkSQL1=select max(ID)\nTarget_WatermarkSQL2=from T\n\n"
         "[B]\nTargetSQL1=insert\nTarget_MaxErrors=0\n"},
        {"a new section is written whole after the others",
         [](auto& sections) {
             sections.push_back({NewSectionSettings("New", &sections[0].Settings), std::nullopt});
         },
         kHandWritten +
             "\n[New]\n/=////////////////// Source /////////////////////\nSource Data Path=\n"
             "SourceType=InterBase\nlc_ctype_Source=\nuser_name_Source=\nPasswordSource=\n"
             "SourceUdl=\nSourceSQL1=\n//=////////////////// Target /////////////////////\n"
             "Target Data Path=\nTargetType=Text\nlc_ctype_Target=\nTarget_AutoCommit=0\n"
             "Target_AutoCommitRecs=1000\nuser_name_Target=\nPasswordTarget=\nTargetUdl=\n"
             "TargetSQL1=\n"},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(Path(), kHandWritten);
        IniFile ini(Path());
        Load(ini);
        c.edit(edited_);
        SaveChanges(ini, saved_, edited_);
        EXPECT_EQ(test::ReadFile(Path()), c.expected);
    }
}

// Two sections of one name (letter case aside) are each themselves: a change or a delete of the
// second never reaches the first.
TEST_F(SectionWriterTest, SectionsOfTheSameNameAreToldApartByTheirPlace) {
    const std::string text = "[A]\nSource Data Path=/first\n[a]\nSource Data Path=/second\n[B]\n";
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "delete" : "change");
        test::WriteFile(Path(), text);
        IniFile ini(Path());
        Load(ini);
        if (remove) {
            edited_.erase(edited_.begin() + 1);
        } else {
            edited_[1].Settings.Source.Path = "/changed";
        }
        SaveChanges(ini, saved_, edited_);
        EXPECT_EQ(test::ReadFile(Path()), remove ? "[A]\nSource Data Path=/first\n[B]\n"
                                                 : "[A]\nSource Data Path=/first\n[a]\n"
                                                   "Source Data Path=/changed\n[B]\n");
    }
}

TEST_F(SectionWriterTest, ASavedSectionReadsBackAsItWasEdited) {
    test::WriteFile(Path(), "[A]\r\nPasswordSource=1\r\n");
    IniFile ini(Path());
    Load(ini);
    edited_.push_back({NewSectionSettings("Fresh", nullptr), std::nullopt});
    SectionSettings& a = edited_[0].Settings;
    a.Source = {"UDL", "/unused", "me", "secret", "Provider=X", "", {"select 1", "", "from t"}};
    a.Target = {"InterBase", "/db/t.fdb", "SYSDBA", "1", "", "WIN1251", {"insert"}};
    a.AutoCommit = true;
    a.AutoCommitRecs = 16;
    a.WatermarkSql = {"select max(ID) from T"};
    a.RejectFile = "/var/tmp/rejects.csv";
    a.MaxErrors = 3;
    SaveChanges(ini, saved_, edited_);
    const SectionSettings again = ReadSection(ini, "A", {"1"});
    EXPECT_EQ(again, a);
    const SectionSettings fresh = ReadSection(ini, "Fresh", {"1"});
    EXPECT_EQ(fresh, edited_[1].Settings);
    EXPECT_EQ(fresh.Source.Kind, "InterBase");
    EXPECT_EQ(fresh.Source.User, "") << "a new section's user is empty, not the default";
    EXPECT_EQ(fresh.Target.Password, "") << "a new section's password is empty, not the default";
    EXPECT_EQ(fresh.MaxErrors, -1);

    a.WatermarkSql.clear();
    a.RejectFile.clear();
    a.MaxErrors = -1;
    std::vector<SectionSettings> before{again, fresh};
    std::vector<EditedSection> cleared{{a, 0}, {fresh, 1}};
    SaveChanges(ini, before, cleared);
    const std::string text = test::ReadFile(Path());
    EXPECT_EQ(text.find("Target_WatermarkSQL"), std::string::npos) << text;
    EXPECT_EQ(text.find("Target_RejectFile"), std::string::npos) << text;
    EXPECT_EQ(text.find("Target_MaxErrors"), std::string::npos) << text;
}

}  // namespace
}  // namespace config
}  // namespace quorvane
