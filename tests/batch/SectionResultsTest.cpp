// What the batch summary gathers from a batch's views events: each listed section's state,
// rows and first error line, and why nothing ran.
#include "batch/SectionResults.h"

#include <gtest/gtest.h>

namespace quorvane::test {
namespace {

FinishedSection Finished(int row, const std::string& name, RunOutcome outcome, long long rows,
                         const std::string& firstError = "") {
    FinishedSection section;
    section.Row = row;
    section.Name = name;
    section.Outcome = outcome;
    section.Rows = rows;
    section.Seconds = 0.5;
    section.FirstError = firstError;
    return section;
}

TEST(SectionResultsTest, GivesEachSectionsStateRowsAndFirstErrorLine) {
    SectionResults results;
    results.RowsListed({{"A", "A"}, {"B", "B"}, {"C", "C"}, {"D", "D"}});
    results.SectionStarted(0);
    results.RowCount(0, 5, false);
    results.SectionFinished(Finished(0, "A", RunOutcome::Ok, 5));
    results.SectionStarted(1);
    results.RowCount(1, 2, true);
    results.SectionFinished(Finished(1, "B", RunOutcome::Failed, 2, "Exception: refused"));
    results.SectionStarted(2);
    results.SectionFinished(Finished(2, "C", RunOutcome::Stopped, 8));

    const BatchOutcome outcome = results.Outcome(130);
    EXPECT_EQ(outcome.ExitStatus, 130);
    EXPECT_EQ(outcome.NothingToRun, "");
    ASSERT_EQ(outcome.Sections.size(), 4u);
    const struct {
        const char* name;
        SectionOutcome state;
        long long rows;
        const char* error;
        double seconds;
    } expected[] = {{"A", SectionOutcome::Ok, 5, "", 0.5},
                    {"B", SectionOutcome::Failed, 2, "Exception: refused", 0.5},
                    {"C", SectionOutcome::Stopped, 8, "", 0.5},
                    // Listed, never ended: the batch was stopped before it.
                    {"D", SectionOutcome::Stopped, 0, "", 0}};
    for (size_t i = 0; i < 4; ++i) {
        const SectionResult& section = outcome.Sections[i];
        EXPECT_EQ(section.Name, expected[i].name);
        EXPECT_EQ(section.State, expected[i].state) << section.Name;
        EXPECT_EQ(section.Rows, expected[i].rows) << section.Name;
        EXPECT_EQ(section.Error, expected[i].error) << section.Name;
        EXPECT_DOUBLE_EQ(section.Seconds, expected[i].seconds) << section.Name;
    }
    EXPECT_EQ(FailureLines(outcome), std::vector<std::string>{"[B] failed: Exception: refused"});
}

TEST(SectionResultsTest, ABatchThatRanNothingSaysWhy) {
    SectionResults results;
    results.NothingToRun("The INI file holds no section (/x/Quorvane.ini)");
    const BatchOutcome outcome = results.Outcome(2);
    EXPECT_TRUE(outcome.Sections.empty());
    EXPECT_EQ(FailureLines(outcome),
              std::vector<std::string>{"The INI file holds no section (/x/Quorvane.ini)"});
}

}  // namespace
}  // namespace quorvane::test
