// What each section of a batch did, gathered while it runs: a reporter that stands between the
// engine and the progress window, noting every section's start, end, state and rows before it
// passes each report on, and taking the first error line each section logs. It gives the
// batch summary at the end and the running sections' progress in between.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "batch/BatchSummary.h"
#include "engine/Reporter.h"

namespace quorvane {

struct RunningSection {
    std::string Name;
    long long Rows = 0;
    double Seconds = 0;
};

class SectionResults final : public Reporter {
  public:
    // Takes the place of the current reporter, which it passes every report on to, and listens
    // to the sections' log lines; both are given back when it is destroyed.
    SectionResults();
    ~SectionResults() override;
    SectionResults(const SectionResults&) = delete;
    SectionResults& operator=(const SectionResults&) = delete;

    void Post(ProgressMessage message, long long wParam, long long lParam) override;
    void SetIcon(AppIcon icon) override { inner_.SetIcon(icon); }
    void SetStatusText(const std::string& text) override { inner_.SetStatusText(text); }
    void SetElapsedTimer(TSection& section, bool enabled) override {
        inner_.SetElapsedTimer(section, enabled);
    }
    void ConfirmStopped() override { inner_.ConfirmStopped(); }

    // Every section was asked to stop: those running now, and those not yet started, end as
    // stopped unless they fail.
    void StopRequested();

    // The sections that have started and not ended, with their rows so far.
    std::vector<RunningSection> Running() const;

    // Every section seen, in the order of the batch, with the batch's exit status.
    BatchOutcome Outcome(int exitStatus) const;

  private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        std::string Name;
        std::vector<std::string> Passwords;
        std::weak_ptr<TSection> Section;
        bool Started = false;
        bool Ended = false;
        bool Failed = false;
        bool EndedAfterStop = false;
        long long Rows = -1;  // the count the section reported; -1 before it did
        Clock::time_point StartTime;
        Clock::time_point EndTime;
    };

    Entry& EntryFor(long long row);
    void NoteLogLine(const std::string& section, const std::string& text);
    static long long LiveRows(const Entry& entry);

    Reporter& inner_;
    mutable std::mutex lock_;
    std::map<long long, Entry> entries_;              // by row (ListIndex)
    std::map<std::string, std::string> firstErrors_;  // by section name
    bool stopRequested_ = false;
    bool anyStarted_ = false;
    Clock::time_point firstStart_;
    Clock::time_point lastEnd_;
};

}  // namespace quorvane
