// Runs the built program as people and scripts run it: in a folder of its own (also its
// QUORVANE_HOME), without a display, and reads the hourly logs it wrote there.
#pragma once

#include <filesystem>
#include <string>

namespace quorvane::test {

struct ProgramOutcome {
    int status;          // the exit status, -1 when the program did not end by itself
    std::string output;  // standard output and standard error
};

// Runs `executable` with `arguments` in `home`, ending it after `timeoutSeconds`. The registry
// file is home/registry.reg. In the sanitizer build the program's leaks are checked too, except
// those of the font library.
ProgramOutcome RunProgram(const std::filesystem::path& executable,
                          const std::filesystem::path& home, const std::string& arguments,
                          int timeoutSeconds = 60);

// Every log file under home/Logs, concatenated.
std::string ReadLogs(const std::filesystem::path& home);

}  // namespace quorvane::test
