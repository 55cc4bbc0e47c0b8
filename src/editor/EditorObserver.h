// The section editor's view of its runs: each event of a section thread (application icon,
// status panel 0, the elapsed-time display, the stop confirmation, the run's end and the
// details of a failure) becomes a queued request to the editor window on the user-interface
// thread, so that an event never blocks, even while that thread waits for the run to end. The
// window reads the elapsed time and the live row count of the latest run from it. The window
// owns it and detaches it before it waits for its runs' threads.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/RunObserver.h"

namespace quorvane {

class TfmMain;

class EditorObserver final : public RunObserver {
  public:
    explicit EditorObserver(TfmMain& window) : window_(&window) {}

    // From now on nothing reaches the window.
    void Detach();

    void SectionStarted(const TSection& section) override;
    void RowCount(const TSection& section, long long rows, bool failed) override;
    void StateChanged(const TSection& section, RunState state, const std::string& text) override;
    void SectionFinished(const TSection& section, const RunSummary& summary) override;

    // User-interface thread: the elapsed-time text to show now (none when no run has anything
    // new to show), and whether a run still goes on.
    std::optional<std::string> ElapsedText(bool& anyRunning);

    // The rows the latest running run has processed so far and the seconds since it started.
    struct Progress {
        long long Rows = 0;
        double Seconds = 0;
    };
    // None when no run goes on.
    std::optional<Progress> LatestProgress();

  private:
    using Clock = std::chrono::system_clock;
    // The run time of one run, from its start to its end.
    struct RunClock {
        // The section the run works on; read for its live row count only while it runs.
        const TSection* run;
        Clock::time_point start;
        Clock::time_point end{};
        bool running = true;
    };

    template <typename Change>
    void Queue(Change change);

    std::mutex mutex_;
    TfmMain* window_;
    std::vector<RunClock> clocks_;
};

}  // namespace quorvane
