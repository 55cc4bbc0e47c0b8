// The database kinds of the INI file's "SourceType" and "TargetType", compared exactly.
#pragma once

namespace quorvane {

inline constexpr const char* kInterBase = "InterBase";
inline constexpr const char* kUdl = "UDL";

}  // namespace quorvane
