// A batch as one call: a recording observer stands in for the batch's views, and real sections
// copy between Text folders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "batch/RunBatch.h"
#include "i18n/MessageTable.h"
#include "session/Session.h"
#include "support/RecordingBatch.h"
#include "support/TestHome.h"

namespace quorvane::test {
namespace {

using ::testing::ElementsAre;

// The parameter is the mode: true runs the sections in parallel, false one after another. Except
// for the captions of the rows, both modes must give the same results.
class RunBatchTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        // Each message becomes its own number, so a test can tell which message was logged
        // whatever the language. Numbering starts at 1.
        for (int n = 1; n <= kMessageCount; ++n) {
            MessageTable[static_cast<size_t>(n)] = "M" + std::to_string(n);
        }
    }
    // The table is global, so the numbered texts would otherwise leak into later tests.
    void TearDown() override { ResetMessageTable(); }

    // Sections S0..S(n-1), each copying people.csv of its own folder into out.csv; section
    // "Broken" (when asked) names a folder that does not exist.
    void WriteIni(int sections, bool withBroken) {
        std::string ini;
        for (int i = 0; i < sections; ++i) {
            const auto folder = home_.Dir().Path() / ("s" + std::to_string(i));
            std::filesystem::create_directories(folder);
            WriteFile(folder / "people.csv", "ID,NAME\r\n1,a\r\n2,b\r\n3,c\r\n");
            // The target starts with only its header, so any row found in it later was copied by
            // the run.
            WriteFile(folder / "out.csv", "ID,NAME\r\n");
            ini += "[S" + std::to_string(i) + "]\r\nSourceType=Text\r\nTargetType=Text\r\n";
            ini += "Source Data Path=" + folder.string() +
                   "\r\nTarget Data Path=" + folder.string() + "\r\n";
            ini += "SourceSQL1=SELECT ID, NAME FROM [people.csv]\r\n";
            ini += "TargetSQL1=INSERT INTO [out.csv] (ID, NAME) VALUES (:ID, :NAME)\r\n";
            // Broken follows S1, which makes it row 2 and moves S2 to row 3. With fewer than two
            // sections it is not written, even when asked for.
            if (withBroken && i == 1) {
                ini +=
                    "[Broken]\r\nSourceType=Text\r\nSource Data "
                    "Path=/nonexistent\r\nSourceSQL1=SELECT 1\r\n"
                    "TargetSQL1=SELECT 1\r\n";
            }
        }
        WriteFile(home_.IniPath(), ini);
    }

    // Declared before the session, so the home is built first and outlives it.
    TestHome home_;
    Session session_;
};

TEST_P(RunBatchTest, RunsEverySectionAndReportsEachRow) {
    const bool parallel = GetParam();
    WriteIni(3, true);
    RecordingBatch window;

    EXPECT_EQ(RunBatch(session_, parallel, window), kBatchSectionFailed);

    // Parallel rows are listed by bare name, sequential ones with the waiting caption; the order
    // is that of the INI file in both modes.
    if (parallel) {
        EXPECT_THAT(window.Rows(), ElementsAre("S0", "S1", "Broken", "S2"));
    } else {
        EXPECT_THAT(window.Rows(), ElementsAre("S0: Ожидание", "S1: Ожидание", "Broken: Ожидание",
                                               "S2: Ожидание"));
    }
    // Row 3 is S2, since Broken holds row 2, so its files are in folder s2.
    for (const long long row : {0, 1, 3}) {
        EXPECT_THAT(window.RowMessages(row), ElementsAre("Started", "DoneCount 3", "Stopped"));
        const auto folder = home_.Dir().Path() / ("s" + std::to_string(row == 3 ? 2 : row));
        EXPECT_EQ(ReadFile(folder / "out.csv"), "ID,NAME\r\n1,a\r\n2,b\r\n3,c\r\n");
    }
    // The failed section gets no DoneCount and no Stopped, and the section after it still runs.
    EXPECT_THAT(window.RowMessages(2), ElementsAre("Started", "Failed"));
    const auto log = home_.LogTexts();
    // Guards the indexing below and the step back of two from the end.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], std::string(65, '-'));
    EXPECT_EQ(log[1], "M6");
    // The closing message and an empty text end the log, after everything the sections wrote.
    EXPECT_THAT(std::vector<std::string>(log.end() - 2, log.end()), ElementsAre("M7", ""));
    // Each section's end, with its state and rows.
    for (const char* name : {"S0", "S1", "S2"}) {
        // Looked for anywhere in the log, because parallel sections may end in any order. The
        // seconds vary from run to run, so only their form is matched, such as "[S0] ok, 3 rows,
        // 0.02 s".
        EXPECT_THAT(log, ::testing::Contains(::testing::MatchesRegex(
                             std::string("\\[") + name + "\\] ok, 3 rows, [0-9]+\\.[0-9][0-9] s")));
    }
    EXPECT_THAT(log, ::testing::Contains(
                         ::testing::MatchesRegex("\\[Broken\\] failed, 0 rows, [0-9.]+ s")));
    // The session must not keep the sections of a batch that is over.
    EXPECT_TRUE(session_.SectionList.empty());
}

