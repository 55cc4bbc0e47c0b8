/*
 * Converts between UTF-8 and code points and maps case by fixed offsets within letter ranges. Each
 * character maps to exactly one, so changing case keeps a text's length and positions.
 */
#include "data/ado/filedb/jet/JetText.h"

#include <algorithm>

#include "platform/Utf8.h"

namespace quorvane::ado::filedb {

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const size_t length = platform::DecodeUtf8(text, i, c);
        // No character could be decoded here; taking a single byte and stepping past it keeps the
        // loop moving.
        if (length == 0) {
            out += static_cast<char32_t>(static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        out += c;
        i += length;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) {
        platform::AppendUtf8(c, out);
    }
    return out;
}

// 0xF7, the division sign, lies inside the Latin-1 range but is no letter. 0xFF stays unchanged
// because its capital is not 0x20 below it.
char32_t UpperCase(char32_t c) {
    if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ||
        (c >= 0x430 && c <= 0x44F)) {
        return c - 0x20;
    }
    if (c >= 0x450 && c <= 0x45F) {
        return c - 0x50;
    }
    return c;
}

char32_t LowerCase(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x410 && c <= 0x42F)) {
        return c + 0x20;
    }
    // These letters lie 0x50 from their partners: 0x401 becomes 0x451.
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    return c;
}

std::u32string UpperCase(std::u32string text) {
    std::ranges::transform(text, text.begin(), [](char32_t c) { return UpperCase(c); });
    return text;
}

std::u32string LowerCase(std::u32string text) {
    std::ranges::transform(text, text.begin(), [](char32_t c) { return LowerCase(c); });
    return text;
}

}  // namespace quorvane::ado::filedb
