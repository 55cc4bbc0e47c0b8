/*
 * Fetches one memo by block number, choosing between the two layouts by the first bytes of the
 * block itself and not by a version. The constructor settles the block size that turns a number
 * into a file position.
 */
#include "data/ado/filedb/dbase/DbtMemoFile.h"

#include <cstring>

#include "data/ado/filedb/io/FileFormatError.h"

namespace quorvane::ado::filedb {

DbtMemoFile::DbtMemoFile(const std::string& path) : file_(path, FileHandle::Access::Read) {
    unsigned char head[22] = {};
    if (file_.ReadAt(0, reinterpret_cast<char*>(head), sizeof head) == sizeof head) {
        const std::uint32_t size = head[20] | (head[21] << 8);
        // A size below 64, or a file too short to hold one, leaves the default of 512.
        if (size >= 64) {
            blockSize_ = size;
        }
    }
}

std::string DbtMemoFile::Read(std::uint64_t block) const {
    const std::uint64_t start = block * blockSize_;
    // Block 0 is the file's own header, so no memo can start there.
    if (block == 0 || start >= file_.Size()) {
        throw FileFormatError::Corrupt(file_.Path(),
                                       "memo block " + std::to_string(block) + " is past the end");
    }
    unsigned char lead[8] = {};
    const std::size_t got = file_.ReadAt(start, reinterpret_cast<char*>(lead), sizeof lead);
    if (got == sizeof lead && lead[0] == 0xFF && lead[1] == 0xFF && lead[2] == 0x08 &&
        lead[3] == 0x00) {
        const std::uint32_t length =
            lead[4] | (lead[5] << 8) | (lead[6] << 16) | (std::uint32_t{lead[7]} << 24);
        // The stored length includes the 8 lead bytes: 108 means 100 bytes of text. A length under
        // 8 gives an empty memo instead of wrapping around.
        const std::size_t bytes = std::min<std::size_t>(length > 8 ? length - 8 : 0, kMaxMemoBytes);
        std::string text(bytes, '\0');
        // A memo cut off by the end of the file is returned as far as it goes.
        text.resize(file_.ReadAt(start + 8, text.data(), text.size()));
        return text;
    }
    std::string text;
    char chunk[512];
    // The limit is tested before each chunk, so the text can pass it by part of one chunk. The end
    // of the file also ends a memo that has no mark.
    for (std::uint64_t at = start; text.size() < kMaxMemoBytes;) {
        const std::size_t n = file_.ReadAt(at, chunk, sizeof chunk);
        if (n == 0) {
            break;
        }
        const void* mark = std::memchr(chunk, 0x1A, n);
        if (mark != nullptr) {
            text.append(chunk, static_cast<std::size_t>(static_cast<const char*>(mark) - chunk));
            break;
        }
        text.append(chunk, n);
        at += n;
    }
    return text;
}

}  // namespace quorvane::ado::filedb
