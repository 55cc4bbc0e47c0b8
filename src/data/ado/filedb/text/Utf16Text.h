// Text files in UTF-16 (what Windows programs call Unicode): which byte order a file or a code
// page name says, a ByteSource that hands the CSV reader such a file as UTF-8, and UTF-8 text
// written back as UTF-16. The reader's fields are then UTF-8, as in any UTF-8 file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/ado/filedb/io/ByteSource.h"

namespace quorvane::ado::filedb {

enum class Utf16Order { LittleEndian, BigEndian };

// "UTF-16LE" and "UTF-16BE" (as CharacterSet names them); nullopt for any other code page.
std::optional<Utf16Order> Utf16OrderOf(const std::string& codePage);
// The order a byte-order mark at the start of a file says; nullopt without one.
std::optional<Utf16Order> Utf16OrderOfMark(std::string_view start);
std::string Utf16CodePage(Utf16Order order);
std::string_view Utf16Mark(Utf16Order order);
std::string EncodeUtf16(std::string_view utf8, Utf16Order order);

class Utf16ByteSource : public ByteSource {
  public:
    // fileName names the file in the error a broken character raises.
    Utf16ByteSource(std::unique_ptr<ByteSource> source, Utf16Order order, std::string fileName);
    std::size_t Read(char* buffer, std::size_t size) override;

  private:
    bool Decode();

    std::unique_ptr<ByteSource> source_;
    Utf16Order order_;
    std::string fileName_;
    std::string raw_;      // bytes read, not yet decoded: an odd byte, a high surrogate
    std::string decoded_;  // UTF-8 not yet handed out, from offset_
    std::size_t offset_ = 0;
};

}  // namespace quorvane::ado::filedb
