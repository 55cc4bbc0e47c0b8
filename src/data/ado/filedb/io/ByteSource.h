// Where a streaming reader gets its bytes from: a range of a file (read with pread in chunks)
// or a block of memory (tests and fuzzing).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "data/ado/filedb/io/FileHandle.h"

namespace quorvane::ado::filedb {

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Reads up to size bytes; 0 at the end.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

// The bytes of an open file from offset up to limit (the committed length of the file).
class FileByteSource : public ByteSource {
  public:
    FileByteSource(const FileHandle& file, std::uint64_t offset, std::uint64_t limit)
        : file_(file), offset_(offset), limit_(limit) {}
    std::size_t Read(char* buffer, std::size_t size) override {
        if (offset_ >= limit_) {
            return 0;
        }
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(size, limit_ - offset_));
        const std::size_t n = file_.ReadAt(offset_, buffer, wanted);
        offset_ += n;
        return n;
    }

  private:
    const FileHandle& file_;
    std::uint64_t offset_;
    std::uint64_t limit_;
};

// Bytes the caller keeps alive for the life of the source.
class MemoryByteSource : public ByteSource {
  public:
    explicit MemoryByteSource(std::string_view bytes) : bytes_(bytes) {}
    std::size_t Read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min(size, bytes_.size());
        bytes_.copy(buffer, n);
        bytes_.remove_prefix(n);
        return n;
    }

  private:
    std::string_view bytes_;
};

}  // namespace quorvane::ado::filedb
