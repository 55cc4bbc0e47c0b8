// The lines of a statement stored under numbered keys ("SourceSQL1", "SourceSQL2", ...): the
// values of keys prefix+1, prefix+2 and on, in number order, up to the first missing number.
// Keys compare without regard to letter case; a number with a leading zero is another key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/IniText.h"

namespace quorvane::config {

std::vector<std::string> CollectNumberedLines(const std::vector<IniKeyValue>& lines,
                                              std::string_view prefix);

}  // namespace quorvane::config
