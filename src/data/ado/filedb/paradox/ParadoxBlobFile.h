// The .mb file beside a Paradox table, which keeps the memo and BLOB values longer than the
// part of them (the leader) the .db record holds. The file is made of 4096-byte blocks; block 0
// is the header. A value lives either alone in a single-blob block (a 9-byte header with its
// length, then the bytes, possibly over several blocks) or in a sub-allocated block, whose
// table of 64 five-byte entries places up to 64 small values in 16-byte units of the block.
// The file is opened when the first value needs it and read with pread of the needed block:
// memory stays constant whatever the file's size, and no length is trusted beyond the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/FileHandle.h"

namespace quorvane::ado::filedb {

// The 10 bytes at the end of a memo or BLOB field in a .db record.
struct ParadoxBlobPointer {
    static constexpr std::size_t kSize = 10;

    std::uint32_t Offset = 0;  // the block's file offset; its low byte the entry index
    std::uint32_t Length = 0;  // the value's length in bytes
    std::uint16_t Modifier = 0;

    static ParadoxBlobPointer Parse(const unsigned char* bytes);
};

class ParadoxBlobFile {
  public:
    static constexpr std::size_t kBlockSize = 4096;
    static constexpr std::size_t kEntries = 64;

    // tablePath: the .db file; the .mb file is the one of the same name beside it.
    explicit ParadoxBlobFile(const std::string& tablePath);

    const std::string& Path() const { return path_; }
    // The stored bytes of the value the pointer names. row and column place errors.
    std::string Read(const ParadoxBlobPointer& pointer, std::int64_t row,
                     const std::string& column);

  private:
    FileFormatError Damaged(std::int64_t row, const std::string& column,
                            const std::string& reason) const;
    const FileHandle& Open(std::int64_t row, const std::string& column);
    std::string ReadSingle(const FileHandle& file, std::uint64_t block,
                           const ParadoxBlobPointer& pointer, std::int64_t row,
                           const std::string& column) const;
    std::string ReadSubAllocated(const FileHandle& file, std::uint64_t block,
                                 const ParadoxBlobPointer& pointer, std::int64_t row,
                                 const std::string& column) const;

    std::string tablePath_;
    std::string path_;
    std::optional<FileHandle> file_;
    std::uint64_t size_ = 0;
};

}  // namespace quorvane::ado::filedb
