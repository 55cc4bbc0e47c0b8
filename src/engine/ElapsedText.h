// The time texts of a section run: the start stamp of the log and the elapsed time of the
// editor's status bar.
#pragma once

#include <chrono>
#include <string>

namespace quorvane {

// "dd.mm.yyyy hh:nn:ss.zzz" in local time, e.g. "14.12.2026 09:05:07.042".
std::string FormatStartTime(std::chrono::system_clock::time_point when);

// "hh:mm:ss.mmm"; the hours wrap after 24.
std::string FormatElapsed(std::chrono::milliseconds elapsed);

}  // namespace quorvane
