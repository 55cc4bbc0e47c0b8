/*
 * Owns one descriptor and turns failed system calls into FileFormatError. The constructor settles
 * whether the file is writable and records its device and inode, which IsFile compares later.
 * Reads go to the descriptor; a write goes through the mapping when it lies wholly inside the
 * mapped head, otherwise through pwrite. Reads and writes name their own offset, so none depends
 * on a current file position.
 */
#include "data/ado/filedb/io/FileHandle.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/MappedCopy.h"

namespace quorvane::ado::filedb {

FileHandle::FileHandle(std::string path, Access access) : path_(std::move(path)) {
    writable_ = access != Access::Read;
    fd_ = ::open(path_.c_str(), (writable_ ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    // Only a refusal to write leads to the second try; a missing file, for one, fails at once.
    if (fd_ < 0 && access == Access::ReadWriteWhenAllowed &&
        (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // Saved before the second open, which may overwrite errno.
        writeRefusal_ = std::strerror(errno);
        writable_ = false;
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd_ < 0) {
        throw FileFormatError::CannotOpen(path_, std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode)) {
        // The reason is taken before close can change errno. The descriptor is closed here because
        // the destructor does not run when a constructor throws.
        const std::string reason = S_ISDIR(info.st_mode) ? "it is a folder" : std::strerror(errno);
        ::close(fd_);
        throw FileFormatError::CannotOpen(path_, reason);
    }
    device_ = static_cast<std::uint64_t>(info.st_dev);
    inode_ = static_cast<std::uint64_t>(info.st_ino);
}

FileHandle::~FileHandle() {
    if (head_ != nullptr) {
        ::munmap(head_, headSize_);
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void FileHandle::CheckWritable() const {
    if (!writable_) {
        throw FileFormatError::CannotWrite(
            path_, writeRefusal_.empty() ? "the file is open for reading only" : writeRefusal_);
    }
}

std::uint64_t FileHandle::Size() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        throw FileFormatError::CannotOpen(path_, std::strerror(errno));
    }
    return static_cast<std::uint64_t>(info.st_size);
}

std::size_t FileHandle::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const {
    for (;;) {
        // A short read is returned as it is, so callers that need an exact size compare the count.
        const ssize_t n = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) {
            throw FileFormatError::CannotOpen(path_, std::strerror(errno));
        }
    }
}

void FileHandle::WriteAt(std::uint64_t offset, std::string_view bytes) {
    // With 32 bytes mapped, 4 bytes at offset 4 go to the mapping; 8 bytes at offset 28 would end
    // at 36, so all of them go to pwrite.
    if (offset + bytes.size() <= headSize_) {
        if (!CopyToMapping(head_ + offset, bytes.data(), bytes.size())) {
            throw FileFormatError::CannotWrite(path_, "another program cut the file short");
        }
        return;
    }
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileFormatError::CannotWrite(path_, std::strerror(errno));
        }
        // After 4 of 10 bytes are written, the next round writes the other 6 at offset + 4.
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
}

void FileHandle::MapHead(std::size_t size) {
    // The first mapping stays: a later call does nothing, even with a larger size.
    if (head_ != nullptr || !writable_) {
        return;
    }
    void* head = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (head != MAP_FAILED) {
        head_ = static_cast<char*>(head);
        headSize_ = size;
    }
}

void FileHandle::Truncate(std::uint64_t size) {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
        throw FileFormatError::CannotWrite(path_, std::strerror(errno));
    }
}

void FileHandle::Sync() {
    if (::fsync(fd_) != 0) {
        throw FileFormatError::CannotWrite(path_, std::strerror(errno));
    }
}

}  // namespace quorvane::ado::filedb
