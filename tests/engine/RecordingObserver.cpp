/*
 * Turns run callbacks into short text lines that a test can compare in order, and keeps failure
 * texts and summaries in lists of their own. One mutex guards all three lists, and the getters
 * return copies, so a result stays unchanged while further callbacks arrive.
 */
#include "RecordingObserver.h"

#include "engine/Section.h"

namespace quorvane::test {

void RecordingObserver::SectionStarted(const TSection& section) {
    Add("Started " + std::to_string(section.ListIndex));
}

void RecordingObserver::RowCount(const TSection& section, long long rows, bool failed) {
    Add(std::string(failed ? "FailedCount " : "DoneCount ") + std::to_string(section.ListIndex) +
        " " + std::to_string(rows));
}

void RecordingObserver::StateChanged(const TSection& section, RunState state,
                                     const std::string& text) {
    // Any state other than TransferEnded is logged as "Failed", but only StepFailed also stores
    // its text.
    Add(std::string(state == RunState::TransferEnded ? "Stopped " : "Failed ") +
        std::to_string(section.ListIndex));
    if (state == RunState::StepFailed) {
        // Taken only after Add has returned, since Add locks the same mutex itself.
        const std::lock_guard lock(mutex_);
        failureTexts_.push_back(text);
    }
}

// Adds no event line, so a finished section shows up only in Summaries().
void RecordingObserver::SectionFinished(const TSection&, const RunSummary& summary) {
    const std::lock_guard lock(mutex_);
    summaries_.push_back(summary);
}

std::vector<std::string> RecordingObserver::Events() const {
    const std::lock_guard lock(mutex_);
    return events_;
}

std::vector<std::string> RecordingObserver::FailureTexts() const {
    const std::lock_guard lock(mutex_);
    return failureTexts_;
}

std::vector<RunSummary> RecordingObserver::Summaries() const {
    const std::lock_guard lock(mutex_);
    return summaries_;
}

void RecordingObserver::Add(std::string event) {
    const std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

}  // namespace quorvane::test
