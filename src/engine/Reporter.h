// Where a running section reports its state: the progress window in a batch run (progress
// messages), or the section editor (application icon, status bar, elapsed-time timer). The
// windows implement it; every call hands its change to the user-interface thread and returns
// at once, because the editor's stop command makes that thread wait for the section thread.
#pragma once

#include <string>

#include "engine/ProgressMessage.h"

namespace quorvane {

class TSection;

enum class AppIcon { Process, Error, Stop };

class Reporter {
  public:
    virtual ~Reporter() = default;

    // Batch mode: a progress message to the progress window.
    virtual void Post(ProgressMessage message, long long wParam, long long lParam) = 0;

    // Editor mode.
    virtual void SetIcon(AppIcon icon) = 0;
    virtual void SetStatusText(const std::string& text) = 0;  // panel 0 of the status bar
    virtual void SetElapsedTimer(TSection& section, bool enabled) = 0;
    // When panel 0 still reads the stop request's text, it becomes the text of a stopped run.
    virtual void ConfirmStopped() = 0;
};

// The reporter of the running program; a reporter that drops everything until a window sets
// one. The window that sets it clears it before it is destroyed.
Reporter& CurrentReporter();
void SetCurrentReporter(Reporter* reporter);

}  // namespace quorvane
