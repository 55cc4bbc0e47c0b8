// Runs the built program as people and scripts run it: in a folder of its own (also its
// QUORVANE_HOME), without a display, and reads the hourly logs it wrote there.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quorvane::test {

struct ProgramOutcome {
    int status;          // the exit status, -1 when the program did not end by itself
    std::string output;  // standard output and standard error
};

// Runs `executable` with `arguments` in `home`, ending it after `timeoutSeconds`, in a locale
// that is not Russian. The registry file is home/registry.reg. In the sanitizer build the
// program's leaks are checked too, except those of the font library.
ProgramOutcome RunProgram(const std::filesystem::path& executable,
                          const std::filesystem::path& home, const std::string& arguments,
                          int timeoutSeconds = 60);

// Runs `executable` with `arguments` in `folder`, without a display and without settings of
// the program's own, plus `settings` (blank-separated NAME='value' words for env).
ProgramOutcome RunProgramWith(const std::filesystem::path& executable,
                              const std::filesystem::path& folder, const std::string& settings,
                              const std::string& arguments, int timeoutSeconds = 60);

// The environment the program runs in: this process's, without a display, without settings of
// the program's own and without leak-check options, plus QUORVANE_HOME and QUORVANE_REGISTRY
// for `home` and the leak suppressions written by WriteLeakSuppressions.
std::vector<std::string> ProgramEnvironment(const std::filesystem::path& home);

// Writes home/lsan.supp and returns its path: in the sanitizer build the program's leaks are
// checked, except those of the font library and the Firebird client's own (ICU, iconv and
// libtommath keep allocations for the life of the process).
std::filesystem::path WriteLeakSuppressions(const std::filesystem::path& home);

// Every log file under home/Logs, concatenated.
std::string ReadLogs(const std::filesystem::path& home);
// Every log file under a Logs folder, concatenated.
std::string ReadLogFolder(const std::filesystem::path& logs);

}  // namespace quorvane::test
