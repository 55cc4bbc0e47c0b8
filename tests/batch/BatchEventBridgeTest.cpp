// The bridge between a batch's threads and its views: events reach the views only when the
// posted steps run (on the views' thread), as values, in their order; a failure's first line
// reaches them masked; the live rows of a running section are read while it runs.
#include "batch/BatchEventBridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Section.h"

namespace quorvane::test {
namespace {

using ::testing::ElementsAre;

class NotingView final : public BatchView {
  public:
    void RowsListed(const std::vector<ListedRow>& rows) override {
        notes.push_back("rows " + std::to_string(rows.size()));
    }
    void NothingToRun(const std::string& reason) override { notes.push_back("none " + reason); }
    void SectionStarted(int row) override { notes.push_back("started " + std::to_string(row)); }
    void RowCount(int row, long long rows, bool failed) override {
        notes.push_back("count " + std::to_string(row) + " " + std::to_string(rows) +
                        (failed ? " failed" : ""));
    }
    void StateChanged(int row, RunState state) override {
        notes.push_back("state " + std::to_string(row) + " " +
                        std::to_string(static_cast<int>(state)));
    }
    void SectionFinished(const FinishedSection& section) override {
        notes.push_back("finished " + std::to_string(section.Row) + " " + section.Name + " " +
                        std::to_string(section.Rows) + " " + section.FirstError);
    }
    std::vector<std::string> notes;
};

TEST(BatchEventBridgeTest, CarriesEachEventAsValuesWhenThePostedStepsRun) {
    std::vector<std::function<void()>> posted;
    BatchEventBridge bridge([&](std::function<void()> step) { posted.push_back(std::move(step)); });
    NotingView first;
    NotingView second;
    bridge.AddView(first);
    bridge.AddView(second);

    SectionSettings settings;
    settings.Name = "B";
    settings.ListIndex = 1;
    settings.Source.Password = "s3cret";
    settings.Target.Password = "pa55word";
    auto section = std::make_unique<TSection>(settings);

    bridge.RowsListed({{"A", "A"}, {"B", "B"}});
    bridge.SectionStarted(*section);
    section->RowsProcessed = 7;
    const std::vector<RunningSection> running = bridge.Running();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0].Name, "B");
    EXPECT_EQ(running[0].Rows, 7);
    bridge.RowCount(*section, 7, true);
    bridge.StateChanged(*section, RunState::TransferFailed, "");
    RunSummary summary;
    summary.SectionName = "B";
    summary.Outcome = RunOutcome::Failed;
    summary.Rows = 7;
    summary.FirstError = "[B] Exception: login with pa55word\r\n  and s3cret refused";
    bridge.SectionFinished(*section, summary);
    // The run is over: its section may go, and the status line no longer reads it.
    section.reset();
    EXPECT_TRUE(bridge.Running().empty());
    bridge.NothingToRun("why");

    EXPECT_TRUE(first.notes.empty());
    for (const auto& step : posted) {
        step();
    }
    const auto expected =
        ElementsAre("rows 2", "started 1", "count 1 7 failed", "state 1 2",
                    "finished 1 B 7 Exception: login with *** and *** refused", "none why");
    EXPECT_THAT(first.notes, expected);
    EXPECT_THAT(second.notes, expected);
}

}  // namespace
}  // namespace quorvane::test
