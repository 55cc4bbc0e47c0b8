// The program's one set of text helpers for names, keys and keywords: letter case and blanks
// of ASCII only. Bytes of UTF-8 sequences (0x80 and above) are never changed or matched
// loosely, so non-ASCII text passes through them as it is.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::platform {

char AsciiLower(char c);
std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);

// The value of a hexadecimal digit in either case, or -1 for any other character.
int HexDigitValue(char c);

// Equal, or starting with prefix, when ASCII letter case is ignored.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

// Text without what stands at its ends: blanks (space, tab, CR, LF), only spaces and tabs, or
// every control character and space (bytes up to 0x20).
std::string_view TrimBlanks(std::string_view text);
std::string_view TrimSpacesAndTabs(std::string_view text);
std::string_view TrimControls(std::string_view text);

// The text with every occurrence of from replaced by to, left to right; a replacement is not
// searched again.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace quorvane::platform
