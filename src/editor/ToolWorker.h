// The work of one of the editor's SQL tools (preview, check, the target's table) on a thread of
// its own, so that the window stays responsive: the work gets a cancel flag it looks at, and its
// result reaches the window's thread through a queued call, unless it was cancelled by then.
// Whoever owns the worker joins its thread: the next start and the destructor do.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace quorvane {

class ToolWorker {
  public:
    ToolWorker() = default;
    ~ToolWorker() {
        Cancel();
        Join();
    }
    ToolWorker(const ToolWorker&) = delete;
    ToolWorker& operator=(const ToolWorker&) = delete;

    // True from Start until the result arrived or the work was cancelled.
    bool Busy() const { return busy_; }

    // Runs work(cancel) on a new thread; done(result) follows on the thread of `context`.
    template <typename Work, typename Done>
    void Start(QObject* context, Work work, Done done) {
        Join();
        busy_ = true;
        // Each start has a flag of its own: a cancelled work that still runs keeps its own.
        auto cancel = std::make_shared<std::atomic<bool>>(false);
        cancel_ = cancel;
        thread_ = std::thread(
            [context, cancel, work = std::move(work), done = std::move(done), this]() mutable {
                auto result = work(*cancel);
                // The context owns this worker: a call still queued when it is destroyed is
                // dropped.
                QMetaObject::invokeMethod(
                    context,
                    [this, cancel, result = std::move(result), done = std::move(done)]() mutable {
                        if (!*cancel) {
                            busy_ = false;
                            done(result);
                        }
                    },
                    Qt::QueuedConnection);
            });
    }

    // The running work stops at its next look at the flag, and its result is dropped.
    void Cancel() {
        if (cancel_) {
            *cancel_ = true;
        }
        busy_ = false;
    }

  private:
    void Join() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    std::thread thread_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    bool busy_ = false;
};

}  // namespace quorvane
