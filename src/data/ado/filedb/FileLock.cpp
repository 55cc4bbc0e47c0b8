#include "data/ado/filedb/FileLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "data/ado/filedb/FileFormatError.h"
#include "data/ado/filedb/FileHandle.h"

namespace quorvane::ado::filedb {
namespace {

// How often a waiting writer tries again: short, so that it finds the gap between two commits
// of a busy writer.
constexpr std::chrono::milliseconds kRetryInterval{2};

// Takes the lock on the whole file; false while another writer holds it.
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

// Takes the lock on fd, trying again until the deadline.
void Lock(int fd, const std::string& path, std::chrono::steady_clock::time_point deadline,
          std::chrono::milliseconds timeout) {
    while (!TryLock(fd, path)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            throw FileFormatError::Locked(path, timeout);
        }
        std::this_thread::sleep_for(kRetryInterval);
    }
}

// Gives the lock up and keeps the descriptor open.
void Unlock(int fd) noexcept {
    struct flock whole {};
    whole.l_type = F_UNLCK;
    whole.l_whence = SEEK_SET;
    while (::fcntl(fd, F_OFD_SETLK, &whole) != 0 && errno == EINTR) {
    }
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

FileLock::~FileLock() {
    if (ownsDescriptor_) {
        // Closing the descriptor gives the lock up.
        ::close(fd_);
    } else {
        Unlock(fd_);
    }
}

}  // namespace quorvane::ado::filedb
