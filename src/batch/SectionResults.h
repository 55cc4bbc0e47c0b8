// What each section of a batch did, gathered while it runs: an observer of the runs that notes
// every section's start, rows and outcome. It gives the batch summary at the end and the
// running sections' progress in between.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "batch/BatchSummary.h"
#include "engine/RunObserver.h"

namespace quorvane {

struct RunningSection {
    std::string Name;
    long long Rows = 0;
    double Seconds = 0;
};

class SectionResults final : public RunObserver {
  public:
    void SectionStarted(const TSection& section) override;
    void RowCount(const TSection& section, long long rows, bool failed) override;
    void StateChanged(const TSection&, RunState, const std::string&) override {}
    void SectionFinished(const TSection& section, const RunSummary& summary) override;

    // The sections that have started and not ended, with their rows so far.
    std::vector<RunningSection> Running() const;

    // Every section seen, in the order of the batch, with the batch's exit status.
    BatchOutcome Outcome(int exitStatus) const;

  private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        std::string Name;
        std::vector<std::string> Passwords;
        // The running section, read for its live row count; null once its run has finished.
        const TSection* Running = nullptr;
        bool Ended = false;
        RunOutcome Outcome = RunOutcome::Ok;
        long long Rows = 0;
        double Seconds = 0;
        std::string FirstError;
        Clock::time_point StartTime;
    };

    Entry& EntryFor(const TSection& section);

    mutable std::mutex lock_;
    std::map<int, Entry> entries_;  // by row of the progress window (ListIndex)
    bool anyStarted_ = false;
    Clock::time_point firstStart_;
    Clock::time_point lastEnd_;
};

}  // namespace quorvane
