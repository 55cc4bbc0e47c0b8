#include "support/ProgramRun.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "support/TempDir.h"

namespace quorvane::test {

ProgramOutcome RunProgram(const std::string& executable, const std::filesystem::path& home,
                          const std::string& arguments) {
    const std::filesystem::path suppressions = home / "lsan.supp";
    WriteFile(suppressions, "leak:libfontconfig\n");
    const std::string command = "cd '" + home.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY" +
                                " -u QT_QPA_PLATFORM QUORVANE_HOME='" + home.string() +
                                "' QUORVANE_REGISTRY='" + (home / "registry.reg").string() +
                                "' LSAN_OPTIONS='suppressions=" + suppressions.string() +
                                "' timeout 60 '" + executable + "' " + arguments + " 2>&1";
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

std::string ReadLogs(const std::filesystem::path& home) {
    std::string log;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home / "Logs")) {
        if (entry.is_regular_file()) {
            log += ReadFile(entry.path());
        }
    }
    return log;
}

}  // namespace quorvane::test
