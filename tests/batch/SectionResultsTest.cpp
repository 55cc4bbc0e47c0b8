// What the batch summary gathers while a batch runs: the sections' reports as the engine posts
// them, the first line each logs, and a stop request in between.
#include "batch/SectionResults.h"

#include <gtest/gtest.h>

#include "config/SectionList.h"
#include "engine/EngineLog.h"
#include "engine/Section.h"
#include "support/TempDir.h"
#include "support/TestHome.h"

namespace quorvane::test {
namespace {

class SectionResultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteFile(home_.IniPath(),
                  "[A]\r\nSourceType=Text\r\n[B]\r\nSourceType=Text\r\nPasswordTarget=pa55word\r\n"
                  "[C]\r\nSourceType=Text\r\n");
        ASSERT_TRUE(LoadSections());
    }
    void TearDown() override {
        SectionList.clear();
        ConfigIni.reset();
    }

    TestHome home_;
};

TEST_F(SectionResultsTest, GivesEachSectionsStateRowsAndFirstErrorLine) {
    SectionResults results;
    Reporter& engine = CurrentReporter();
    ASSERT_EQ(&engine, &results);

    engine.Post(ProgressMessage::SectionStarted, 0, 0);
    engine.Post(ProgressMessage::SectionDoneCount, 0, 5);
    engine.Post(ProgressMessage::SectionStopped, 0, 0);

    engine.Post(ProgressMessage::SectionStarted, 1, 0);
    LogSection(*SectionList[1], "Exception: login with pa55word refused\r\n-by the server");
    LogSection(*SectionList[1], "a later line");
    engine.Post(ProgressMessage::SectionFailedCount, 1, 2);
    engine.Post(ProgressMessage::SectionFailed, 1, 0);

    engine.Post(ProgressMessage::SectionStarted, 2, 0);
    SectionList[2]->RowsProcessed = 7;
    const std::vector<RunningSection> running = results.Running();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0].Name, "C");
    EXPECT_EQ(running[0].Rows, 7);
    results.StopRequested();
    engine.Post(ProgressMessage::SectionDoneCount, 2, 8);
    engine.Post(ProgressMessage::SectionStopped, 2, 0);

    const BatchOutcome outcome = results.Outcome(130);
    EXPECT_EQ(outcome.ExitStatus, 130);
    ASSERT_EQ(outcome.Sections.size(), 3u);
    const struct {
        const char* name;
        SectionOutcome state;
        long long rows;
        const char* error;
    } expected[] = {
        {"A", SectionOutcome::Ok, 5, ""},
        {"B", SectionOutcome::Failed, 2, "Exception: login with *** refused -by the server"},
        {"C", SectionOutcome::Stopped, 8, ""}};
    for (size_t i = 0; i < 3; ++i) {
        const SectionResult& section = outcome.Sections[i];
        EXPECT_EQ(section.Name, expected[i].name);
        EXPECT_EQ(section.State, expected[i].state) << section.Name;
        EXPECT_EQ(section.Rows, expected[i].rows) << section.Name;
        EXPECT_EQ(section.Error, expected[i].error) << section.Name;
        EXPECT_GE(section.Seconds, 0) << section.Name;
    }
    EXPECT_TRUE(results.Running().empty());
}

TEST_F(SectionResultsTest, ASectionThatNeverStartedFailsWithItsLoggedReason) {
    SectionResults results;
    LogSection(*SectionList[0], "Error: an earlier section of the INI file has this name");
    CurrentReporter().Post(ProgressMessage::SectionFailed, 0, 0);
    const BatchOutcome outcome = results.Outcome(1);
    ASSERT_EQ(outcome.Sections.size(), 1u);
    EXPECT_EQ(outcome.Sections[0].State, SectionOutcome::Failed);
    EXPECT_EQ(outcome.Sections[0].Rows, 0);
    EXPECT_EQ(outcome.Sections[0].Error, "Error: an earlier section of the INI file has this name");
}

}  // namespace
}  // namespace quorvane::test
