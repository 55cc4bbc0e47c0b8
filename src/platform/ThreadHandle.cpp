#include "platform/ThreadHandle.h"

namespace quorvane::platform {

void ThreadHandle::MarkFinished() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    finished_.notify_all();
}

bool ThreadHandle::Finished() const {
    std::lock_guard lock(mutex_);
    return done_;
}

void ThreadHandle::Wait() const {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return done_; });
}

}  // namespace quorvane::platform
