/*
 * Guesses a file's code page from a sample and converts field bytes between that page and UTF-8,
 * with a shortcut for pure ASCII.
 */
#include "data/ado/filedb/io/TextCodec.h"

#include "data/Errors.h"
#include "platform/CodePage.h"

namespace quorvane::ado::filedb {
namespace {

bool IsAscii(std::string_view bytes) {
    for (const char c : bytes) {
        // Where char is signed, bytes from 0x80 up are negative, and without the cast this test
        // would never hold.
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string TextCodec::Detect(std::string_view sample, bool wholeFile) {
    if (sample.starts_with("\xEF\xBB\xBF")) {
        return "UTF-8";
    }
    // A sample cut at an arbitrary byte may end inside a character; that alone is no fault.
    const std::size_t cuts = wholeFile ? 0 : 3;
    // A UTF-8 character has at most four bytes, so a cut leaves at most three of it: a sample
    // ending in the lone lead byte 0xD0 can pass at cut 1.
    for (std::size_t cut = 0; cut <= cuts && cut <= sample.size(); ++cut) {
        if (platform::IsValidUtf8(sample.substr(0, sample.size() - cut))) {
            return "UTF-8";
        }
    }
    return "CP1251";
}

std::string TextCodec::Decode(std::string_view bytes) const {
    if (IsAscii(bytes)) {
        return std::string(bytes);
    }
    if (name_ == "UTF-8") {
        if (platform::IsValidUtf8(bytes)) {
            return std::string(bytes);
        }
        if (declared_) {
            throw EConvertError("the bytes are no valid text in the file's character set UTF-8");
        }
        // Only this field falls back; name_ stays UTF-8 for the calls that follow.
        return platform::Cp1251ToUtf8(bytes, platform::Unconvertible::Refuse);
    }
    return platform::ConvertToUtf8(bytes, name_, platform::Unconvertible::Refuse);
}

std::string TextCodec::Encode(std::string text) const {
    if (IsAscii(text) || HoldsEveryCharacter()) {
        return text;
    }
    return platform::ConvertFromUtf8(text, name_);
}

}  // namespace quorvane::ado::filedb
