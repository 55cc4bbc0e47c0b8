// The LIKE patterns of the file-database dialect: * (or %) any run of characters, ? (or _) one
// character, # one digit, [abc], [a-z] and [!abc] one character of (or not of) a list; inside
// brackets every wildcard stands for itself ([*], [#]). Case is ignored.
#pragma once

#include <string_view>

namespace quorvane::ado::filedb {

// Raises EOleException naming the pattern when a bracket is not closed.
bool JetLikeMatches(std::string_view value, std::string_view pattern);

}  // namespace quorvane::ado::filedb
