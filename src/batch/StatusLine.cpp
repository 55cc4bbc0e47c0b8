#include "batch/StatusLine.h"

#include <cstdio>

#include "batch/BatchSummary.h"

namespace quorvane {
namespace {

// The byte length of the first `characters` UTF-8 characters of text.
std::size_t PrefixBytes(const std::string& text, std::size_t characters) {
    std::size_t bytes = 0;
    std::size_t seen = 0;
    while (bytes < text.size()) {
        if ((static_cast<unsigned char>(text[bytes]) & 0xC0) != 0x80) {
            if (seen == characters) {
                break;
            }
            ++seen;
        }
        ++bytes;
    }
    return bytes;
}

}  // namespace

std::string StatusLineText(const std::vector<RunningSection>& running, std::size_t width) {
    std::string text;
    for (const RunningSection& section : running) {
        char numbers[96];
        std::snprintf(numbers, sizeof numbers, ": %lld rows, %.0f/s", section.Rows,
                      RowsPerSecond(section.Rows, section.Seconds));
        text += (text.empty() ? "" : " | ") + section.Name + numbers;
    }
    if (width < 4 || PrefixBytes(text, width) == text.size()) {
        return text.substr(0, PrefixBytes(text, width));
    }
    return text.substr(0, PrefixBytes(text, width - 3)) + "...";
}

std::string StatusLineRedraw(const std::string& text) {
    return "\r" + text + "\x1b[K\r";
}

}  // namespace quorvane
