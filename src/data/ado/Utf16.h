// Conversions between UTF-8, the program's text, and UTF-16, which data link files and the
// wide-character ODBC calls use.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::ado {

// Appends one code point to out in UTF-8.
void AppendUtf8(char32_t c, std::string& out);

// Raise quorvane::Exception on a lone surrogate or an invalid UTF-8 sequence.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace quorvane::ado
