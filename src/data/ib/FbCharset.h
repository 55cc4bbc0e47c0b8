// Maps Firebird character sets to the iconv names of the code pages their text is in, so that
// text can be converted to and from UTF-8: the set of a connection (its lc_ctype) and, for a
// connection without one, the set of each column as a statement's metadata gives it.
#pragma once

#include <string>

namespace quorvane::ib {

// What the lc_ctype of a connection means for the text of its statements.
struct ConnectionCharset {
    // No lc_ctype, or NONE: the server passes each column's bytes as they are stored, so text
    // is converted in the code page of the column's own character set.
    bool none = true;
    std::string codePage;  // the code page of lc_ctype; empty when bytes pass unchanged
};
// An lc_ctype without a conversion to UTF-8 raises EDatabaseError.
ConnectionCharset CharsetOfConnection(const std::string& lcCtype);

// The code page the text of a column travels in, given its character set id from a message's
// metadata: the connection's code page, or for a connection without one the column's own,
// with Windows-1251 for a column of NONE. Empty when the bytes pass unchanged (OCTETS, UTF8).
std::string CodePageOfColumn(unsigned charSetId, const ConnectionCharset& connection);

// The code page the text of a statement (its literals and names) is sent in: the connection's,
// Windows-1251 for a connection without one. Empty when the text passes unchanged (UTF8).
std::string StatementCodePage(const ConnectionCharset& connection);

// The most bytes one character of the set takes (4 for UTF8, 1 for the 8-bit sets).
unsigned BytesPerCharacter(unsigned charSetId);

// The set's name as SQL writes it (UTF8, WIN1251); empty for an id Firebird does not list.
std::string CharsetName(unsigned charSetId);

}  // namespace quorvane::ib
