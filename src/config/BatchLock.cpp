#include "config/BatchLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace quorvane::config {
namespace {

std::string Reason(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Whether path still names the file open as fd (a save renames a new file over the old one).
bool StillNamed(int fd, const std::string& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

pid_t FlockHolder(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return 0;
    }
    char device[64];
    std::snprintf(device, sizeof device, "%02x:%02x:%lu", major(info.st_dev), minor(info.st_dev),
                  static_cast<unsigned long>(info.st_ino));
    // Lines such as "1: FLOCK  ADVISORY  WRITE 4711 08:01:1234 0 EOF".
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, where;
        long pid = 0;
        if (fields >> number >> kind >> mode >> access >> pid >> where && kind == "FLOCK" &&
            where == device && pid > 0) {
            return static_cast<pid_t>(pid);
        }
    }
    return 0;
}

BatchLock::BatchLock(const std::string& path, bool wait) {
    struct stat ini {};
    if (::stat(path.c_str(), &ini) != 0) {
        if (errno == ENOENT) {
            return;
        }
        throw Exception(Reason("cannot open the INI file", path));
    }
    // The lock file beside the INI file is never replaced, so a save of the INI file (which
    // renames a new file over it) cannot let a second batch take a lock of its own. A folder
    // where it cannot be made (read-only) has the INI file itself locked.
    const std::string lockPath = path + ".lock";
    fd_.Reset(::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd_.Get() < 0) {
        if (errno != EACCES && errno != EROFS && errno != EPERM) {
            throw Exception(Reason("cannot open the lock file", lockPath));
        }
        LockIniFile(path, wait);
        return;
    }
    Lock(path, wait);
}

void BatchLock::LockIniFile(const std::string& path, bool wait) {
    for (;;) {
        fd_.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (fd_.Get() < 0) {
            if (errno == ENOENT) {
                return;
            }
            throw Exception(Reason("cannot open the INI file", path));
        }
        Lock(path, wait);
        if (StillNamed(fd_.Get(), path)) {
            return;
        }
    }
}

void BatchLock::Lock(const std::string& path, bool wait) {
    int locked = 0;
    do {
        locked = ::flock(fd_.Get(), LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        return;
    }
    if (errno != EWOULDBLOCK) {
        throw Exception(Reason("cannot lock the INI file", path));
    }
    const pid_t holder = FlockHolder(fd_.Get());
    throw EBatchLockBusy(
        "another batch runs the INI file " + path +
            (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string()) +
            "; --wait waits for it to end",
        holder);
}

}  // namespace quorvane::config
