// The value syntax of the language file: a value enclosed in double quotes keeps the blanks
// that line trimming would remove, and "\n" and "\t" stand for CR LF and TAB. There is no other
// escape: a backslash before anything else (upper-case N and T included) stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// Removes one pair of enclosing double quotes; a value of one double quote becomes empty.
std::string UnquoteValue(std::string_view value);

// UnquoteValue, then "\n" -> CR LF, then "\t" -> TAB.
std::string UnescapeValue(std::string_view value);

}  // namespace quorvane
