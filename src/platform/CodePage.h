// Conversions between UTF-8, used everywhere inside the program, and the 8-bit code pages the
// files of the system may be written in (Windows-1251 for the INI and language files, 866 for
// OEM text files, and any other single-byte code page iconv knows).
#pragma once

#include <string>
#include <string_view>

#include "platform/Exception.h"
#include "platform/Utf8.h"

namespace quorvane::platform {

// Text that a code page cannot hold: a character it lacks, or bytes that are no UTF-8. The
// message names the character and the code page; callers add the column and row.
class UnrepresentableText : public EConvertError {
  public:
    using EConvertError::EConvertError;
};

// Bytes that are no text of the code page they are read in (0x98 in Windows-1251). The message
// names the byte and the code page; callers add the file, row and column.
class UndefinedBytes : public EConvertError {
  public:
    using EConvertError::EConvertError;
};

// What a conversion does with what the other side cannot take: reading, a byte the code page
// leaves undefined becomes U+FFFD or raises UndefinedBytes.
enum class Unconvertible { Replace, Refuse };

std::string Cp1251ToUtf8(std::string_view bytes, Unconvertible undefined = Unconvertible::Replace);

// Any code page by its iconv name ("CP866", "CP1252", "UTF-8"); Windows-1251 by a table of its
// own. Unknown names raise quorvane::Exception.
std::string ConvertToUtf8(std::string_view bytes, const std::string& fromCodePage,
                          Unconvertible undefined = Unconvertible::Replace);
// The one way text leaves the program in an 8-bit code page: a character the code page lacks
// raises UnrepresentableText, never turns into a replacement character.
std::string ConvertFromUtf8(std::string_view text, const std::string& toCodePage);
// The same into out, in place of what it held; Windows-1251 text reuses out's storage, so that a
// loop converting a value of every row allocates nothing once out has grown. text must not lie in
// out.
void ConvertFromUtf8(std::string_view text, const std::string& toCodePage, std::string& out);

// Text files of the system: UTF-8 (with or without a byte-order mark) when the bytes are valid
// UTF-8; otherwise read line by line, a line that is valid UTF-8 as UTF-8 and every other as
// Windows-1251, and written back in UTF-8 when a line was UTF-8 (else in Windows-1251). A
// Windows-1251 file whose text gains a character that code page lacks is written as UTF-8,
// which the decoder reads back the same; nothing the user typed is lost or refused.
enum class TextEncoding { Utf8, Utf8WithBom, Cp1251 };
struct DecodedText {
    std::string Utf8;
    TextEncoding Encoding = TextEncoding::Utf8;
};
DecodedText DecodeTextFile(std::string_view bytes);
std::string EncodeTextFile(std::string_view utf8, TextEncoding encoding);

}  // namespace quorvane::platform
