#include "startup/CommandLine.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/AsciiText.h"

namespace quorvane {

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The words people try when they ask a program for help, after upper-casing.
constexpr std::array<std::string_view, 6> kHelpWords = {"-H", "-?", "/?", "/H", "-HELP", "/HELP"};

StartMode ModeOf(std::string_view argument) {
    const std::string mode = platform::AsciiUpper(argument);
    if (std::find(kHelpWords.begin(), kHelpWords.end(), mode) != kHelpWords.end()) {
        return StartMode::Help;
    }
    if (mode == "/I") {
        return StartMode::Editor;
    }
    return mode == "/P" ? StartMode::ParallelBatch : StartMode::SequentialBatch;
}

// Reads one "--" option at argv[index], with its value from "--name=value" or from the next
// argument; advances index past what it used. Returns the usage error, if any.
class OptionReader {
  public:
    OptionReader(int argc, const char* const* argv, CommandLine& result)
        : argc_(argc), argv_(argv), result_(result) {}

    std::optional<std::string> Read(int& index) {
        const std::string_view argument = argv_[index];
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        std::optional<std::string> inlineValue;
        if (equals != std::string_view::npos) {
            inlineValue = std::string(argument.substr(equals + 1));
        }
        if (name == "--help" || name == "--version" || name == "--check" || name == "--summary" ||
            name == "--wait") {
            if (inlineValue) {
                return "option " + std::string(name) + " takes no value";
            }
            SetFlag(name);
            return std::nullopt;
        }
        if (name != "--config" && name != "--section" && name != "--summary-json" &&
            name != "--language") {
            return "unknown option " + std::string(argument);
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (index + 1 < argc_) {
            value = argv_[++index];
        } else {
            return "option " + std::string(name) + " needs a value";
        }
        if (value.empty()) {
            return "option " + std::string(name) + " needs a value";
        }
        if (name == "--config") {
            result_.ConfigPath = value;
        } else if (name == "--section") {
            result_.Sections.push_back(value);
        } else if (name == "--language") {
            result_.LanguagePath = value;
        } else {
            result_.SummaryJsonPath = value;
        }
        return std::nullopt;
    }

    bool help = false;
    bool version = false;

  private:
    void SetFlag(std::string_view name) {
        if (name == "--help") {
            help = true;
        } else if (name == "--version") {
            version = true;
        } else if (name == "--check") {
            result_.Check = true;
        } else if (name == "--wait") {
            result_.Wait = true;
        } else {
            result_.Summary = true;
        }
    }

    int argc_;
    const char* const* argv_;
    CommandLine& result_;
};

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    OptionReader options(argc, argv, result);
    std::optional<std::string_view> modeArgument;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with("--")) {
            if (auto error = options.Read(i); error && result.Error.empty()) {
                result.Error = *error;
            }
        } else if (!modeArgument) {
            modeArgument = argument;
        }
    }
    // Asking for help or the version is answered whatever else the line holds.
    if (options.help || options.version) {
        result.Mode = options.help ? StartMode::Help : StartMode::Version;
        result.Error.clear();
        return result;
    }
    result.Mode = ModeOf(modeArgument.value_or(""));
    if (result.Mode == StartMode::Help) {
        result.Error.clear();
        return result;
    }
    const bool batchOptions = result.Check || result.Summary || !result.Sections.empty() ||
                              !result.SummaryJsonPath.empty() || result.Wait;
    if (result.Error.empty() && result.Mode == StartMode::Editor && batchOptions) {
        result.Error =
            "--check, --section, --summary, --summary-json and --wait are for a batch, not /I";
    }
    return result;
}

std::string HelpText(const std::string& programName) {
    return "Usage: " + programName +
           " [/I | /P] [--config FILE] [--section NAME]... [--check]\n"
           "       [--summary] [--summary-json FILE] [--wait] [--language FILE] [--help]\n"
           "       [--version]\n"
           "Copies rows from one database into another, section by section, as the INI file\n"
           "Quorvane.ini describes: beside the program, or in $QUORVANE_HOME, or, when the\n"
           "program is installed, in ~/.config/quorvane/ (see quorvane(1)).\n"
           "\n"
           "  (no argument)         run every section, one after another, and end\n"
           "  /P                    run every section at once, and end\n"
           "  /I                    open the section editor (needs a display)\n"
           "  --config FILE         use FILE as the INI file; it must exist\n"
           "  --section NAME        run only this section; may be repeated, sections run in\n"
           "                        the order of the INI file\n"
           "  --check               check each section without copying: open both databases,\n"
           "                        open the source statement, prepare the target statement and\n"
           "                        match its :NAME parameters and %NAME% macros to source\n"
           "                        fields; prints NAME: ok or NAME: FAILED: reason\n"
           "  --summary             print a table of the sections at the end of the batch\n"
           "                        (printed anyway when standard output is a terminal)\n"
           "  --summary-json FILE   write that table as JSON to FILE; a file that cannot be\n"
           "                        written makes the exit status at least 1\n"
           "  --wait                when another batch runs the same INI file, wait for it to\n"
           "                        end (without it the batch ends at once with status 75)\n"
           "  --language FILE       read the texts from FILE (also QUORVANE_LANGUAGE); else\n"
           "                        Quorvane_Rus.lng of the working directory, else the\n"
           "                        shipped texts of the locale's language (Russian or English)\n"
           "  --help                show this text\n"
           "  --version             show the version\n"
           "\n"
           "Options may stand anywhere, also as --name=value; the first other argument chooses\n"
           "the mode, and letter case of /I and /P does not matter; -h, -?, /?, /h, -help and\n"
           "/help show this text too.\n"
           "A batch needs no display. Its exit status is 0 when every section ended without\n"
           "error, 1 when a section failed, 2 when the command line is wrong or the INI file\n"
           "could not be loaded or holds no section, 75 when another batch runs the same INI\n"
           "file (one batch at a time holds it). --check ends with 0 when every section\n"
           "checked is ok, 1 otherwise. Off a terminal a batch that did not end well says why on\n"
           "standard error, a line per failed section. SIGINT or SIGTERM stops every section\n"
           "before its next row; a second signal ends the program at once. The log is written\n"
           "to Logs/ beside the usual INI file (installed: ~/.local/state/quorvane/Logs/), also\n"
           "with --config.\n";
}

bool HasDisplay() {
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

}  // namespace quorvane
