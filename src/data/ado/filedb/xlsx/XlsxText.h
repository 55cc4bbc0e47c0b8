// Text as the XML parts of an .xlsx workbook hold it. Characters XML cannot carry are written by
// Excel as _xHHHH_ (the UTF-16 code unit in hex), and a literal "_x" that would read as such an
// escape as _x005F_x.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::ado::filedb {

// text with every _xHHHH_ escape replaced by its character.
std::string DecodeXlsxEscapes(std::string_view text);

// Appends text to out as XML character data or an attribute value: &, <, >, " escaped, the '_'
// of a text that would read as an escape written as _x005F_, and a carriage return as a character
// reference so that it is not read back as a line feed. Raises EConvertError for a control
// character XML 1.0 cannot hold.
void AppendXmlText(std::string& out, std::string_view text);

// Appends an attribute value read from a part as a double-quoted attribute writes it, so that
// it reads back the same: markup characters, tabs and line breaks as references.
void AppendXmlAttribute(std::string& out, std::string_view value);

}  // namespace quorvane::ado::filedb
