// A waitable handle of a thread that stays valid after the thread (and the object that ran it)
// has ended: waiting on a finished thread returns at once.
#pragma once

#include <condition_variable>
#include <mutex>

namespace quorvane::platform {

class ThreadHandle {
  public:
    void MarkFinished();
    bool Finished() const;
    void Wait() const;

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable finished_;
    bool done_ = false;
};

}  // namespace quorvane::platform
