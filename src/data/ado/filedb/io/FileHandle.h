// An owned POSIX file descriptor with the few operations the table files need: read at an
// offset, append with one write(), truncate and fsync, and an optional mapping of the file's
// first bytes that writes to them go through. Errors raise FileFormatError naming the file with
// the system's own reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::ado::filedb {

class FileHandle {
  public:
    // ReadWriteWhenAllowed: for reading and writing, or for reading only when the system does not
    // let the file be written (a read-only file or file system), so that it can still be read.
    enum class Access { Read, ReadWrite, ReadWriteWhenAllowed };

    FileHandle(std::string path, Access access);
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    const std::string& Path() const { return path_; }
    bool Writable() const { return writable_; }
    // Raises FileFormatError::CannotWrite with the system's reason when the file was opened
    // for reading only.
    void CheckWritable() const;
    std::uint64_t Size() const;
    // Reads up to size bytes at offset; returns how many were read (0 at the end).
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const;
    // Writes all of bytes at offset (retrying short writes).
    void WriteAt(std::uint64_t offset, std::string_view bytes);
    // Keeps the file's first size bytes mapped, so that a write within them is a store into the
    // file's page rather than a system call (the dBase record count, written at every commit).
    // Where the system cannot map the file, such writes stay writes.
    void MapHead(std::size_t size);
    void Truncate(std::uint64_t size);
    void Sync();

    // The descriptor, for a lock on the open file (FileLock).
    int Descriptor() const { return fd_; }
    // Whether a stat() of some path describes the file open here.
    bool IsFile(std::uint64_t device, std::uint64_t inode) const {
        return device == device_ && inode == inode_;
    }

  private:
    std::string path_;
    int fd_ = -1;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    bool writable_ = false;
    char* head_ = nullptr;  // the mapped first bytes, or null
    std::size_t headSize_ = 0;
    std::string writeRefusal_;  // why the file is open for reading only
};

}  // namespace quorvane::ado::filedb
