#include "support/RecordingWindow.h"

#include <algorithm>

namespace quorvane::test {

void RecordingWindow::Post(ProgressMessage message, long long wParam, long long lParam) {
    std::lock_guard lock(mutex_);
    posts_.push_back({message, wParam, lParam});
    changed_.notify_all();
}

int RecordingWindow::AddRow(const std::string& caption, StateImage image) {
    std::lock_guard lock(mutex_);
    rows_.push_back(caption + " image " + std::to_string(static_cast<int>(image)));
    return static_cast<int>(rows_.size()) - 1;
}

void RecordingWindow::WaitFor(ProgressMessage message) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
        return std::any_of(posts_.begin(), posts_.end(),
                           [&](const auto& post) { return post.message == message; });
    });
}

std::vector<std::string> RecordingWindow::Rows() {
    std::lock_guard lock(mutex_);
    return rows_;
}

std::vector<std::string> RecordingWindow::RowMessages(long long row) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& post : posts_) {
        if (post.wParam != row) {
            continue;
        }
        switch (post.message) {
            case ProgressMessage::SectionStarted:
                texts.push_back("Started");
                break;
            case ProgressMessage::SectionStopped:
                texts.push_back("Stopped");
                break;
            case ProgressMessage::SectionFailed:
                texts.push_back("Failed");
                break;
            case ProgressMessage::SectionDoneCount:
                texts.push_back("DoneCount " + std::to_string(post.lParam));
                break;
            case ProgressMessage::SectionFailedCount:
                texts.push_back("FailedCount " + std::to_string(post.lParam));
                break;
            default:
                break;
        }
    }
    return texts;
}

}  // namespace quorvane::test
