#include "batch/SectionResults.h"

#include "engine/ConnectionText.h"
#include "engine/EngineLog.h"
#include "engine/Section.h"

namespace quorvane {
namespace {

double SecondsBetween(std::chrono::steady_clock::time_point from,
                      std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

SectionResults::Entry& SectionResults::EntryFor(const TSection& section) {
    Entry& entry = entries_[section.ListIndex];
    if (entry.Name.empty()) {
        entry.Name = section.Name;
        entry.Passwords = {section.SourcePassword, section.TargetPassword};
    }
    return entry;
}

void SectionResults::SectionStarted(const TSection& section) {
    const std::lock_guard guard(lock_);
    const Clock::time_point now = Clock::now();
    Entry& entry = EntryFor(section);
    entry.Running = &section;
    entry.StartTime = now;
    if (!anyStarted_) {
        anyStarted_ = true;
        firstStart_ = now;
    }
}

void SectionResults::RowCount(const TSection& section, long long rows, bool) {
    const std::lock_guard guard(lock_);
    EntryFor(section).Rows = rows;
}

void SectionResults::SectionFinished(const TSection& section, const RunSummary& summary) {
    const std::lock_guard guard(lock_);
    Entry& entry = EntryFor(section);
    entry.Running = nullptr;
    entry.Ended = true;
    entry.Outcome = summary.Outcome;
    entry.Rows = summary.Rows;
    entry.Seconds = summary.ElapsedSeconds;
    // The summary's table names the section: its error goes without the log's name prefix.
    const std::string prefix = "[" + section.Name + "] ";
    entry.FirstError = summary.FirstError.starts_with(prefix)
                           ? summary.FirstError.substr(prefix.size())
                           : summary.FirstError;
    lastEnd_ = Clock::now();
    if (!anyStarted_) {
        anyStarted_ = true;
        firstStart_ = lastEnd_;
    }
}

std::vector<RunningSection> SectionResults::Running() const {
    const std::lock_guard guard(lock_);
    const Clock::time_point now = Clock::now();
    std::vector<RunningSection> running;
    for (const auto& [row, entry] : entries_) {
        if (entry.Running != nullptr) {
            running.push_back({entry.Name,
                               entry.Running->RowsProcessed.load(std::memory_order_relaxed),
                               SecondsBetween(entry.StartTime, now)});
        }
    }
    return running;
}

BatchOutcome SectionResults::Outcome(int exitStatus) const {
    const std::lock_guard guard(lock_);
    BatchOutcome outcome;
    outcome.ExitStatus = exitStatus;
    outcome.Seconds = anyStarted_ ? SecondsBetween(firstStart_, lastEnd_) : 0;
    for (const auto& [row, entry] : entries_) {
        SectionResult result;
        result.Name = entry.Name;
        if (!entry.Ended || entry.Outcome == RunOutcome::Stopped) {
            result.State = SectionOutcome::Stopped;
        } else {
            result.State =
                entry.Outcome == RunOutcome::Failed ? SectionOutcome::Failed : SectionOutcome::Ok;
        }
        result.Rows = entry.Rows;
        result.Seconds = entry.Seconds;
        if (result.State == SectionOutcome::Failed) {
            result.Error = OneLine(MaskPasswords(entry.FirstError, entry.Passwords));
        }
        outcome.Sections.push_back(std::move(result));
    }
    return outcome;
}

}  // namespace quorvane
