// The size a benchmark runs at: QUORVANE_BENCH_MODE=quick for the short run of the test
// command, anything else (or nothing) for the full figures.
#pragma once

#include <cstdlib>
#include <string>

namespace quorvane::bench {

inline bool FullMode() {
    const char* mode = std::getenv("QUORVANE_BENCH_MODE");
    return mode == nullptr || std::string(mode) != "quick";
}

}  // namespace quorvane::bench
