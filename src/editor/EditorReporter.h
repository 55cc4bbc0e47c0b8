// The section editor's side of the engine's reporter: a section thread's reports (application
// icon, status panel 0, the elapsed-time display, the stop confirmation) become queued requests
// to the editor window on the user-interface thread, so that a report never blocks, even while
// that thread waits for the section to end. The object lives as long as the program: a thread
// that still holds it after the window has gone finds no window and reports nothing.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/ElapsedTimer.h"
#include "engine/Reporter.h"

namespace quorvane {

class TfmMain;
struct ElapsedClock;

class EditorReporter final : public Reporter {
  public:
    static EditorReporter& Instance();

    // The window the reports go to; Detach only forgets that window.
    void Attach(TfmMain* window);
    void Detach(const TfmMain* window);

    void Post(ProgressMessage message, long long wParam, long long lParam) override;
    void SetIcon(AppIcon icon) override;
    void SetStatusText(const std::string& text) override;
    void SetElapsedTimer(TSection& section, bool enabled) override;
    void ConfirmStopped() override;

    // A section's elapsed-time timer (for ElapsedTimerFactory).
    std::unique_ptr<TElapsedTimer> MakeElapsedTimer(TSection& section);

    // User-interface thread: the elapsed-time text to show now (none when no clock has
    // anything new to show), and whether a clock still runs.
    std::optional<std::string> ElapsedText(bool& anyRunning);

  private:
    EditorReporter() = default;

    template <typename Change>
    void Queue(Change change);

    std::mutex mutex_;
    TfmMain* window_ = nullptr;
    std::vector<std::weak_ptr<ElapsedClock>> clocks_;
};

}  // namespace quorvane
