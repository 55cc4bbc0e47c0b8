#include "startup/CommandLine.h"

#include <cstdlib>
#include <string_view>

namespace quorvane {

namespace {

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

StartMode StartModeOf(int argc, const char* const* argv) {
    const std::string_view argument = argc > 1 ? argv[1] : "";
    if (argument == "--help") {
        return StartMode::Help;
    }
    if (argument == "--version") {
        return StartMode::Version;
    }
    const std::string mode = AsciiUpper(argument);
    if (mode == "/I") {
        return StartMode::Editor;
    }
    return mode == "/P" ? StartMode::ParallelBatch : StartMode::SequentialBatch;
}

std::string HelpText(const std::string& programName) {
    return "Usage: " + programName +
           " [/I | /P | --help | --version]\n"
           "Copies rows from one database into another, section by section, as the INI file\n"
           "Quorvane.ini describes: beside the program, or in $QUORVANE_HOME, or, when the\n"
           "program is installed, in ~/.config/quorvane/ (see quorvane(1)).\n"
           "\n"
           "  (no argument)  run every section, one after another, and end\n"
           "  /P             run every section at once, and end\n"
           "  /I             open the section editor (needs a display)\n"
           "  --help         show this text\n"
           "  --version      show the version\n"
           "\n"
           "Letter case of /I and /P does not matter; only the first argument is read.\n"
           "A batch needs no display. Its exit status is 0 when every section ended without\n"
           "error, 1 when a section failed, 2 when the INI file could not be loaded or holds\n"
           "no section. SIGINT or SIGTERM stops every section before its next row; a second\n"
           "signal ends the program at once. The log is written to Logs/ beside the INI file\n"
           "(installed: ~/.local/state/quorvane/Logs/).\n";
}

bool HasDisplay() {
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

}  // namespace quorvane
