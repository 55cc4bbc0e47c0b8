#include "data/ado/filedb/JetText.h"

#include <algorithm>

#include "data/ado/Utf16.h"

namespace quorvane::ado::filedb {
namespace {

// The number of continuation bytes after a lead byte, or -1 for a byte that leads nothing.
int ContinuationCount(unsigned char lead) {
    if (lead < 0x80) {
        return 0;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 1;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 2;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 3;
    }
    return -1;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int count = ContinuationCount(lead);
        bool valid = count >= 0 && i + static_cast<size_t>(count) < text.size();
        char32_t c = count > 0 ? lead & (0x3F >> count) : lead;
        for (int k = 1; valid && k <= count; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!valid) {
            out += static_cast<char32_t>(lead);
            ++i;
            continue;
        }
        out += c;
        i += static_cast<size_t>(count) + 1;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) {
        AppendUtf8(c, out);
    }
    return out;
}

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
