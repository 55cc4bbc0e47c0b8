/*
 * Formats the digits into a local buffer, then appends sign, zeros and digits in that order.
 */
#include "data/ZeroPadded.h"

#include <charconv>
#include <cstdlib>

namespace quorvane {

void AppendZeroPadded(std::string& out, int value, int width) {
    char digits[16];
    // Widened first, because the lowest int has no positive counterpart in int.
    const long long magnitude = std::llabs(static_cast<long long>(value));
    const char* end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    if (value < 0) {
        out += '-';
        --width;
    }
    const auto count = static_cast<int>(end - digits);
    if (count < width) {
        out.append(static_cast<std::size_t>(width - count), '0');
    }
    out.append(digits, static_cast<std::size_t>(count));
}

}  // namespace quorvane
