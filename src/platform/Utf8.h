// The program's one UTF-8 codec: encoding and decoding single code points, validity, and the
// conversions to and from UTF-16, which data link files, workbooks and the wide-character ODBC
// calls use.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane::platform {

// Appends one code point to out in UTF-8.
void AppendUtf8(char32_t c, std::string& out);

// Decodes the UTF-8 sequence that starts at bytes[at] into c; returns its length in bytes, or 0
// when it is no valid sequence (a stray or missing continuation byte, an overlong form, a
// surrogate, a code point beyond U+10FFFF, or the end of the text inside it).
std::size_t DecodeUtf8(std::string_view bytes, std::size_t at, char32_t& c);

bool IsValidUtf8(std::string_view bytes);

// Raise quorvane::Exception on a lone surrogate or an invalid UTF-8 sequence.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace quorvane::platform
