#include "platform/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace quorvane::platform {
namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string WithSlash(std::string folder) {
    if (!folder.empty() && !folder.ends_with('/')) {
        folder += '/';
    }
    return folder;
}

// The user's home folder as the user database knows it, for a process started without HOME.
std::string UserDatabaseHome() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return {};
    }
    return found->pw_dir;
}

// An XDG base folder: the variable when it holds an absolute path (relative ones are invalid
// and ignored), else the fallback under the home folder; then the program's own subfolder.
std::string XdgFolder(const std::string& variable, const std::string& home,
                      const char* fallbackUnderHome) {
    if (variable.starts_with('/')) {
        return WithSlash(variable) + "quorvane/";
    }
    if (home.empty()) {
        return {};
    }
    return WithSlash(home) + fallbackUnderHome + "/quorvane/";
}

}  // namespace

std::string ExecutablePath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string ExecutableName() {
    return std::filesystem::path(ExecutablePath()).filename().string();
}

PathEnvironment PathEnvironment::Current() {
    PathEnvironment environment{Variable("QUORVANE_HOME"), Variable("XDG_CONFIG_HOME"),
                                Variable("XDG_STATE_HOME"), Variable("HOME")};
    if (environment.Home.empty()) {
        environment.Home = UserDatabaseHome();
    }
    return environment;
}

ProgramFolders FoldersFor(const std::string& executablePath, const PathEnvironment& environment) {
    ProgramFolders folders;
    const std::filesystem::path exeFolder =
        executablePath.empty() ? std::filesystem::path()
                               : std::filesystem::path(executablePath).parent_path();
    std::error_code error;
    const std::filesystem::path data = exeFolder / ".." / "share" / "quorvane";
    if (!exeFolder.empty() && std::filesystem::is_directory(data, error)) {
        folders.Mode = InstallMode::Installed;
        folders.Data = WithSlash(data.lexically_normal().string());
    }
    const std::string home = WithSlash(environment.QuorvaneHome);
    if (!home.empty()) {
        folders.Config = home;
        folders.Logs = home + "Logs/";
    } else if (folders.Mode == InstallMode::Installed) {
        folders.Config = XdgFolder(environment.XdgConfigHome, environment.Home, ".config");
        const std::string state =
            XdgFolder(environment.XdgStateHome, environment.Home, ".local/state");
        folders.Logs = state.empty() ? std::string() : state + "Logs/";
    } else if (!exeFolder.empty()) {
        folders.Config = WithSlash(exeFolder.string());
        folders.Logs = folders.Config + "Logs/";
    }
    return folders;
}

ProgramFolders CurrentFolders() {
    return FoldersFor(ExecutablePath(), PathEnvironment::Current());
}

}  // namespace quorvane::platform
