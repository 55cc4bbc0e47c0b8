/*
 * Converts text between UTF-16 and the UTF-8 the rest of the program works with, and maps byte
 * orders to and from code page names and byte-order marks. On the reading side, Read hands out
 * bytes from decoded_ and calls Decode to refill it once it is used up. Decode carries the bytes
 * of an incomplete character over in raw_ to the next chunk, so chunk borders may fall anywhere in
 * the text.
 */
#include "data/ado/filedb/text/Utf16Text.h"

#include <algorithm>
#include <cstring>

#include "data/Errors.h"
#include "data/ado/filedb/io/FileFormatError.h"
#include "platform/Utf8.h"

namespace quorvane::ado::filedb {
namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// Bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian. The caller keeps index
// below bytes.size() / 2, as nothing is checked here.
char16_t UnitAt(std::string_view bytes, std::size_t index, Utf16Order order) {
    const auto first = static_cast<unsigned char>(bytes[index * 2]);
    const auto second = static_cast<unsigned char>(bytes[index * 2 + 1]);
    return order == Utf16Order::LittleEndian ? static_cast<char16_t>(first | (second << 8))
                                             : static_cast<char16_t>((first << 8) | second);
}

}  // namespace

std::optional<Utf16Order> Utf16OrderOf(const std::string& codePage) {
    if (codePage == "UTF-16LE") {
        return Utf16Order::LittleEndian;
    }
    if (codePage == "UTF-16BE") {
        return Utf16Order::BigEndian;
    }
    return std::nullopt;
}

std::optional<Utf16Order> Utf16OrderOfMark(std::string_view start) {
    if (start.starts_with(kLittleEndianMark)) {
        return Utf16Order::LittleEndian;
    }
    if (start.starts_with(kBigEndianMark)) {
        return Utf16Order::BigEndian;
    }
    return std::nullopt;
}

std::string Utf16CodePage(Utf16Order order) {
    return order == Utf16Order::LittleEndian ? "UTF-16LE" : "UTF-16BE";
}

std::string_view Utf16Mark(Utf16Order order) {
    return order == Utf16Order::LittleEndian ? kLittleEndianMark : kBigEndianMark;
}

// Writes no byte-order mark; Utf16Mark supplies that separately. U+20AC becomes AC 20 in
// little-endian order and 20 AC in big-endian.
std::string EncodeUtf16(std::string_view utf8, Utf16Order order) {
    const std::u16string units = platform::Utf8ToUtf16(utf8);
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        const auto low = static_cast<char>(unit & 0xFF);
        const auto high = static_cast<char>(unit >> 8);
        bytes += order == Utf16Order::LittleEndian ? low : high;
        bytes += order == Utf16Order::LittleEndian ? high : low;
    }
    return bytes;
}

Utf16ByteSource::Utf16ByteSource(std::unique_ptr<ByteSource> source, Utf16Order order,
                                 std::string fileName)
    : source_(std::move(source)), order_(order), fileName_(std::move(fileName)) {}

// Overwrites decoded_, so it may run only when all of that has been handed out. False means the
// source ended with nothing left over.
bool Utf16ByteSource::Decode() {
    const std::size_t held = raw_.size();
    raw_.resize(held + kChunkBytes);
    const std::size_t read = source_->Read(raw_.data() + held, kChunkBytes);
    raw_.resize(held + read);
    if (read == 0) {
        if (!raw_.empty()) {
            throw FileFormatError::Corrupt(fileName_, "the UTF-16 text ends inside a character");
        }
        return false;
    }
    // An odd last byte is left out by the division and stays in raw_. With a high surrogate before
    // it, at most three bytes are carried over.
    std::size_t units = raw_.size() / 2;
    // A high surrogate waits for its partner in the next chunk.
    if (units > 0 && IsHighSurrogate(UnitAt(raw_, units - 1, order_))) {
        --units;
    }
    std::u16string text(units, u'\0');
    for (std::size_t i = 0; i < units; ++i) {
        text[i] = UnitAt(raw_, i, order_);
    }
    try {
        decoded_ = platform::Utf16ToUtf8(text);
    } catch (const Exception&) {
        throw FileFormatError::Corrupt(fileName_, "the text is no valid UTF-16");
    }
    offset_ = 0;
    raw_.erase(0, units * 2);
    return true;
}

std::size_t Utf16ByteSource::Read(char* buffer, std::size_t size) {
    // A loop, since a chunk holding just one byte or a lone high surrogate decodes to nothing
    // although the source has not ended. Returning 0 then would look like the end of the file.
    while (offset_ == decoded_.size()) {
        if (!Decode()) {
            return 0;
        }
    }
    const std::size_t n = std::min(size, decoded_.size() - offset_);
    std::memcpy(buffer, decoded_.data() + offset_, n);
    offset_ += n;
    return n;
}

}  // namespace quorvane::ado::filedb
