// What the command line asks for. Only argument 1 is read: "--help" or "--version" print and
// end; otherwise it chooses the run mode after upper-casing its ASCII letters: "/I" the section
// editor, "/P" a batch of all sections at once, anything else (or nothing) a batch of one
// section after another.
#pragma once

#include <string>

namespace quorvane {

enum class StartMode { Help, Version, Editor, ParallelBatch, SequentialBatch };

StartMode StartModeOf(int argc, const char* const* argv);

// The text "--help" prints.
std::string HelpText(const std::string& programName);

// Whether a window system is there to show windows on (DISPLAY or WAYLAND_DISPLAY is set).
bool HasDisplay();

}  // namespace quorvane
