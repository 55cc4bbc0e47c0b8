#include "data/ado/filedb/io/FileLease.h"

#include <iterator>
#include <set>
#include <thread>

namespace quorvane::ado::filedb {
namespace {

// How long a holder steps back at the end of its turn when another writer waits: longer than
// the waiting writer's interval between tries, so that its next try finds the lock free.
constexpr auto kStepBack = 2 * kFileLockRetryInterval + std::chrono::milliseconds{1};

// The thread that gives up the locks of idle leases. It runs while any lease holds its lock and
// ends with the last; the watch itself is never destroyed, so its thread may outlive the
// program's static objects at exit.
class LeaseWatch {
  public:
    static LeaseWatch& Instance() {
        static LeaseWatch* const watch = new LeaseWatch;
        return *watch;
    }

    // lease has taken its lock.
    void Add(FileLease& lease) {
        const std::lock_guard lock(mutex_);
        if (!running_) {
            std::thread([this] { Run(); }).detach();
            running_ = true;
        }
        leases_.insert(&lease);
    }

    // Once this returns, the thread no longer reaches lease.
    void Remove(FileLease& lease) {
        const std::lock_guard lock(mutex_);
        leases_.erase(&lease);
    }

  private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (!leases_.empty()) {
            const auto now = FileLease::Clock::now();
            for (auto it = leases_.begin(); it != leases_.end();) {
                it = (*it)->ReleaseIfIdle(now) ? leases_.erase(it) : std::next(it);
            }
            lock.unlock();
            std::this_thread::sleep_for(FileLease::kIdle);
            lock.lock();
        }
        running_ = false;
    }

    std::mutex mutex_;  // guards what follows
    std::set<FileLease*> leases_;
    bool running_ = false;
};

}  // namespace

FileLease::FileLease(const FileHandle& file) : file_(file) {}

FileLease::~FileLease() {
    const std::lock_guard lock(mutex_);
    lock_.reset();
    LeaseWatch::Instance().Remove(*this);
}

bool FileLease::ReleaseIfIdle(Clock::time_point now) {
    // A lease in the middle of a commit is busy, not idle.
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
        return false;
    }
    if (lock_ && now - lastUse_ >= kIdle) {
        lock_.reset();
    }
    return !lock_;
}

FileLease::Hold::Hold(FileLease& lease) : lease_(lease), guard_(lease.mutex_) {
    const auto now = Clock::now();
    if (lease.lock_ && now - lease.takenAt_ >= kTurn) {
        const bool othersWait = lease.lock_->OthersWait();
        lease.lock_.reset();
        if (othersWait) {
            std::this_thread::sleep_for(kStepBack);
        }
    }
    if (!lease.lock_) {
        lease.lock_.emplace(lease.file_);
        try {
            LeaseWatch::Instance().Add(lease);
        } catch (...) {
            // Unwatched, the lock would stay held while the writer is idle.
            lease.lock_.reset();
            throw;
        }
        lease.takenAt_ = Clock::now();
        takenNow_ = true;
    }
}

FileLease::Hold::~Hold() {
    lease_.lastUse_ = Clock::now();
}

}  // namespace quorvane::ado::filedb
