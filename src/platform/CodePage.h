// Conversions between UTF-8, used everywhere inside the program, and the 8-bit code pages the
// files of the system may be written in (Windows-1251 for the INI and language files, 866 for
// OEM text files, and any other single-byte code page iconv knows).
#pragma once

#include <string>
#include <string_view>

namespace quorvane::platform {

bool IsValidUtf8(std::string_view bytes);

std::string Cp1251ToUtf8(std::string_view bytes);
// Characters that Windows-1251 lacks become '?'.
std::string Utf8ToCp1251(std::string_view text);

// Any code page by its iconv name ("CP866", "CP1252", "UTF-8"). Unknown names raise
// quorvane::Exception; characters the target lacks become '?'.
std::string ConvertToUtf8(std::string_view bytes, const std::string& fromCodePage);
std::string ConvertFromUtf8(std::string_view text, const std::string& toCodePage);

// Text files of the system: UTF-8 (with or without a byte-order mark) when the bytes are valid
// UTF-8, Windows-1251 otherwise.
enum class TextEncoding { Utf8, Utf8WithBom, Cp1251 };
struct DecodedText {
    std::string Utf8;
    TextEncoding Encoding = TextEncoding::Utf8;
};
DecodedText DecodeTextFile(std::string_view bytes);
std::string EncodeTextFile(std::string_view utf8, TextEncoding encoding);

}  // namespace quorvane::platform
