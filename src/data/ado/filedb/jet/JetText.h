// Text as the file-database dialect's functions see it: characters (UTF-8 decoded), not
// bytes, and upper and lower case for the Latin, Latin-1 and Cyrillic letters.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::ado::filedb {

// Invalid UTF-8 bytes stand for themselves (as Latin-1 characters).
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

char32_t UpperCase(char32_t c);
char32_t LowerCase(char32_t c);
std::u32string UpperCase(std::u32string text);
std::u32string LowerCase(std::u32string text);

}  // namespace quorvane::ado::filedb
