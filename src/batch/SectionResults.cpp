#include "batch/SectionResults.h"

namespace quorvane {

void SectionResults::RowsListed(const std::vector<ListedRow>& rows) {
    for (std::size_t row = 0; row < rows.size(); ++row) {
        entries_[static_cast<int>(row)].Name = rows[row].Name;
    }
}

void SectionResults::NothingToRun(const std::string& reason) {
    nothingToRun_ = reason;
}

void SectionResults::NoteTime() {
    lastEnd_ = Clock::now();
    if (!anyEvent_) {
        anyEvent_ = true;
        firstEvent_ = lastEnd_;
    }
}

void SectionResults::SectionStarted(int) {
    if (!anyEvent_) {
        anyEvent_ = true;
        firstEvent_ = Clock::now();
    }
}

void SectionResults::RowCount(int row, long long rows, bool) {
    entries_[row].Rows = rows;
}

void SectionResults::SectionFinished(const FinishedSection& section) {
    Entry& entry = entries_[section.Row];
    entry.Name = section.Name;
    entry.Ended = true;
    entry.Outcome = section.Outcome;
    entry.Rows = section.Rows;
    entry.Seconds = section.Seconds;
    entry.FirstError = section.FirstError;
    entry.Incremental = section.Incremental;
    NoteTime();
}

BatchOutcome SectionResults::Outcome(int exitStatus) const {
    BatchOutcome outcome;
    outcome.ExitStatus = exitStatus;
    outcome.NothingToRun = nothingToRun_;
    outcome.Seconds = anyEvent_ ? std::chrono::duration<double>(lastEnd_ - firstEvent_).count() : 0;
    for (const auto& [row, entry] : entries_) {
        SectionResult result;
        result.Name = entry.Name;
        result.State = entry.Ended ? entry.Outcome : SectionOutcome::Stopped;
        result.Rows = entry.Rows;
        result.Seconds = entry.Seconds;
        result.Incremental = entry.Incremental;
        if (result.State == SectionOutcome::Failed) {
            result.Error = entry.FirstError;
        }
        outcome.Sections.push_back(std::move(result));
    }
    return outcome;
}

}  // namespace quorvane
