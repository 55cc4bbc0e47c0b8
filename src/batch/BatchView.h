// What a batch's views (the progress window, the captions on a terminal, the summary) are told,
// on their own thread, by BatchEventBridge: each event as values, so that nothing a view keeps
// points into a run.
#pragma once

#include <string>
#include <vector>

#include "batch/BatchObserver.h"

namespace quorvane {

// A run that has ended, as the summary and a scheduler see it.
struct FinishedSection {
    int Row = 0;
    std::string Name;
    RunOutcome Outcome = RunOutcome::Ok;
    long long Rows = 0;
    double Seconds = 0;
    // The first error line the run logged, on one line, without the log's "[Name] " and with
    // the section's passwords masked; empty when none.
    std::string FirstError;
    IncrementalOutcome Incremental;
};

class BatchView {
  public:
    virtual ~BatchView() = default;
    virtual void RowsListed(const std::vector<ListedRow>&) {}
    virtual void NothingToRun(const std::string&) {}
    virtual void SectionStarted(int /*row*/) {}
    virtual void RowCount(int /*row*/, long long /*rows*/, bool /*failed*/) {}
    virtual void StateChanged(int /*row*/, RunState) {}
    virtual void SectionFinished(const FinishedSection&) {}
};

}  // namespace quorvane
