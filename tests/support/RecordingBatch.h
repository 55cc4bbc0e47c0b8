// An observer of a batch that records what the batch told it: the rows it listed, why nothing
// ran, and each row's events, so that tests can run a batch and read back what each row heard.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "batch/BatchObserver.h"

namespace quorvane::test {

class RecordingBatch final : public BatchObserver {
  public:
    void RowsListed(const std::vector<ListedRow>& rows) override;
    void NothingToRun(const std::string& reason) override;
    void SectionStarted(const TSection& section) override;
    void RowCount(const TSection& section, long long rows, bool failed) override;
    void StateChanged(const TSection& section, RunState state, const std::string& text) override;
    void SectionFinished(const TSection& section, const RunSummary& summary) override;

    // Each listed row's first caption.
    std::vector<std::string> Rows();
    // The events of one row, as "Started", "DoneCount 3", "FailedCount 1", "Stopped",
    // "Failed".
    std::vector<std::string> RowMessages(int row);
    // The reasons told for running nothing.
    std::vector<std::string> NothingToRunReasons();

  private:
    void Note(int row, std::string text);

    std::mutex mutex_;
    std::vector<std::string> rows_;
    std::vector<std::pair<int, std::string>> events_;
    std::vector<std::string> reasons_;
};

}  // namespace quorvane::test
