#include "data/ado/filedb/paradox/PxDocument.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/FileHandle.h"
#include "data/ado/filedb/io/LittleEndian.h"

namespace quorvane::ado::filedb {

namespace {

// The data blocks are a chain from the header's first block, each block's head naming the next
// one and how many records it holds. pxlib follows the chain and counts without bounds, so a
// chain that leaves the file, comes back on itself or claims more records than its block holds
// would make it loop for a very long time: such a chain is refused here.
void CheckBlockChain(const FileHandle& file, const unsigned char* header, std::uint64_t blocks) {
    const std::uint32_t recordSize = GetU16(header);
    const std::uint32_t headerSize = GetU16(header + 2);
    const std::uint32_t blockSize = header[5] * 1024u;
    const std::uint32_t perBlock = (blockSize - 6) / recordSize;
    std::uint64_t visited = 0;
    for (std::uint32_t block = GetU16(header + 0x0E); block != 0;) {
        if (block > blocks || ++visited > blocks) {
            throw FileFormatError::Corrupt(file.Path(), "the chain of data blocks is broken");
        }
        unsigned char head[6] = {};
        if (file.ReadAt(headerSize + std::uint64_t{block - 1} * blockSize,
                        reinterpret_cast<char*>(head), sizeof head) < sizeof head) {
            throw FileFormatError::Corrupt(file.Path(), "the chain of data blocks is broken");
        }
        // The size of the records after the first: negative in an empty block.
        const auto moreBytes = static_cast<std::int16_t>(GetU16(head + 4));
        if (moreBytes >= 0 && static_cast<std::uint32_t>(moreBytes) / recordSize + 1 > perBlock) {
            throw FileFormatError::Corrupt(file.Path(), "data block " + std::to_string(block) +
                                                            " claims more records than it holds");
        }
        block = GetU16(head);
    }
}

// pxlib trusts the header, reads past the end of a damaged file and crashes on encrypted
// ones: the header is checked before pxlib sees it.
void CheckHeader(const std::string& path) {
    FileHandle file(path, FileHandle::Access::Read);
    const std::uint64_t size = file.Size();
    unsigned char header[0x78] = {};
    if (size < 0x58 || file.ReadAt(0, reinterpret_cast<char*>(header), sizeof header) < 0x58) {
        throw FileFormatError::Corrupt(path, "the file is shorter than a Paradox header");
    }
    const std::uint32_t recordSize = GetU16(header);
    const std::uint32_t headerSize = GetU16(header + 2);
    const std::uint32_t blockSize = header[5] * 1024u;
    const std::uint32_t fileBlocks = GetU16(header + 0x0C);
    const std::uint32_t lastBlock = GetU16(header + 0x10);
    const std::uint32_t fields = GetU16(header + 0x21);
    const std::uint64_t records = GetU32(header + 6);
    const bool validBlock = header[5] == 1 || header[5] == 2 || header[5] == 3 || header[5] == 4 ||
                            header[5] == 8 || header[5] == 16 || header[5] == 32;
    const unsigned version = header[0x39];
    const bool newHeader = version >= 5;
    if (headerSize < 0x58 || headerSize > size || !validBlock || recordSize == 0 ||
        recordSize + 6 > blockSize || fields == 0 ||
        (newHeader ? 0x78u : 0x58u) + fields * 2u > headerSize) {
        throw FileFormatError::Corrupt(path, "the header's sizes are invalid");
    }
    // Versions 3 to 12 are Paradox 3.0 to 7; pxlib reads any other as an old header without
    // the fields of version 4 and later, so it is refused.
    if (version < 3 || version > 12) {
        throw FileFormatError::Corrupt(path,
                                       "unknown Paradox file version " + std::to_string(version));
    }
    // The encryption key is at 0x25; Paradox 4 and later put a fixed pattern there and the key
    // at 0x5C. pxlib decrypts every block with a key that is not 0, so any such table is refused.
    std::uint32_t key = GetU32(header + 0x25);
    if (key == 0xFF00FF00u && newHeader) {
        key = GetU32(header + 0x5C);
    }
    if (key != 0) {
        throw FileFormatError::CannotOpen(path, "the table is password-protected");
    }
    const std::uint64_t blocks = (size - headerSize) / blockSize;
    if (fileBlocks > blocks || lastBlock > blocks ||
        records > blocks * ((blockSize - 6) / recordSize)) {
        throw FileFormatError::Corrupt(path, "the file is shorter than its header says");
    }
    CheckBlockChain(file, header, blocks);
}

}  // namespace

PxDocument::PxDocument(const std::string& path, bool writable) : path_(path) {
    CheckHeader(path);
    file_ = std::fopen(path.c_str(), writable ? "r+be" : "rbe");
    if (file_ == nullptr) {
        throw FileFormatError::CannotOpen(path, std::strerror(errno));
    }
    doc_ = PX_new3(&PxDocument::OnError, nullptr, nullptr, nullptr, this);
    if (doc_ == nullptr) {
        std::fclose(file_);
        throw FileFormatError::CannotOpen(path, "pxlib cannot start");
    }
    // pxlib prints its warnings to stderr; what matters comes back through OnError.
    PX_set_parameter(doc_, "warning", "false");
    if (PX_open_fp(doc_, file_) < 0 || doc_->px_head == nullptr) {
        const std::string reason = LastError("the header cannot be read");
        PX_delete(doc_);
        std::fclose(file_);
        throw FileFormatError::CannotOpen(path, "not a readable Paradox table: " + reason);
    }
    open_ = true;
}

PxDocument::~PxDocument() {
    if (open_) {
        PX_close(doc_);
    }
    PX_delete(doc_);
    std::fclose(file_);
}

std::string PxDocument::LastError(const std::string& fallback) const {
    return lastError_.empty() ? fallback : lastError_;
}

void PxDocument::OnError(pxdoc_t*, int, const char* message, void* data) {
    if (data != nullptr && message != nullptr) {
        static_cast<PxDocument*>(data)->lastError_ = message;
    }
}

}  // namespace quorvane::ado::filedb
