// The database kinds of the INI file's "SourceType" and "TargetType", compared exactly (letter
// case counts): Firebird ("InterBase"), the file databases, "UDL" (a connection string or a
// data link file) and the empty text, which stands for Access.
#pragma once

#include <string>

namespace quorvane {

inline constexpr const char* kInterBase = "InterBase";
inline constexpr const char* kUdl = "UDL";
inline constexpr const char* kText = "Text";

// Raises quorvane::Exception naming the key, its value and every known kind when `kind` is
// none of the known kinds.
void CheckDatabaseKind(const std::string& key, const std::string& kind);

}  // namespace quorvane
