// The batch runner without a window: a recording window stands in for the progress window's
// rows and messages, and real sections copy between Text folders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "batch/RunBatch.h"
#include "batch/TExecutProgramm.h"
#include "i18n/MessageTable.h"
#include "session/Session.h"
#include "support/RecordingWindow.h"
#include "support/TestHome.h"

namespace quorvane::test {
namespace {

using ::testing::ElementsAre;

class TExecutProgrammTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        for (int n = 1; n <= kMessageCount; ++n) {
            MessageTable[static_cast<size_t>(n)] = "M" + std::to_string(n);
        }
    }
    void TearDown() override { ResetMessageTable(); }

    // Sections S0..S(n-1), each copying people.csv of its own folder into out.csv; section
    // "Broken" (when asked) names a folder that does not exist.
    void WriteIni(int sections, bool withBroken) {
        std::string ini;
        for (int i = 0; i < sections; ++i) {
            const auto folder = home_.Dir().Path() / ("s" + std::to_string(i));
            std::filesystem::create_directories(folder);
            WriteFile(folder / "people.csv", "ID,NAME\r\n1,a\r\n2,b\r\n3,c\r\n");
            WriteFile(folder / "out.csv", "ID,NAME\r\n");
            ini += "[S" + std::to_string(i) + "]\r\nSourceType=Text\r\nTargetType=Text\r\n";
            ini += "Source Data Path=" + folder.string() +
                   "\r\nTarget Data Path=" + folder.string() + "\r\n";
            ini += "SourceSQL1=SELECT ID, NAME FROM [people.csv]\r\n";
            ini += "TargetSQL1=INSERT INTO [out.csv] (ID, NAME) VALUES (:ID, :NAME)\r\n";
            if (withBroken && i == 1) {
                ini +=
                    "[Broken]\r\nSourceType=Text\r\nSource Data "
                    "Path=/nonexistent\r\nSourceSQL1=SELECT 1\r\n"
                    "TargetSQL1=SELECT 1\r\n";
            }
        }
        WriteFile(home_.IniPath(), ini);
    }

    TestHome home_;
    Session session_;
};

TEST_P(TExecutProgrammTest, RunsEverySectionAndReportsEachRow) {
    const bool parallel = GetParam();
    WriteIni(3, true);
    RecordingWindow window(parallel);

    auto runner = std::make_unique<TExecutProgramm>(window, session_);
    window.WaitFor(ProgressMessage::RunnerFinished);
    EXPECT_EQ(runner->ExitStatus(), kBatchSectionFailed);
    runner.reset();
    window.WaitFor(ProgressMessage::RunnerDestroyed);

    if (parallel) {
        EXPECT_THAT(window.Rows(),
                    ElementsAre("S0 image 2", "S1 image 2", "Broken image 2", "S2 image 2"));
    } else {
        EXPECT_THAT(window.Rows(), ElementsAre("S0: Ожидание image 2", "S1: Ожидание image 2",
                                               "Broken: Ожидание image 2", "S2: Ожидание image 2"));
    }
    for (const long long row : {0, 1, 3}) {
        EXPECT_THAT(window.RowMessages(row), ElementsAre("Started", "DoneCount 3", "Stopped"));
        const auto folder = home_.Dir().Path() / ("s" + std::to_string(row == 3 ? 2 : row));
        EXPECT_EQ(ReadFile(folder / "out.csv"), "ID,NAME\r\n1,a\r\n2,b\r\n3,c\r\n");
    }
    EXPECT_THAT(window.RowMessages(2), ElementsAre("Started", "Failed"));
    const auto log = home_.LogTexts();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], std::string(65, '-'));
    EXPECT_EQ(log[1], "M6");
    EXPECT_TRUE(session_.SectionList.empty());
}

TEST_P(TExecutProgrammTest, ABatchWhoseSectionsAllEndWellEndsWithStatus0) {
    WriteIni(2, false);
    RecordingWindow window(GetParam());
    auto runner = std::make_unique<TExecutProgramm>(window, session_);
    window.WaitFor(ProgressMessage::RunnerFinished);
    EXPECT_EQ(runner->ExitStatus(), kBatchOk);
    runner.reset();
    EXPECT_THAT(window.RowMessages(1), ElementsAre("Started", "DoneCount 3", "Stopped"));
}

