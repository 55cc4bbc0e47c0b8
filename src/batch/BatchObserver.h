// The runs' reports in a batch run: each event becomes the progress message of the section's
// row in the progress window; the outcomes of the finished runs are kept for the exit status.
#pragma once

#include <atomic>
#include <string>

#include "batch/BatchRunner.h"
#include "engine/RunObserver.h"

namespace quorvane {

class BatchObserver final : public RunObserver {
  public:
    explicit BatchObserver(BatchWindow& window) : window_(window) {}
    void SectionStarted(const TSection& section) override;
    void RowCount(const TSection& section, long long rows, bool failed) override;
    void StateChanged(const TSection& section, RunState state, const std::string& text) override;
    void SectionFinished(const TSection& section, const RunSummary& summary) override;

    // A run that has finished ended with an error.
    bool AnyFailed() const { return anyFailed_; }

  private:
    BatchWindow& window_;
    std::atomic<bool> anyFailed_{false};
};

}  // namespace quorvane
