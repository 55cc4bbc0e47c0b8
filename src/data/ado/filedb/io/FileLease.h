// A writer's lock on its open file (FileLock), kept from one commit to the next while the writer
// commits often, so that a commit of a busy writer costs its writes alone. Other writers still
// take turns with it: the holder gives the lock up once it has not committed for kIdle (a
// thread of this process watches the leases that hold their lock), and after each turn of kTurn
// it gives the lock up and takes it again, stepping back for a moment first when another writer
// marked itself as waiting. Taking the lock checks again that the path still names the open
// file, so a file that another program replaced is found within a turn.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

#include "data/ado/filedb/io/FileLock.h"

namespace quorvane::ado::filedb {

class FileHandle;

class FileLease {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kTurn{50};
    static constexpr std::chrono::milliseconds kIdle{10};

    // file is open for writing and outlives the lease.
    explicit FileLease(const FileHandle& file);
    // Gives the lock up.
    ~FileLease();
    FileLease(const FileLease&) = delete;
    FileLease& operator=(const FileLease&) = delete;

    // The lock held for one commit: taken now (waiting as FileLock does, and raising its errors)
    // or kept from this writer's commit before.
    class Hold {
      public:
        explicit Hold(FileLease& lease);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        // Whether the lock was taken for this commit: other writers may have written since this
        // writer's last commit, and Size() is the file's size found then.
        bool TakenNow() const { return takenNow_; }
        std::uint64_t Size() const { return lease_.lock_->Size(); }

      private:
        FileLease& lease_;
        std::unique_lock<std::mutex> guard_;
        bool takenNow_ = false;
    };

    // Gives the lock up when it is held and was last used before now - kIdle; called by the
    // thread that watches the leases. Returns whether the lock is given up (false for a lease
    // in the middle of a commit).
    bool ReleaseIfIdle(Clock::time_point now);

  private:
    const FileHandle& file_;
    std::mutex mutex_;  // guards what follows
    std::optional<FileLock> lock_;
    Clock::time_point takenAt_;
    Clock::time_point lastUse_;
};

}  // namespace quorvane::ado::filedb
