// The lock a writer of a table file holds while it commits, so that the writers of one file
// take turns, whether they are connections of this process or other processes, and each commit
// meets the file as the one before it left it.
//
// It is an open file description lock (fcntl F_OFD_SETLK) on all of the file. Other processes
// see it, their classic fcntl and lockf locks included; unlike a classic record lock it also
// keeps two connections of one process apart (each opens the file anew), and it is not given up
// when the process closes another descriptor of the same file (a scan of the table, a library
// that opens the file itself). A file replaced by a rename while a writer waited (a workbook
// written anew) is locked again under its new contents.
//
// A writer that keeps its file open between commits (Text, dBase) locks its own descriptor: no
// file is opened per commit, and the size the lock found tells it whether anyone wrote since.
// Such a writer may keep the lock from one commit to the next (FileLease); a writer waiting for
// the lock marks itself as waiting, so that the holder can see it and step back.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace quorvane::ado::filedb {

class FileHandle;

// How long a commit waits for the other writers of its file before it fails.
inline constexpr std::chrono::seconds kFileLockTimeout{30};
// How often a waiting writer tries again: short, so that it finds the gap between two commits
// of a busy writer.
inline constexpr std::chrono::milliseconds kFileLockRetryInterval{2};

class FileLock {
  public:
    // Waits up to timeout for the lock. Raises FileFormatError naming the file when it cannot be
    // opened for writing (with the system's reason) or stays locked beyond the timeout.
    explicit FileLock(const std::string& path,
                      std::chrono::milliseconds timeout = kFileLockTimeout);
    // Locks the file open as file (opened for writing), waiting as above. Raises
    // FileFormatError when its path names another file by then (another program replaced it):
    // rows written to the file this writer holds open would reach no reader.
    explicit FileLock(const FileHandle& file, std::chrono::milliseconds timeout = kFileLockTimeout);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // The file's size when the lock was taken.
    std::uint64_t Size() const { return size_; }
    // Whether another writer of this process or another waits for the lock.
    bool OthersWait() const;

  private:
    int fd_ = -1;
    bool ownsDescriptor_ = true;  // false: the lock is given up, the descriptor stays open
    std::uint64_t size_ = 0;
};

}  // namespace quorvane::ado::filedb
