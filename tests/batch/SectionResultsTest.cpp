// What the batch summary gathers while a batch runs: the runs' events as the sections send
// them, each run's live row count while it runs, and each failed run's first logged line.
#include "batch/SectionResults.h"

#include <gtest/gtest.h>

#include "engine/Section.h"

namespace quorvane::test {
namespace {

std::shared_ptr<TSection> MakeSection(const std::string& name, int row,
                                      const std::string& targetPassword = "") {
    SectionSettings settings;
    settings.Name = name;
    settings.ListIndex = row;
    settings.TargetPassword = targetPassword;
    return std::make_shared<TSection>(settings);
}

RunSummary Summary(const TSection& section, RunOutcome outcome, long long rows,
                   const std::string& firstError = "") {
    RunSummary summary;
    summary.SectionName = section.Name;
    summary.ListIndex = section.ListIndex;
    summary.Outcome = outcome;
    summary.Rows = rows;
    summary.ElapsedSeconds = 0.5;
    summary.FirstError = firstError;
    return summary;
}

TEST(SectionResultsTest, GivesEachSectionsStateRowsAndFirstErrorLine) {
    const auto a = MakeSection("A", 0);
    const auto b = MakeSection("B", 1, "pa55word");
    const auto c = MakeSection("C", 2);
    SectionResults results;

    results.SectionStarted(*a);
    results.RowCount(*a, 5, false);
    results.SectionFinished(*a, Summary(*a, RunOutcome::Ok, 5));

    results.SectionStarted(*b);
    results.RowCount(*b, 2, true);
    results.SectionFinished(
        *b, Summary(*b, RunOutcome::Failed, 2,
                    "[B] Exception: login with pa55word refused\r\n-by the server"));

    results.SectionStarted(*c);
    c->RowsProcessed = 7;
    const std::vector<RunningSection> running = results.Running();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0].Name, "C");
    EXPECT_EQ(running[0].Rows, 7);
    results.SectionFinished(*c, Summary(*c, RunOutcome::Stopped, 8));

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
        EXPECT_DOUBLE_EQ(section.Seconds, 0.5) << section.Name;
    }
    EXPECT_TRUE(results.Running().empty());
}

TEST(SectionResultsTest, ASectionThatNeverStartedFailsWithItsLoggedReason) {
    const auto a = MakeSection("A", 0);
    SectionResults results;
    results.SectionFinished(*a,
                            Summary(*a, RunOutcome::Failed, 0,
                                    "[A] Error: an earlier section of the INI file has this name"));
    const BatchOutcome outcome = results.Outcome(1);
    ASSERT_EQ(outcome.Sections.size(), 1u);
    EXPECT_EQ(outcome.Sections[0].State, SectionOutcome::Failed);
    EXPECT_EQ(outcome.Sections[0].Rows, 0);
    EXPECT_EQ(outcome.Sections[0].Error, "Error: an earlier section of the INI file has this name");
}

}  // namespace
}  // namespace quorvane::test
