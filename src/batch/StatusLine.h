// The one status line a batch keeps redrawn on a terminal's standard error while it runs:
// each running section's name, rows and rows per second, cut to the terminal's width.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "batch/BatchEventBridge.h"

namespace quorvane {

// "NAME: ROWS rows, RATE/s | ..." for the running sections, at most `width` characters
// (cut with "..." at its end); empty when none runs.
std::string StatusLineText(const std::vector<RunningSection>& running, std::size_t width);

// What redraws the line in place: back to the line's start, the text, the rest cleared, and
// back to the start again, so that a line printed meanwhile (which clears what it does not
// cover) takes the status line's place.
std::string StatusLineRedraw(const std::string& text);

}  // namespace quorvane
