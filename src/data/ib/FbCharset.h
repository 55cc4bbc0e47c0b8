// Maps a Firebird character set name (the lc_ctype of a connection) to the iconv name of the
// code page its text is in, so that text can be converted to and from UTF-8.
#pragma once

#include <string>

namespace quorvane::ib {

// The iconv name for a Firebird character set, or the empty text when the bytes need no
// conversion (NONE, OCTETS, ASCII, UTF8, UNICODE_FSS, or no character set at all). An unknown
// name raises EDatabaseError.
std::string CodePageOfCharset(const std::string& charset);

}  // namespace quorvane::ib
