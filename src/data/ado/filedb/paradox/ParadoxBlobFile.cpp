/*
 * Fetches one long value from the .mb file by the pointer its record holds. Read opens the file on
 * first use, splits the pointer into block and entry, and lets the block's type byte choose
 * between ReadSingle and ReadSubAllocated. Both compare the length stored in the file with the
 * pointer's, and check it against the file's size or the bytes read before returning anything.
 * Open must run first, since it sets the size the later checks use; failures are reported with the
 * row and column the caller passes in.
 */
#include "data/ado/filedb/paradox/ParadoxBlobFile.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/LittleEndian.h"

namespace quorvane::ado::filedb {
namespace {

constexpr unsigned char kHeaderBlock = 0;
constexpr unsigned char kSingleBlock = 2;
constexpr unsigned char kSubAllocatedBlock = 3;
constexpr std::size_t kSingleHeaderSize = 9;  // type, block count, length, modifier
constexpr std::size_t kTableStart = 12;       // the sub-allocated block's header
constexpr std::size_t kEntrySize = 5;         // data offset, length, modifier, remainder
// 12 + 64 * 5 = 332, so the first unit that can hold data is number 21, at byte 336.
constexpr std::size_t kTableEnd = kTableStart + ParadoxBlobFile::kEntries * kEntrySize;
constexpr std::size_t kUnit = 16;
constexpr std::uint32_t kSingleIndex = 0xFF;

bool Exists(const std::filesystem::path& path) {
    // With an error code the call does not throw for a failed lookup; the path then counts as
    // absent.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::string At(std::uint64_t offset) {
    return "the block at offset " + std::to_string(offset);
}

}  // namespace

ParadoxBlobPointer ParadoxBlobPointer::Parse(const unsigned char* bytes) {
    return {GetU32(bytes), GetU32(bytes + 4), static_cast<std::uint16_t>(GetU16(bytes + 8))};
}

// Only works out the path; the .mb file need not exist until a value is read from it.
ParadoxBlobFile::ParadoxBlobFile(const std::string& tablePath) : tablePath_(tablePath) {
    path_ = std::filesystem::path(tablePath).replace_extension(".mb").string();
}

const FileHandle& ParadoxBlobFile::Open(std::int64_t row, const std::string& column) {
    if (file_) {
        return *file_;
    }
    // Paradox comes from case-blind file systems: NOTES.DB may have NOTES.MB beside it.
    std::filesystem::path upper(tablePath_);
    upper.replace_extension(".MB");
    if (!Exists(path_) && Exists(upper)) {
        // Kept in path_, so that Path() and later errors name the file actually used.
        path_ = upper.string();
    }
    if (!Exists(path_)) {
        throw FileFormatError::MissingMemo(tablePath_, row, column, path_);
    }
    FileHandle& file = file_.emplace(path_, FileHandle::Access::Read);
    size_ = file.Size();
    unsigned char type = 0xFF;
    if (size_ < kBlockSize || file.ReadAt(0, reinterpret_cast<char*>(&type), 1) != 1) {
        // Dropped before throwing, or the next call would take the early return above and use a
        // file that failed its check.
        file_.reset();
        throw Damaged(row, column, "the file is shorter than its header block");
    }
    if (type != kHeaderBlock) {
        file_.reset();
        throw Damaged(row, column, "the file does not start with a .mb header block");
    }
    return file;
}

FileFormatError ParadoxBlobFile::Damaged(std::int64_t row, const std::string& column,
                                         const std::string& reason) const {
    return FileFormatError::CorruptValue(path_, row, column, reason);
}

std::string ParadoxBlobFile::Read(const ParadoxBlobPointer& pointer, std::int64_t row,
                                  const std::string& column) {
    const FileHandle& file = Open(row, column);
    // The low byte is the entry index, the rest the block: offset 0x1003 means entry 3 of the
    // block at 4096.
    const std::uint64_t block = pointer.Offset & ~std::uint32_t{0xFF};
    const auto bad = [&](const std::string& reason) { return Damaged(row, column, reason); };
    if (block == 0) {
        throw bad("the value's pointer names the header block");
    }
    // Clearing the low byte leaves multiples of 256, but blocks start at multiples of 4096, so
    // 0x1100 is refused.
    if (block % kBlockSize != 0) {
        throw bad("the value's pointer (offset " + std::to_string(block) +
                  ") is not at the start of a block");
    }
    if (block >= size_) {
        throw bad("the value's pointer (offset " + std::to_string(block) +
                  ") is past the end of the file (" + std::to_string(size_) + " bytes)");
    }
    unsigned char type = 0;
    if (file.ReadAt(block, reinterpret_cast<char*>(&type), 1) != 1) {
        throw bad(At(block) + " cannot be read");
    }
    switch (type) {
        case kSingleBlock:
            return ReadSingle(file, block, pointer, row, column);
        case kSubAllocatedBlock:
            return ReadSubAllocated(file, block, pointer, row, column);
        default:
            throw bad(At(block) + " is of type " + std::to_string(type) +
                      ", not a block of values");
    }
}

// Reads the 9-byte header, then the value that follows it directly. The value may run on over the
// following blocks, so the limit is the end of the file, not of the block.
std::string ParadoxBlobFile::ReadSingle(const FileHandle& file, std::uint64_t block,
                                        const ParadoxBlobPointer& pointer, std::int64_t row,
                                        const std::string& column) const {
    const auto bad = [&](const std::string& reason) { return Damaged(row, column, reason); };
    const std::uint32_t index = pointer.Offset & 0xFF;
    // A block with one value has no entry table; its pointers carry 0xFF instead of an index.
    if (index != kSingleIndex) {
        throw bad(At(block) + " holds a single value, but the pointer names its entry " +
                  std::to_string(index));
    }
    std::array<unsigned char, kSingleHeaderSize> head{};
    if (file.ReadAt(block, reinterpret_cast<char*>(head.data()), head.size()) != head.size()) {
        throw bad(At(block) + " is cut short by the end of the file");
    }
    const std::uint32_t length = GetU32(head.data() + 3);
    if (length != pointer.Length) {
        throw bad(At(block) + " holds " + std::to_string(length) + " bytes, the pointer says " +
                  std::to_string(pointer.Length));
    }
    // Checked before allocating: a damaged length may say 4 GB.
    const std::uint64_t start = block + kSingleHeaderSize;
    // Subtracting the smaller of the two keeps the unsigned result from wrapping below zero. With
    // a file of 8192 bytes and a block at 4096, the value starts at 4105 and may have at most 4087
    // bytes.
    if (length > size_ - std::min(size_, start)) {
        throw bad("the value of " + std::to_string(length) + " bytes in " + At(block) +
                  " runs past the end of the file");
    }
    std::string bytes(length, '\0');
    if (file.ReadAt(start, bytes.data(), bytes.size()) != bytes.size()) {
        throw bad("the value in " + At(block) + " cannot be read whole");
    }
    return bytes;
}

// Reads the whole block at once, as the entry table and the value it points to both lie within it.
std::string ParadoxBlobFile::ReadSubAllocated(const FileHandle& file, std::uint64_t block,
                                              const ParadoxBlobPointer& pointer, std::int64_t row,
                                              const std::string& column) const {
    const auto bad = [&](const std::string& reason) { return Damaged(row, column, reason); };
    const std::uint32_t index = pointer.Offset & 0xFF;
    if (index >= kEntries) {
        throw bad("entry " + std::to_string(index) + " is outside the " + std::to_string(kEntries) +
                  " entries of " + At(block));
    }
    std::array<char, kBlockSize> buffer{};
    const std::size_t got = file.ReadAt(block, buffer.data(), buffer.size());
    // The last block of a file may be shorter than 4096 bytes, so a short read is an error only if
    // it cuts the table, or further down the value itself.
    if (got < kTableEnd) {
        throw bad(At(block) + " is cut short by the end of the file");
    }
    const auto* entry =
        reinterpret_cast<const unsigned char*>(buffer.data()) + kTableStart + index * kEntrySize;
    const std::size_t start = entry[0] * kUnit;
    const std::size_t units = entry[1];
    const std::size_t remainder = entry[4];
    const std::string name = "entry " + std::to_string(index) + " of " + At(block);
    if (start == 0 || units == 0) {
        throw bad(name + " is empty");
    }
    // The remainder counts the bytes used in the last unit, from 1 to 16; a full last unit is 16,
    // not 0.
    if (remainder == 0 || remainder > kUnit) {
        throw bad(name + " has an invalid length remainder " + std::to_string(remainder));
    }
    // 3 units with remainder 5 give 2 * 16 + 5 = 37 bytes.
    const std::size_t length = (units - 1) * kUnit + remainder;
    if (length != pointer.Length) {
        throw bad(name + " holds " + std::to_string(length) + " bytes, the pointer says " +
                  std::to_string(pointer.Length));
    }
    // A start inside the entry table would return table bytes as data; an end past 4096 would read
    // beyond the buffer.
    if (start < kTableEnd || start + length > kBlockSize) {
        throw bad(name + " lies outside the block's data area");
    }
    if (start + length > got) {
        throw bad(name + " is cut short by the end of the file");
    }
    // Built from pointer and length, so zero bytes within the value are kept.
    return {buffer.data() + start, length};
}

}  // namespace quorvane::ado::filedb
