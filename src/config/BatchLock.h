// One batch at a time per INI file: a batch holds an exclusive flock(2) on the file's lock file
// (the INI file's name and ".lock", made beside it and never replaced; the INI file itself where
// its folder takes no new file) from before it reads the sections until it ends, so overlapping
// runs (cron starting the next one while the last still copies) cannot both copy the same rows,
// also when the INI file is saved in between. The editor takes no lock: it
// only reads the file until Save, which a running batch does not need.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/Exception.h"
#include "platform/FileDescriptor.h"

namespace quorvane::config {

// Another process holds the lock: the message names the file and, where the system tells, the
// process.
class EBatchLockBusy : public Exception {
  public:
    EBatchLockBusy(const std::string& message, pid_t holder) : Exception(message), Holder(holder) {}
    pid_t Holder;  // 0 when the system does not tell
};

class BatchLock {
  public:
    // Takes the lock of the INI file at path; with wait, waits until the process that holds it
    // lets it go, otherwise raises EBatchLockBusy at once. A file that does not exist (the
    // template is about to be written) is not locked. Where the INI file itself is locked, a
    // file replaced while we waited is locked as it is now. Other failures raise Exception with
    // the system's reason.
    BatchLock(const std::string& path, bool wait);

    bool Held() const { return fd_.Get() >= 0; }

  private:
    void LockIniFile(const std::string& path, bool wait);
    // Locks the file open as fd_; raises EBatchLockBusy naming the holder when another has it.
    void Lock(const std::string& path, bool wait);

    platform::FileDescriptor fd_;
};

// The process that holds a flock on the file open as fd, from /proc/locks; 0 when none is
// listed.
pid_t FlockHolder(int fd);

}  // namespace quorvane::config
