// An auto-reset event: Set() lets exactly one Wait() through and then resets by itself.
// A section's DoneEvent is one; the sequential batch waits on it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quorvane::platform {

class AutoResetEvent {
  public:
    void Set();
    void Reset();
    void Wait();
    // True when the event was set within the timeout (and is now consumed).
    bool WaitFor(std::chrono::milliseconds timeout);

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_ = false;
};

}  // namespace quorvane::platform
