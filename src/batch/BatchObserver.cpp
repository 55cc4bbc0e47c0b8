#include "batch/BatchObserver.h"

#include "engine/Section.h"

namespace quorvane {

void BatchObserver::SectionStarted(const TSection& section) {
    window_.Post(ProgressMessage::SectionStarted, section.ListIndex, 0);
}

void BatchObserver::RowCount(const TSection& section, long long rows, bool failed) {
    window_.Post(failed ? ProgressMessage::SectionFailedCount : ProgressMessage::SectionDoneCount,
                 section.ListIndex, rows);
}

void BatchObserver::StateChanged(const TSection& section, RunState state, const std::string&) {
    window_.Post(state == RunState::TransferEnded ? ProgressMessage::SectionStopped
                                                  : ProgressMessage::SectionFailed,
                 section.ListIndex, 0);
}

void BatchObserver::SectionFinished(const TSection&, const RunSummary& summary) {
    if (summary.Outcome == RunOutcome::Failed) {
        anyFailed_ = true;
    }
}

}  // namespace quorvane
