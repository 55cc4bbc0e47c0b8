#include "platform/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quorvane::platform {

std::string ExecutablePath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string ExecutableName() {
    return std::filesystem::path(ExecutablePath()).filename().string();
}

std::string HomeFolder() {
    std::string folder;
    if (const char* home = std::getenv("QUORVANE_HOME"); home != nullptr && *home != '\0') {
        folder = home;
    } else {
        const std::string exe = ExecutablePath();
        if (exe.empty()) {
            return {};
        }
        folder = std::filesystem::path(exe).parent_path().string();
    }
    if (!folder.ends_with('/')) {
        folder += '/';
    }
    return folder;
}

}  // namespace quorvane::platform
