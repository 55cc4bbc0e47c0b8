/*
 * Reads memos by block number from a file opened for reading only. The constructor takes the block
 * size from the header once; each Read then turns its block number into a byte offset, decodes the
 * eight bytes in front of the memo and returns what follows them.
 */
#include "data/ado/filedb/dbase/FptMemoFile.h"

#include "data/ado/filedb/io/FileFormatError.h"

namespace quorvane::ado::filedb {
namespace {

// The header takes the first 512 bytes; no memo starts inside it.
constexpr std::uint64_t kHeaderSize = 512;

std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

}  // namespace

FptMemoFile::FptMemoFile(const std::string& path) : file_(path, FileHandle::Access::Read) {
    // A file too short for its header holds no memo: reading one fails then, naming the block.
    unsigned char head[8] = {};
    if (file_.ReadAt(0, reinterpret_cast<char*>(head), sizeof head) == sizeof head) {
        // Bytes 0x02 0x00 give 512. A stored 0 keeps the default of 64.
        const std::uint32_t size = (std::uint32_t{head[6]} << 8) | head[7];
        if (size != 0) {
            blockSize_ = size;
        }
    }
}

std::string FptMemoFile::Read(std::uint64_t block) const {
    const std::uint64_t start = block * blockSize_;
    unsigned char lead[8] = {};
    // With 64-byte blocks, block 7 starts at 448 and is refused; block 8 starts at 512.
    if (start < kHeaderSize ||
        file_.ReadAt(start, reinterpret_cast<char*>(lead), sizeof lead) != sizeof lead) {
        throw FileFormatError::Corrupt(file_.Path(),
                                       "memo block " + std::to_string(block) + " is past the end");
    }
    const std::uint32_t length = BigEndian32(lead + 4);
    // Checked before the string is allocated, so a damaged length cannot ask for gigabytes.
    if (length > kMaxMemoBytes || start + sizeof lead + length > file_.Size()) {
        throw FileFormatError::Corrupt(file_.Path(), "the memo at block " + std::to_string(block) +
                                                         " runs past the end of the file");
    }
    std::string bytes(length, '\0');
    bytes.resize(file_.ReadAt(start + sizeof lead, bytes.data(), bytes.size()));
    return bytes;
}

}  // namespace quorvane::ado::filedb
