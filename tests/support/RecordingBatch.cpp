#include "support/RecordingBatch.h"

#include "engine/Section.h"

namespace quorvane::test {

void RecordingBatch::RowsListed(const std::vector<ListedRow>& rows) {
    std::lock_guard lock(mutex_);
    for (const ListedRow& row : rows) {
        rows_.push_back(row.Caption);
    }
}

void RecordingBatch::NothingToRun(const std::string& reason) {
    std::lock_guard lock(mutex_);
    reasons_.push_back(reason);
}

void RecordingBatch::Note(int row, std::string text) {
    std::lock_guard lock(mutex_);
    events_.emplace_back(row, std::move(text));
}

void RecordingBatch::SectionStarted(const TSection& section) {
    Note(section.ListIndex, "Started");
}

void RecordingBatch::RowCount(const TSection& section, long long rows, bool failed) {
    Note(section.ListIndex, (failed ? "FailedCount " : "DoneCount ") + std::to_string(rows));
}

void RecordingBatch::StateChanged(const TSection& section, RunState state, const std::string&) {
    Note(section.ListIndex, state == RunState::TransferEnded ? "Stopped" : "Failed");
}

void RecordingBatch::SectionFinished(const TSection&, const RunSummary&) {}

std::vector<std::string> RecordingBatch::Rows() {
    std::lock_guard lock(mutex_);
    return rows_;
}

std::vector<std::string> RecordingBatch::RowMessages(int row) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& [eventRow, text] : events_) {
        if (eventRow == row) {
            texts.push_back(text);
        }
    }
    return texts;
}

std::vector<std::string> RecordingBatch::NothingToRunReasons() {
    std::lock_guard lock(mutex_);
    return reasons_;
}

}  // namespace quorvane::test
