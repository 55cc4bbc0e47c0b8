// A progress window without a window: it records the rows the batch runner adds and the
// progress messages posted to it, so that tests can run the batch runner and read back what
// each row was told.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "batch/BatchRunner.h"

namespace quorvane::test {

class RecordingWindow final : public BatchWindow {
  public:
    explicit RecordingWindow(bool parallel) : parallel_(parallel) {}

    void Post(ProgressMessage message, long long wParam, long long lParam) override;
    bool Parallel() const override { return parallel_; }
    void HideWindow() override {}
    void ClearRows() override {}
    int AddRow(const std::string& caption, StateImage image) override;

    // Blocks until the message has been posted.
    void WaitFor(ProgressMessage message);
    // Each row as its caption followed by " image " and the state image's number.
    std::vector<std::string> Rows();
    // The messages about one row, as "Started", "DoneCount 3", ...
    std::vector<std::string> RowMessages(long long row);

  private:
    struct PostRecord {
        ProgressMessage message;
        long long wParam;
        long long lParam;
    };
    bool parallel_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<PostRecord> posts_;
    std::vector<std::string> rows_;
};

}  // namespace quorvane::test
