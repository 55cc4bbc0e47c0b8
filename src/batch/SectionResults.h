// What each section of a batch did, gathered by a view of the batch: every section's rows and
// outcome, and why nothing ran when nothing did. It gives the batch summary at the end.
#pragma once

#include <chrono>
#include <map>
#include <string>

#include "batch/BatchSummary.h"
#include "batch/BatchView.h"

namespace quorvane {

class SectionResults final : public BatchView {
  public:
    void RowsListed(const std::vector<ListedRow>& rows) override;
    void NothingToRun(const std::string& reason) override;
    void SectionStarted(int row) override;
    void RowCount(int row, long long rows, bool failed) override;
    void SectionFinished(const FinishedSection& section) override;

    // Every section listed, in the order of the batch, with the batch's exit status.
    BatchOutcome Outcome(int exitStatus) const;

  private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        std::string Name;
        bool Ended = false;
        RunOutcome Outcome = RunOutcome::Ok;
        long long Rows = 0;
        double Seconds = 0;
        std::string FirstError;
        IncrementalOutcome Incremental;
    };

    void NoteTime();

    std::map<int, Entry> entries_;  // by row of the progress window (ListIndex)
    std::string nothingToRun_;
    bool anyEvent_ = false;
    Clock::time_point firstEvent_;
    Clock::time_point lastEnd_;
};

}  // namespace quorvane
