// The lock a writer of a table file holds while it commits, so that the writers of one file
// take turns, whether they are connections of this process or other processes, and each commit
// meets the file as the one before it left it.
//
// It is an open file description lock (fcntl F_OFD_SETLK) on the whole file. Other processes
// see it, their classic fcntl and lockf locks included; unlike a classic record lock it also
// keeps two connections of one process apart (each opens the file anew), and it is not given up
// when the process closes another descriptor of the same file (a scan of the table, a library
// that opens the file itself). A file replaced by a rename while a writer waited (a workbook
// written anew) is locked again under its new contents.
#pragma once

#include <chrono>
#include <string>

namespace quorvane::ado::filedb {

// How long a commit waits for the other writers of its file before it fails.
inline constexpr std::chrono::seconds kFileLockTimeout{30};

class FileLock {
  public:
    // Waits up to timeout for the lock. Raises FileFormatError naming the file when it cannot be
    // opened for writing (with the system's reason) or stays locked beyond the timeout.
    explicit FileLock(const std::string& path,
                      std::chrono::milliseconds timeout = kFileLockTimeout);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_ = -1;
};

}  // namespace quorvane::ado::filedb
