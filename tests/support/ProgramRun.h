// Runs the built program as people and scripts run it: in a home folder of its own (also its
// QUORVANE_HOME and registry file), without a display, with a time limit of 60 seconds.
#pragma once

#include <filesystem>
#include <string>

namespace quorvane::test {

struct ProgramOutcome {
    int status;          // the exit status; -1 when the program did not end by itself
    std::string output;  // standard output and standard error
};

// In the sanitizer build the program's leaks are checked too, except those of the font
// library.
ProgramOutcome RunProgram(const std::string& executable, const std::filesystem::path& home,
                          const std::string& arguments);

// The bytes of every log file under the home folder.
std::string ReadLogs(const std::filesystem::path& home);

}  // namespace quorvane::test
