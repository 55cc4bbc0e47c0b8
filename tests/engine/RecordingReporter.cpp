/*
 * Turns each call a run makes on its reporter into one line of text and appends it to a list.
 * Every reporting method builds its own text and hands it to Add, which appends under the mutex.
 * Events copies the list under the same mutex, so a test can read it while another thread is still
 * reporting.
 */
#include "RecordingReporter.h"

namespace quorvane::test {
namespace {

std::string MessageName(ProgressMessage message) {
    switch (message) {
        case ProgressMessage::RunnerFinished:
            return "RunnerFinished";
        case ProgressMessage::RunnerDestroyed:
            return "RunnerDestroyed";
        case ProgressMessage::StartBatch:
            return "StartBatch";
        case ProgressMessage::SectionStarted:
            return "Started";
        case ProgressMessage::SectionStopped:
            return "Stopped";
        case ProgressMessage::SectionFailed:
            return "Failed";
        case ProgressMessage::SectionFailedCount:
            return "FailedCount";
        case ProgressMessage::SectionDoneCount:
            return "DoneCount";
    }
    return "?";
}

}  // namespace

// The second number is kept just for the two count messages: SectionDoneCount with 0 and 3 gives
// "DoneCount 0 3", while SectionStarted with 0 gives "Started 0" and drops lParam.
void RecordingReporter::Post(ProgressMessage message, long long wParam, long long lParam) {
    std::string event = MessageName(message) + " " + std::to_string(wParam);
    if (message == ProgressMessage::SectionDoneCount ||
        message == ProgressMessage::SectionFailedCount) {
        event += " " + std::to_string(lParam);
    }
    Add(event);
}

void RecordingReporter::SetIcon(AppIcon icon) {
    Add(icon == AppIcon::Process ? "icon PROCESS"
        : icon == AppIcon::Error ? "icon ERROR"
                                 : "icon STOP");
}

void RecordingReporter::SetStatusText(const std::string& text) {
    Add("status " + text);
}

void RecordingReporter::SetElapsedTimer(TSection&, bool enabled) {
    Add(enabled ? "timer on" : "timer off");
}

void RecordingReporter::ConfirmStopped() {
    Add("confirm stopped");
}

std::vector<std::string> RecordingReporter::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

void RecordingReporter::Add(std::string event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

}  // namespace quorvane::test
