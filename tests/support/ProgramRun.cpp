#include "support/ProgramRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string_view>

#include "support/TempDir.h"

namespace quorvane::test {

ProgramOutcome RunProgram(const std::filesystem::path& executable,
                          const std::filesystem::path& home, const std::string& arguments,
                          int timeoutSeconds) {
    // The texts of a locale that is not Russian, whatever the caller's.
    const std::string settings = "-u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 QUORVANE_HOME='" +
                                 home.string() + "' QUORVANE_REGISTRY='" +
                                 (home / "registry.reg").string() + "'";
    return RunProgramWith(executable, home, settings, arguments, timeoutSeconds);
}

ProgramOutcome RunProgramWith(const std::filesystem::path& executable,
                              const std::filesystem::path& folder, const std::string& settings,
                              const std::string& arguments, int timeoutSeconds) {
    const std::filesystem::path suppressions = WriteLeakSuppressions(folder);
    const std::string command =
        "cd '" + folder.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY" +
        " -u QT_QPA_PLATFORM -u QUORVANE_HOME -u QUORVANE_REGISTRY -u QUORVANE_LANGUAGE" +
        " -u XDG_CONFIG_HOME -u XDG_STATE_HOME " + settings +
        " LSAN_OPTIONS='suppressions=" + suppressions.string() + "' timeout " +
        std::to_string(timeoutSeconds) + " '" + executable.string() + "' " + arguments + " 2>&1";
    ProgramOutcome outcome{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return outcome;
    }
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        outcome.output.append(buffer.data(), n);
    }
    const int wait = pclose(pipe);
    outcome.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    return outcome;
}

std::filesystem::path WriteLeakSuppressions(const std::filesystem::path& home) {
    const std::filesystem::path suppressions = home / "lsan.supp";
    WriteFile(suppressions,
              "leak:libfontconfig\nleak:libicuuc.so\nleak:__gconv_open\nleak:mp_init\n");
    return suppressions;
}

std::vector<std::string> ProgramEnvironment(const std::filesystem::path& home) {
    std::vector<std::string> environment = {
        "QUORVANE_HOME=" + home.string(), "QUORVANE_REGISTRY=" + (home / "registry.reg").string(),
        "LSAN_OPTIONS=suppressions=" + WriteLeakSuppressions(home).string()};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (!text.starts_with("DISPLAY=") && !text.starts_with("WAYLAND_DISPLAY=") &&
            !text.starts_with("QT_QPA_PLATFORM=") && !text.starts_with("QUORVANE_") &&
            !text.starts_with("LSAN_OPTIONS=")) {
            environment.emplace_back(text);
        }
    }
    return environment;
}

std::string ReadLogs(const std::filesystem::path& home) {
    return ReadLogFolder(home / "Logs");
}

std::string ReadLogFolder(const std::filesystem::path& logs) {
    std::string log;
    if (!std::filesystem::exists(logs)) {
        return log;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(logs)) {
        if (entry.is_regular_file()) {
            log += ReadFile(entry.path());
        }
    }
    return log;
}

}  // namespace quorvane::test
