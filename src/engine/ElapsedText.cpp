/*
 * Formats a start time and an elapsed time as fixed-width text with milliseconds.
 */
#include "engine/ElapsedText.h"

#include <cstdio>
#include <ctime>

namespace quorvane {

std::string FormatStartTime(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    // std::tm has no fraction of a second, so the milliseconds are taken from the time point
    // itself.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d %02d:%02d:%02d.%03d", local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(millis));
    return buffer;
}

std::string FormatElapsed(std::chrono::milliseconds elapsed) {
    // A negative span is shown as zero.
    const long long total = elapsed.count() < 0 ? 0 : elapsed.count();
    char buffer[96];
    // 90061001 ms is 25 h 1 min 1.001 s and prints as "01:01:01.001".
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld.%03lld", (total / 3600000) % 24,
                  (total / 60000) % 60, (total / 1000) % 60, total % 1000);
    return buffer;
}

}  // namespace quorvane
