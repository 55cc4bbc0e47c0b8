#include "platform/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "platform/Exception.h"
#include "platform/Utf8.h"

namespace quorvane::platform {
namespace {

// Unicode code points of the Windows-1251 bytes 0x80..0xFF (0 where the byte is unassigned).
constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// What a byte the code page leaves undefined is read as, unless it is refused.
constexpr char32_t kReplacement = 0xFFFD;

// Raises UndefinedBytes for the byte bytes[at], which codePage does not define.
[[noreturn]] void RefuseByte(std::string_view bytes, size_t at, const std::string& codePage) {
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(bytes[at]));
    throw UndefinedBytes("the byte " + std::string(code) + " is no character of code page " +
                         codePage);
}

// Raises UnrepresentableText for the character that starts at text[at].
[[noreturn]] void Refuse(std::string_view text, size_t at, const std::string& codePage) {
    char32_t cp = 0;
    const size_t length = DecodeUtf8(text, at, cp);
    if (length == 0) {
        throw UnrepresentableText("the text is not valid UTF-8 at byte " + std::to_string(at + 1));
    }
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    throw UnrepresentableText("the character '" + std::string(text.substr(at, length)) + "' (" +
                              code + ") is not in code page " + codePage);
}

// An iconv conversion descriptor. Opening one costs several times what converting a field's
// text does, so each thread keeps those it opened (Converter) for every later conversion.
class Iconv {
  public:
    Iconv(const std::string& to, const std::string& from)
        : to_(to), from_(from), handle_(iconv_open(to.c_str(), from.c_str())) {
        if (handle_ == reinterpret_cast<iconv_t>(-1)) {
            throw Exception("Unknown code page conversion from " + from + " to " + to);
        }
    }
    ~Iconv() { iconv_close(handle_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts all of input; a character that cannot be converted becomes U+FFFD or is refused:
    // UnrepresentableText when UTF-8 is written into a code page, UndefinedBytes when a code
    // page is read. Each conversion starts in the initial shift state and ends back in it,
    // whatever the one before left.
    std::string Convert(std::string_view input, Unconvertible unconvertible) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        std::string out(input.size() * 2 + 16, '\0');
        std::size_t written = 0;
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        // Rounds until all of input is converted, then one without input, which writes what
        // returns a stateful code page to its initial state.
        for (bool done = false; !done;) {
            char* outPtr = out.data() + written;
            size_t outLeft = out.size() - written;
            const bool flushing = inLeft == 0;
            const size_t rc = flushing ? iconv(handle_, nullptr, nullptr, &outPtr, &outLeft)
                                       : iconv(handle_, &in, &inLeft, &outPtr, &outLeft);
            const int error = errno;
            written = out.size() - outLeft;
            if (rc != static_cast<size_t>(-1)) {
                done = flushing;
            } else if (error == E2BIG) {
                out.resize(out.size() * 2);
            } else if (flushing) {
                done = true;
            } else {
                // A character the target lacks, or bytes that are no character of the source.
                if (unconvertible == Unconvertible::Refuse) {
                    const auto at = static_cast<size_t>(in - input.data());
                    if (from_ != "UTF-8") {
                        RefuseByte(input, at, from_);
                    }
                    Refuse(input, at, to_);
                }
                out.resize(written);
                AppendUtf8(kReplacement, out);
                written = out.size();
                out.resize(written + inLeft * 2 + 16);
                ++in;
                --inLeft;
            }
        }
        out.resize(written);
        return out;
    }

  private:
    std::string to_;
    std::string from_;
    iconv_t handle_;
};

// The calling thread's converter from one code page to another, opened at its first use.
Iconv& Converter(const std::string& to, const std::string& from) {
    thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<Iconv>> opened;
    auto key = std::pair(to, from);
    auto found = opened.find(key);
    if (found == opened.end()) {
        found = opened.emplace(std::move(key), std::make_unique<Iconv>(to, from)).first;
    }
    return *found->second;
}

// Appends the run of ASCII bytes that starts at `from` to out and returns where it ends. ASCII
// is the same in UTF-8 and in Windows-1251, so such a run passes in one piece.
size_t AppendAsciiRun(std::string_view text, size_t from, std::string& out) {
    size_t end = from;
    while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) {
        ++end;
    }
    out.append(text.data() + from, end - from);
    return end;
}

// The Windows-1251 byte of a code point, by the table; nullopt when the code page lacks it.
std::optional<char> Cp1251Byte(char32_t cp) {
    if (cp < 0x80) {
        return static_cast<char>(cp);
    }
    // The Cyrillic letters from А to я, most of the text, stand in order from 0xC0.
    if (cp >= 0x0410 && cp <= 0x044F) {
        return static_cast<char>(0xC0 + (cp - 0x0410));
    }
    for (size_t k = 0; k < kCp1251High.size(); ++k) {
        if (kCp1251High[k] != 0 && kCp1251High[k] == cp) {
            return static_cast<char>(0x80 + k);
        }
    }
    return std::nullopt;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes, Unconvertible undefined) {
    std::string out;
    out.reserve(bytes.size() * 2);
    size_t i = AppendAsciiRun(bytes, 0, out);
    while (i < bytes.size()) {
        const char16_t cp = kCp1251High[static_cast<unsigned char>(bytes[i]) - 0x80];
        if (cp == 0 && undefined == Unconvertible::Refuse) {
            RefuseByte(bytes, i, "CP1251");
        }
        AppendUtf8(cp == 0 ? kReplacement : char32_t{cp}, out);
        i = AppendAsciiRun(bytes, i + 1, out);
    }
    return out;
}

std::string ConvertToUtf8(std::string_view bytes, const std::string& fromCodePage,
                          Unconvertible undefined) {
    if (fromCodePage == "CP1251") {
        return Cp1251ToUtf8(bytes, undefined);
    }
    return Converter("UTF-8", fromCodePage).Convert(bytes, undefined);
}

std::string ConvertFromUtf8(std::string_view text, const std::string& toCodePage) {
    std::string out;
    ConvertFromUtf8(text, toCodePage, out);
    return out;
}

void ConvertFromUtf8(std::string_view text, const std::string& toCodePage, std::string& out) {
    if (toCodePage != "CP1251") {
        out = Converter(toCodePage, "UTF-8").Convert(text, Unconvertible::Refuse);
        return;
    }
    out.clear();
    out.reserve(text.size());
    char32_t cp = 0;
    size_t i = AppendAsciiRun(text, 0, out);
    while (i < text.size()) {
        const size_t length = DecodeUtf8(text, i, cp);
        const std::optional<char> mapped = length == 0 ? std::nullopt : Cp1251Byte(cp);
        if (!mapped) {
            Refuse(text, i, toCodePage);
        }
        out += *mapped;
        i = AppendAsciiRun(text, i + length, out);
    }
}

DecodedText DecodeTextFile(std::string_view bytes) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    const bool bom = bytes.starts_with(kBom);
    const std::string_view body = bom ? bytes.substr(kBom.size()) : bytes;
    const TextEncoding utf8 = bom ? TextEncoding::Utf8WithBom : TextEncoding::Utf8;
    if (IsValidUtf8(body)) {
        return {std::string(body), utf8};
    }
    // Lines of both encodings (a file in Windows-1251 that a UTF-8 editor added to): each line
    // on its own. Line ends are the same bytes in both.
    DecodedText decoded{{}, bom ? utf8 : TextEncoding::Cp1251};
    decoded.Utf8.reserve(body.size() + body.size() / 2);
    size_t start = 0;
    while (start < body.size()) {
        const size_t end = std::min(body.size(), body.find_first_of("\r\n", start));
        const std::string_view line = body.substr(start, end - start);
        const bool ascii = std::all_of(line.begin(), line.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (!ascii && IsValidUtf8(line)) {
            decoded.Utf8 += line;
            decoded.Encoding = utf8;
        } else {
            decoded.Utf8 += Cp1251ToUtf8(line);
        }
        const size_t next = std::min(body.size(), body.find_first_not_of("\r\n", end));
        decoded.Utf8 += body.substr(end, next - end);
        start = next;
    }
    return decoded;
}

std::string EncodeTextFile(std::string_view utf8, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return std::string(utf8);
        case TextEncoding::Utf8WithBom:
            return "\xEF\xBB\xBF" + std::string(utf8);
        case TextEncoding::Cp1251:
            try {
                return ConvertFromUtf8(utf8, "CP1251");
            } catch (const UnrepresentableText&) {
                return std::string(utf8);
            }
    }
    return std::string(utf8);
}

}  // namespace quorvane::platform
