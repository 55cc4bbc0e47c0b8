// The process's peak resident memory, for benchmarks that check that reading a big file streams:
// reset the peak, read, and take the peak since.
#pragma once

#include <fstream>
#include <string>

namespace quorvane::bench {

// The peak resident memory since the last reset, in kB (VmHWM).
inline long PeakRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

inline void ResetPeakRss() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

}  // namespace quorvane::bench
