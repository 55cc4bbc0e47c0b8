// A RunObserver that records every event of a run as one line of text, in order, so tests can
// compare what a section reported with what it should have: "Started 0", "DoneCount 0 3",
// "FailedCount 0 2", "Stopped 0" (the transfer ended), "Failed 0" (a step or the transfer
// failed). The texts of failed steps and the summaries of finished runs are kept apart.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/RunObserver.h"

namespace quorvane::test {

class RecordingObserver final : public RunObserver {
  public:
    void SectionStarted(const TSection& section) override;
    void RowCount(const TSection& section, long long rows, bool failed) override;
    void StateChanged(const TSection& section, RunState state, const std::string& text) override;
    void SectionFinished(const TSection& section, const RunSummary& summary) override;

    std::vector<std::string> Events() const;
    std::vector<std::string> FailureTexts() const;
    std::vector<RunSummary> Summaries() const;

  private:
    void Add(std::string event);

    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    std::vector<std::string> failureTexts_;
    std::vector<RunSummary> summaries_;
};

}  // namespace quorvane::test
