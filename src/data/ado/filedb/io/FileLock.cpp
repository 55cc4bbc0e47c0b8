#include "data/ado/filedb/io/FileLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/FileHandle.h"

namespace quorvane::ado::filedb {
namespace {

// The lock covers the bytes up to kWaitingMark, far beyond any table file's end; the byte at
// kWaitingMark is where waiting writers mark themselves with a shared lock, which the writer
// holding the lock can see without disturbing it.
constexpr off_t kWaitingMark = off_t{1} << 62;

struct flock Range(short type, off_t start, off_t length) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = length;
    return range;
}

// Sets a lock without waiting; false while another writer's lock stands in the way.
bool TrySet(int fd, struct flock range, const std::string& path) {
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &range) == 0) {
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

void Clear(int fd, struct flock range) noexcept {
    range.l_type = F_UNLCK;
    while (::fcntl(fd, F_OFD_SETLK, &range) != 0 && errno == EINTR) {
    }
}

// Takes the lock on fd, trying again until the deadline. While it waits it is marked as
// waiting (unless another program's lock covers the mark too).
void Lock(int fd, const std::string& path, std::chrono::steady_clock::time_point deadline,
          std::chrono::milliseconds timeout) {
    const struct flock file = Range(F_WRLCK, 0, kWaitingMark);
    if (TrySet(fd, file, path)) {
        return;
    }
    const struct flock mark = Range(F_RDLCK, kWaitingMark, 1);
    const bool marked = TrySet(fd, mark, path);
    try {
        while (!TrySet(fd, file, path)) {
            if (std::chrono::steady_clock::now() >= deadline) {
                throw FileFormatError::Locked(path, timeout);
            }
            std::this_thread::sleep_for(kFileLockRetryInterval);
        }
    } catch (...) {
        if (marked) {
            Clear(fd, mark);
        }
        throw;
    }
    if (marked) {
        Clear(fd, mark);
    }
}

// Gives the lock up and keeps the descriptor open.
void Unlock(int fd) noexcept {
    Clear(fd, Range(F_UNLCK, 0, kWaitingMark));
}

struct stat StatOf(const std::string& path) {
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) {
        throw FileFormatError::CannotWrite(path, std::strerror(errno));
    }
    return named;
}

// Whether path still names the file open as fd (a rename may have put another in its place).
bool StillNamed(int fd, const struct stat& named, const std::string& path) {
    struct stat locked {};
    if (::fstat(fd, &locked) != 0) {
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
            Lock(fd_, path, deadline, timeout);
            const struct stat named = StatOf(path);
            if (StillNamed(fd_, named, path)) {
                size_ = static_cast<std::uint64_t>(named.st_size);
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

FileLock::FileLock(const FileHandle& file, std::chrono::milliseconds timeout)
    : fd_(file.Descriptor()), ownsDescriptor_(false) {
    const std::string& path = file.Path();
    Lock(fd_, path, std::chrono::steady_clock::now() + timeout, timeout);
    try {
        const struct stat named = StatOf(path);
        if (!file.IsFile(static_cast<std::uint64_t>(named.st_dev),
                         static_cast<std::uint64_t>(named.st_ino))) {
            throw FileFormatError::CannotWrite(
                path, "another program replaced the file after it was opened");
        }
        size_ = static_cast<std::uint64_t>(named.st_size);
    } catch (...) {
        Unlock(fd_);
        throw;
    }
}

bool FileLock::OthersWait() const {
    struct flock mark = Range(F_WRLCK, kWaitingMark, 1);
    return ::fcntl(fd_, F_OFD_GETLK, &mark) == 0 && mark.l_type != F_UNLCK;
}

FileLock::~FileLock() {
    if (ownsDescriptor_) {
        // Closing the descriptor gives the lock up.
        ::close(fd_);
    } else {
        Unlock(fd_);
    }
}

}  // namespace quorvane::ado::filedb
