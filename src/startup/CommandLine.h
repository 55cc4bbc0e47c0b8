// What the command line asks for. Options beginning with "--" may stand anywhere; they are
// taken out first, and the first remaining argument chooses the run mode after upper-casing
// its ASCII letters: "/I" the section editor, "/P" a batch of all sections at once, anything
// else (or nothing) a batch of one section after another; "-h", "-?", "/?", "/h", "-help" and
// "/help" ask for the usage as "--help" does. "--help" and "--version" print and end whatever
// else is given. An unknown option, or one without its value, is a usage error.
#pragma once

#include <string>
#include <vector>

namespace quorvane {

enum class StartMode { Help, Version, Editor, ParallelBatch, SequentialBatch };

struct CommandLine {
    StartMode Mode = StartMode::SequentialBatch;
    std::string ConfigPath;             // --config FILE; empty: the usual Quorvane.ini
    std::vector<std::string> Sections;  // --section NAME, repeatable; empty: every section
    bool Check = false;                 // --check
    bool Summary = false;               // --summary
    std::string SummaryJsonPath;        // --summary-json FILE
    bool Wait = false;                  // --wait: wait for another batch of the INI file to end
    std::string LanguagePath;           // --language FILE; empty: chosen as LanguageChoice.h says
    std::string Error;                  // not empty: the usage error to report (status 2)
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The text "--help" prints, and the usage text of a usage error.
std::string HelpText(const std::string& programName);

// Whether a window system is there to show windows on (DISPLAY or WAYLAND_DISPLAY is set).
bool HasDisplay();

}  // namespace quorvane
