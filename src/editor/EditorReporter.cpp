/*
 * Passes the engine's reports to the editor window as queued calls and measures each section's run
 * time. A section owns its timer, which shares a clock with this reporter; the section's thread
 * writes the clock through atomics and the display's poll reads it. The reporter holds clocks
 * weakly, so they disappear with their timers. The mutex guards the window pointer and the clock
 * list, not the clock values.
 */
#include "editor/EditorReporter.h"

#include <QMetaObject>
#include <atomic>
#include <chrono>

#include "editor/TfmMain.h"
#include "engine/ElapsedText.h"
#include "engine/Section.h"

namespace quorvane {

using Clock = std::chrono::system_clock;

// The run time of one section: written by its thread, read by the display's timer.
struct ElapsedClock {
    std::atomic<bool> running{false};
    // Set when the run ended and its final time is still to be shown once.
    std::atomic<bool> finalPending{false};
    // Times are kept as raw tick counts of the system clock so that they fit in atomics.
    std::atomic<Clock::rep> start{0};
    std::atomic<Clock::rep> end{0};
};

namespace {

class EditorElapsedTimer final : public TElapsedTimer {
  public:
    EditorElapsedTimer(TSection& section, std::shared_ptr<ElapsedClock> clock)
        : section_(section), clock_(std::move(clock)) {}

    void Enable() override {
        // The start is stored before the running flag, so a poll that sees the clock running also
        // sees this start.
        clock_->start = section_.StartTime.time_since_epoch().count();
        clock_->running = true;
    }
    void Disable() override {
        // The exchange lets only the first of repeated calls record an end. The end is stored
        // before finalPending, so a poll that takes the flag reads the finished time.
        if (clock_->running.exchange(false)) {
            clock_->end = Clock::now().time_since_epoch().count();
            clock_->finalPending = true;
        }
    }

  private:
    TSection& section_;  // the section owns this timer
    std::shared_ptr<ElapsedClock> clock_;
};

std::string ElapsedBetween(Clock::rep start, Clock::rep end) {
    // Tick counts become durations again before the subtraction; with nanosecond ticks, a
    // difference of 1500000000 gives 1500 milliseconds.
    return FormatElapsed(std::chrono::duration_cast<std::chrono::milliseconds>(
        Clock::duration(end) - Clock::duration(start)));
}

}  // namespace

EditorReporter& EditorReporter::Instance() {
    static EditorReporter reporter;
    return reporter;
}

void EditorReporter::Attach(TfmMain* window) {
    const std::lock_guard lock(mutex_);
    window_ = window;
}

// The comparison keeps a window that goes away late from disconnecting another one attached after
// it.
void EditorReporter::Detach(const TfmMain* window) {
    const std::lock_guard lock(mutex_);
    if (window_ == window) {
        window_ = nullptr;
    }
}

template <typename Change>
void EditorReporter::Queue(Change change) {
    const std::lock_guard lock(mutex_);
    if (window_ != nullptr) {
        // The window is the context: a request still queued when it is destroyed is dropped.
        QMetaObject::invokeMethod(
            window_, [window = window_, change]() { change(*window); }, Qt::QueuedConnection);
    }
}

// Progress messages have no effect in the editor.
void EditorReporter::Post(ProgressMessage, long long, long long) {}

void EditorReporter::SetIcon(AppIcon icon) {
    Queue([icon](TfmMain& window) { window.ShowIcon(icon); });
}

void EditorReporter::SetStatusText(const std::string& text) {
    Queue([text = QString::fromStdString(text)](TfmMain& window) { window.SetStatusPanel(text); });
}

void EditorReporter::SetElapsedTimer(TSection& section, bool enabled) {
    // A section may have no timer; the display is still asked to start. The timer changes first,
    // so the poll that follows sees its new state.
    if (section.ElapsedTimer) {
        if (enabled) {
            section.ElapsedTimer->Enable();
        } else {
            section.ElapsedTimer->Disable();
        }
    }
    Queue([](TfmMain& window) { window.StartElapsedDisplay(); });
}

void EditorReporter::ConfirmStopped() {
    Queue([](TfmMain& window) { window.ConfirmStopped(); });
}

std::unique_ptr<TElapsedTimer> EditorReporter::MakeElapsedTimer(TSection& section) {
    auto clock = std::make_shared<ElapsedClock>();
    const std::lock_guard lock(mutex_);
    // Clocks of destroyed timers are dropped whenever a new one is made, which keeps the list from
    // growing with past sections.
    std::erase_if(clocks_, [](const auto& weak) { return weak.expired(); });
    // The list takes its weak reference here, before the shared pointer is moved into the timer.
    clocks_.push_back(clock);
    return std::make_unique<EditorElapsedTimer>(section, std::move(clock));
}

std::optional<std::string> EditorReporter::ElapsedText(bool& anyRunning) {
    const std::lock_guard lock(mutex_);
    anyRunning = false;
    std::optional<std::string> text;
    const Clock::rep now = Clock::now().time_since_epoch().count();
    for (const auto& weak : clocks_) {
        // Locking keeps the clock alive for this step even if its section is destroyed meanwhile.
        const auto clock = weak.lock();
        if (!clock) {
            continue;
        }
        if (clock->running) {
            anyRunning = true;
            text = ElapsedBetween(clock->start, now);
        } else if (clock->finalPending.exchange(false)) {
            text = ElapsedBetween(clock->start, clock->end);
        }
    }
    return text;
}

}  // namespace quorvane