TEST_P(RunBatchTest, ABatchWhoseSectionsAllEndWellEndsWithStatus0) {
    WriteIni(2, false);
    RecordingBatch window;
    EXPECT_EQ(RunBatch(session_, GetParam(), window), kBatchOk);
    EXPECT_THAT(window.RowMessages(1), ElementsAre("Started", "DoneCount 3", "Stopped"));
}

TEST_P(RunBatchTest, AnIniWithoutSectionsRunsNothing) {
    // The file exists but holds only a comment, which gives message 5; a file that is absent gives
    // message 2.
    WriteFile(home_.IniPath(), "; nothing here\r\n");
    RecordingBatch window;
    EXPECT_EQ(RunBatch(session_, GetParam(), window), kBatchNothingToRun);
    EXPECT_THAT(home_.LogTexts(), ElementsAre(std::string(65, '-'), "M6", "M5", "M7", ""));
    // The observer's reason adds the path of the INI file, while the log has the bare message.
    EXPECT_THAT(window.NothingToRunReasons(), ElementsAre("M5 (" + home_.IniPath() + ")"));
}

TEST_P(RunBatchTest, WithoutAnIniFileTheTemplateIsWrittenAndMessage2Logged) {
    RecordingBatch window;
    EXPECT_EQ(RunBatch(session_, GetParam(), window), kBatchNothingToRun);
    // The template is left on disk but not run in the same call: the status is still "nothing to
    // run" and no rows are listed.
    EXPECT_TRUE(std::filesystem::exists(home_.IniPath()));
    EXPECT_THAT(home_.LogTexts(), ElementsAre(std::string(65, '-'), "M6", "M2", "M7", ""));
    EXPECT_THAT(window.NothingToRunReasons(), ElementsAre("M2 (" + home_.IniPath() + ")"));
    EXPECT_TRUE(window.Rows().empty());
}

TEST_P(RunBatchTest, ASectionNamedAgainOrWithoutANameIsReportedAndNotRun) {
    WriteIni(2, false);
    // "[s0]" would read the keys of "[S0]"; "[]" cannot be named at all.
    const auto folder = home_.Dir().Path() / "again";
    std::filesystem::create_directories(folder);
    // This row differs from those of S0 and S1, so it would show up if one of the refused sections
    // were run.
    WriteFile(folder / "people.csv", "ID,NAME\r\n9,z\r\n");
    WriteFile(folder / "out.csv", "ID,NAME\r\n");
    std::string again =
        "SourceType=Text\r\nTargetType=Text\r\nSource Data Path=" + folder.string() +
        "\r\nTarget Data Path=" + folder.string() +
        "\r\nSourceSQL1=SELECT ID, NAME FROM [people.csv]\r\n"
        "TargetSQL1=INSERT INTO [out.csv] (ID, NAME) VALUES (:ID, :NAME)\r\n";
    WriteFile(home_.IniPath(), ReadFile(home_.IniPath()) + "[s0]\r\n" + again + "[]\r\n" + again);
    RecordingBatch window;

    // Refused sections count as failures, though S0 and S1 both end well.
    EXPECT_EQ(RunBatch(session_, GetParam(), window), kBatchSectionFailed);

    // S0, S1 and the repeated s0 have rows; the nameless section has none and is reported in the
    // log only.
    ASSERT_EQ(window.Rows().size(), 3u);
    EXPECT_THAT(window.RowMessages(0), ElementsAre("Started", "DoneCount 3", "Stopped"));
    // Failed without Started: the repeated section is turned down before it begins.
    EXPECT_THAT(window.RowMessages(2), ElementsAre("Failed"));
    // Three rows, not six: the repeated name did not make S0 run twice.
    EXPECT_EQ(ReadFile(home_.Dir().Path() / "s0" / "out.csv"), "ID,NAME\r\n1,a\r\n2,b\r\n3,c\r\n");
    EXPECT_EQ(ReadFile(folder / "out.csv"), "ID,NAME\r\n");
    const auto log = home_.LogTexts();
    EXPECT_THAT(log, ::testing::Contains("Error: the section on line 22 of the INI file has no "
                                         "name; it is not run"));
    EXPECT_THAT(log, ::testing::Contains("[s0] Error: an earlier section of the INI file has "
                                         "this name; this one is not run"));
    // The match is case-sensitive, so a text ending in ": S0" does not trip it.
    EXPECT_THAT(log, ::testing::Not(::testing::Contains(::testing::EndsWith(": s0"))));
}

INSTANTIATE_TEST_SUITE_P(Modes, RunBatchTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& mode) {
                             return mode.param ? "Parallel" : "Sequential";
                         });

// Outside the fixture, so the messages are not replaced by numbers here.
TEST(RunBatchLimitTest, RefusesAParallelBatchOverTheHandleTable) {
    TestHome home;
    Session session;
    std::string ini;
    // 257 is one more than the limit of 256. The sections need no folders, since the batch is
    // refused as a whole and none of them gets a row.
    for (int i = 0; i < 257; ++i) {
        ini += "[S" + std::to_string(i) + "]\r\nSourceSQL1=SELECT 1\r\n";
    }
    WriteFile(home.IniPath(), ini);
    RecordingBatch window;
    EXPECT_EQ(RunBatch(session, true, window), kBatchNothingToRun);
    const auto log = home.LogTexts();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("at most 256 sections") != std::string::npos;
    }));
    EXPECT_TRUE(window.Rows().empty());
}

}  // namespace
}  // namespace quorvane::test
