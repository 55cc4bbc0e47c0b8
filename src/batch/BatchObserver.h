// The runs' reports in a batch run: each event becomes the progress message of the section's
// row in the progress window.
#pragma once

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
    void SectionFinished(const TSection&, const RunSummary&) override {}

  private:
    BatchWindow& window_;
};

}  // namespace quorvane
