// The options of a connection's Extended Properties after the format's name
// ("Excel 8.0;HDR=No", "Text;FMT=Delimited(;)"): KEY=value parts between semicolons.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvane::ado::filedb {

// The parts between semicolons, where a semicolon in parentheses ("Delimited(;)") is no separator.
std::vector<std::string> SplitOptions(const std::string& text);

// The value of key (compared without regard to case), trimmed; nullopt when no part names it.
std::optional<std::string> FindOption(const std::string& text, const std::string& key);

// HDR=No says the first row holds data, not column names; every other value (or none) a header.
bool HasHeaderRow(const std::string& extendedProperties);

}  // namespace quorvane::ado::filedb
