/*
 * Carries events from section threads to the editor window and keeps the clocks of the runs. Each
 * event is packed with copies of its values into a closure that Queue posts to the window's
 * thread. The mutex guards both the window pointer and the list of clocks, which section threads
 * write and the window's timers read through ElapsedText and LatestProgress. Detach clears the
 * pointer, after which Queue drops what it is given.
 */
#include "editor/EditorObserver.h"

#include <QMetaObject>

#include "editor/FailureDetails.h"
#include "editor/TfmMain.h"
#include "engine/ConnectionText.h"
#include "engine/ElapsedText.h"
#include "engine/EngineLog.h"
#include "engine/Section.h"
#include "log/Log.h"

namespace quorvane {
namespace {

std::string ElapsedBetween(std::chrono::system_clock::time_point start,
                           std::chrono::system_clock::time_point end) {
    return FormatElapsed(std::chrono::duration_cast<std::chrono::milliseconds>(end - start));
}

// What the details of a failed run show: its failure's lines with the passwords it ran with
// masked, and the log file that holds them.
RunFailure FailureOf(const TSection& section, const RunSummary& summary) {
    RunFailure failure{
        QString::fromStdString(section.Name), {}, QString::fromStdString(CurrentLogFileName())};
    const std::vector<std::string> passwords{section.Source.Password, section.Target.Password};
    for (const std::string& line : summary.FailureLines) {
        failure.Lines << QString::fromStdString(MaskPasswords(line, passwords));
    }
    return failure;
}

}  // namespace

void EditorObserver::Detach() {
    const std::lock_guard lock(mutex_);
    window_ = nullptr;
}

template <typename Change>
void EditorObserver::Queue(Change change) {
    const std::lock_guard lock(mutex_);
    if (window_ != nullptr) {
        // The window is the context: a request still queued when it is destroyed is dropped.
        QMetaObject::invokeMethod(
            window_, [window = window_, change]() { change(*window); }, Qt::QueuedConnection);
    }
}

void EditorObserver::SectionStarted(const TSection& section) {
    Queue([](TfmMain& window) { window.ShowIcon(AppIcon::Process); });
    // The name and text are copied now, because the closure runs later on another thread.
    Queue([name = QString::fromStdString(section.Name), text = QString::fromStdString(Msg(6))](
              TfmMain& window) { window.SetRunStatus(name, text); });
    {
        // The lock is held for this block alone: Queue takes the same mutex, which is not
        // recursive, and would block forever inside it.
        const std::lock_guard lock(mutex_);
        clocks_.push_back({&section, section.StartTime});
    }
    // Queued after the clock is added, so that the first tick finds a running run and keeps its
    // timer going.
    Queue([](TfmMain& window) { window.StartElapsedDisplay(); });
}

void EditorObserver::RowCount(const TSection& section, long long rows, bool failed) {
    Queue([name = QString::fromStdString(section.Name), rows, failed,
           stopped = !section.KeepRunning.load()](TfmMain& window) {
        window.ShowRowCount(name, rows, failed, stopped);
    });
}

void EditorObserver::StateChanged(const TSection& section, RunState state,
                                  const std::string& text) {
    if (state == RunState::StepFailed) {
        Queue([](TfmMain& window) { window.ShowIcon(AppIcon::Error); });
        Queue([name = QString::fromStdString(section.Name), text = QString::fromStdString(text)](
                  TfmMain& window) { window.SetRunStatus(name, text); });
        return;
    }
    Queue([](TfmMain& window) { window.ConfirmStopped(); });
    const AppIcon icon = state == RunState::TransferFailed ? AppIcon::Error : AppIcon::Stop;
    Queue([icon](TfmMain& window) { window.ShowIcon(icon); });
}

void EditorObserver::SectionFinished(const TSection& section, const RunSummary& summary) {
    {
        const std::lock_guard lock(mutex_);
        for (RunClock& clock : clocks_) {
            // An ended clock of an earlier run of the same section may still be in the list;
            // testing running keeps its end time.
            if (clock.run == &section && clock.running) {
                clock.running = false;
                clock.end = Clock::now();
            }
        }
    }
    // Queued after the clock has ended, so that this tick can pick up the final time.
    Queue([](TfmMain& window) { window.StartElapsedDisplay(); });
    Log(Msg(7) + "\r\n");
    Queue([](TfmMain& window) { window.RunEnded(); });
    if (summary.Outcome == RunOutcome::Failed) {
        Queue([failure = FailureOf(section, summary)](TfmMain& window) {
            window.ShowFailure(failure);
        });
    }
}

std::optional<std::string> EditorObserver::ElapsedText(bool& anyRunning) {
    const std::lock_guard lock(mutex_);
    anyRunning = false;
    std::optional<std::string> text;
    const Clock::time_point now = Clock::now();
    // Clocks stand in start order and the last one wins. With A and then B running, B's time
    // shows; when B ends, its final time shows once and A's returns.
    for (const RunClock& clock : clocks_) {
        if (clock.running) {
            anyRunning = true;
            text = ElapsedBetween(clock.start, now);
        } else {
            text = ElapsedBetween(clock.start, clock.end);
        }
    }
    // An ended run's final time is shown once.
    std::erase_if(clocks_, [](const RunClock& clock) { return !clock.running; });
    return text;
}

std::optional<EditorObserver::Progress> EditorObserver::LatestProgress() {
    const std::lock_guard lock(mutex_);
    for (auto clock = clocks_.rbegin(); clock != clocks_.rend(); ++clock) {
        if (clock->running) {
            // The section is read under the lock and while its clock runs. SectionFinished needs
            // the same lock to end the clock, so the run cannot get past that point during the
            // read.
            return Progress{clock->run->RowsProcessed.load(std::memory_order_relaxed),
                            std::chrono::duration<double>(Clock::now() - clock->start).count()};
        }
    }
    return std::nullopt;
}

}  // namespace quorvane
