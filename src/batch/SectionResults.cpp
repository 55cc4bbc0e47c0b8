#include "batch/SectionResults.h"

#include "config/SectionList.h"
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

SectionResults::SectionResults() : inner_(CurrentReporter()) {
    SetCurrentReporter(this);
    SetSectionLogListener([this](const std::string& section, const std::string& text) {
        NoteLogLine(section, text);
    });
}

SectionResults::~SectionResults() {
    SetSectionLogListener(nullptr);
    SetCurrentReporter(&inner_);
}

// Row i is section i of SectionList, which stays as it is while the batch runs.
SectionResults::Entry& SectionResults::EntryFor(long long row) {
    Entry& entry = entries_[row];
    if (entry.Name.empty() && row >= 0 && static_cast<std::size_t>(row) < SectionList.size()) {
        const std::shared_ptr<TSection>& section = SectionList[static_cast<std::size_t>(row)];
        entry.Name = section->Name;
        entry.Passwords = {section->SourcePassword, section->TargetPassword};
        entry.Section = section;
    }
    return entry;
}

void SectionResults::Post(ProgressMessage message, long long wParam, long long lParam) {
    if (message >= ProgressMessage::SectionStarted) {  // a section's report, not the runner's
        const std::lock_guard guard(lock_);
        const Clock::time_point now = Clock::now();
        Entry& entry = EntryFor(wParam);
        switch (message) {
            case ProgressMessage::SectionStarted:
                entry.Started = true;
                entry.StartTime = now;
                if (!anyStarted_) {
                    anyStarted_ = true;
                    firstStart_ = now;
                }
                break;
            case ProgressMessage::SectionFailedCount:
                entry.Failed = true;
                entry.Rows = lParam;
                break;
            case ProgressMessage::SectionDoneCount:
                entry.Rows = lParam;
                break;
            case ProgressMessage::SectionFailed:
            case ProgressMessage::SectionStopped:
                entry.Failed = entry.Failed || message == ProgressMessage::SectionFailed;
                if (!entry.Started) {
                    entry.StartTime = now;
                }
                if (entry.Rows < 0) {
                    entry.Rows = LiveRows(entry);
                }
                entry.Ended = true;
                entry.EndedAfterStop = stopRequested_;
                entry.EndTime = now;
                lastEnd_ = now;
                break;
            default:
                break;
        }
    }
    inner_.Post(message, wParam, lParam);
}

void SectionResults::StopRequested() {
    const std::lock_guard guard(lock_);
    stopRequested_ = true;
}

void SectionResults::NoteLogLine(const std::string& section, const std::string& text) {
    const std::lock_guard guard(lock_);
    firstErrors_.try_emplace(section, text);
}

long long SectionResults::LiveRows(const Entry& entry) {
    const std::shared_ptr<TSection> section = entry.Section.lock();
    return section ? section->RowsProcessed.load(std::memory_order_relaxed) : 0;
}

std::vector<RunningSection> SectionResults::Running() const {
    const std::lock_guard guard(lock_);
    const Clock::time_point now = Clock::now();
    std::vector<RunningSection> running;
    for (const auto& [row, entry] : entries_) {
        if (entry.Started && !entry.Ended) {
            running.push_back({entry.Name, LiveRows(entry), SecondsBetween(entry.StartTime, now)});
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
        if (entry.Failed) {
            result.State = SectionOutcome::Failed;
        } else if (!entry.Ended || entry.EndedAfterStop) {
            result.State = SectionOutcome::Stopped;
        } else {
            result.State = SectionOutcome::Ok;
        }
        result.Rows = entry.Rows < 0 ? LiveRows(entry) : entry.Rows;
        result.Seconds = entry.Ended ? SecondsBetween(entry.StartTime, entry.EndTime) : 0;
        if (const auto error = firstErrors_.find(entry.Name);
            entry.Failed && error != firstErrors_.end()) {
            result.Error = OneLine(MaskPasswords(error->second, entry.Passwords));
        }
        outcome.Sections.push_back(std::move(result));
    }
    return outcome;
}

}  // namespace quorvane
