#include "data/ado/filedb/FileLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "data/ado/filedb/FileFormatError.h"

namespace quorvane::ado::filedb {
namespace {

// How often a waiting writer tries again: short, so that it finds the gap between two commits
// of a busy writer.
constexpr std::chrono::milliseconds kRetryInterval{2};

// True when the lock was taken; false while another writer holds it.
bool TryLock(int fd, const std::string& path) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) {
            return true;
        }
        if (errno == EAGAIN || errno == EACCES) {
            return false;
        }
        if (errno != EINTR) {
            throw FileFormatError::CannotWrite(path, std::strerror(errno));
        }
    }
}

// Whether path still names the file open as fd (a rename may have put another in its place).
bool StillNamed(int fd, const std::string& path) {
    struct stat locked {};
    struct stat named {};
    if (::fstat(fd, &locked) != 0 || ::stat(path.c_str(), &named) != 0) {
        throw FileFormatError::CannotWrite(path, std::strerror(errno));
    }
    return locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

}  // namespace

FileLock::FileLock(const std::string& path, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd_ < 0) {
            throw FileFormatError::CannotWrite(path, std::strerror(errno));
        }
        try {
            while (!TryLock(fd_, path)) {
                if (std::chrono::steady_clock::now() >= deadline) {
                    throw FileFormatError::Locked(path, timeout);
                }
                std::this_thread::sleep_for(kRetryInterval);
            }
            if (StillNamed(fd_, path)) {
                return;
            }
        } catch (...) {
            ::close(fd_);
            throw;
        }
        // The file was replaced while this writer waited: its successor is the one to lock.
        ::close(fd_);
    }
}

FileLock::~FileLock() {
    // Closing the descriptor gives the lock up.
    ::close(fd_);
}

}  // namespace quorvane::ado::filedb