TEST_P(TExecutProgrammTest, AnIniWithoutSectionsRunsNothing) {
    WriteFile(home_.IniPath(), "; nothing here\r\n");
    RecordingWindow window(GetParam());
    auto runner = std::make_unique<TExecutProgramm>(window, session_);
    window.WaitFor(ProgressMessage::RunnerFinished);
    EXPECT_EQ(runner->ExitStatus(), kBatchNothingToRun);
    runner.reset();
    EXPECT_THAT(home_.LogTexts(), ElementsAre(std::string(65, '-'), "M6", "M5"));
}

TEST_P(TExecutProgrammTest, ASectionNamedAgainOrWithoutANameIsReportedAndNotRun) {
    WriteIni(2, false);
    // "[s0]" would read the keys of "[S0]"; "[]" cannot be named at all.
    const auto folder = home_.Dir().Path() / "again";
    std::filesystem::create_directories(folder);
    WriteFile(folder / "people.csv", "ID,NAME\r\n9,z\r\n");
    WriteFile(folder / "out.csv", "ID,NAME\r\n");
    std::string again =
        "SourceType=Text\r\nTargetType=Text\r\nSource Data Path=" + folder.string() +
        "\r\nTarget Data Path=" + folder.string() +
        "\r\nSourceSQL1=SELECT ID, NAME FROM [people.csv]\r\n"
        "TargetSQL1=INSERT INTO [out.csv] (ID, NAME) VALUES (:ID, :NAME)\r\n";
    WriteFile(home_.IniPath(), ReadFile(home_.IniPath()) + "[s0]\r\n" + again + "[]\r\n" + again);
    RecordingWindow window(GetParam());

    auto runner = std::make_unique<TExecutProgramm>(window, session_);
    window.WaitFor(ProgressMessage::RunnerFinished);
    EXPECT_EQ(runner->ExitStatus(), kBatchSectionFailed);
    runner.reset();

    ASSERT_EQ(window.Rows().size(), 3u);
    EXPECT_THAT(window.RowMessages(0), ElementsAre("Started", "DoneCount 3", "Stopped"));
    EXPECT_THAT(window.RowMessages(2), ElementsAre("Failed"));
    EXPECT_EQ(ReadFile(home_.Dir().Path() / "s0" / "out.csv"), "ID,NAME\r\n1,a\r\n2,b\r\n3,c\r\n");
    EXPECT_EQ(ReadFile(folder / "out.csv"), "ID,NAME\r\n");
    const auto log = home_.LogTexts();
    EXPECT_THAT(log, ::testing::Contains("Error: the section on line 22 of the INI file has no "
                                         "name; it is not run"));
    EXPECT_THAT(log, ::testing::Contains("[s0] Error: an earlier section of the INI file has "
                                         "this name; this one is not run"));
    EXPECT_THAT(log, ::testing::Not(::testing::Contains(::testing::EndsWith(": s0"))));
}

INSTANTIATE_TEST_SUITE_P(Modes, TExecutProgrammTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& mode) {
                             return mode.param ? "Parallel" : "Sequential";
                         });

TEST(TExecutProgrammLimitTest, RefusesAParallelBatchOverTheHandleTable) {
    TestHome home;
    Session session;
    std::string ini;
    for (int i = 0; i < 257; ++i) {
        ini += "[S" + std::to_string(i) + "]\r\nSourceSQL1=SELECT 1\r\n";
    }
    WriteFile(home.IniPath(), ini);
    RecordingWindow window(true);
    auto runner = std::make_unique<TExecutProgramm>(window, session);
    window.WaitFor(ProgressMessage::RunnerFinished);
    EXPECT_EQ(runner->ExitStatus(), kBatchNothingToRun);
    runner.reset();
    const auto log = home.LogTexts();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("at most 256 sections") != std::string::npos;
    }));
    EXPECT_TRUE(window.Rows().empty());
}

}  // namespace
}  // namespace quorvane::test
