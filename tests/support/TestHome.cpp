#include "support/TestHome.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "log/Log.h"

namespace quorvane::test {

TestHome::TestHome() {
    ::setenv("QUORVANE_HOME", dir_.Path().c_str(), 1);
    ::setenv("QUORVANE_REGISTRY", RegistryPath().c_str(), 1);
    CreateGlobalLog();
}

TestHome::~TestHome() {
    FreeGlobalLog();
    ::unsetenv("QUORVANE_HOME");
    ::unsetenv("QUORVANE_REGISTRY");
}

std::vector<std::string> TestHome::LogTexts() const {
    std::vector<std::filesystem::path> files;
    const auto logs = dir_.Path() / "Logs";
    if (std::filesystem::exists(logs)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(logs)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> texts;
    for (const auto& file : files) {
        const std::string content = ReadFile(file);
        std::size_t start = 0;
        for (auto end = content.find("\r\n"); end != std::string::npos;
             end = content.find("\r\n", start)) {
            const std::string line = content.substr(start, end - start);
            texts.push_back(line.size() >= 9 ? line.substr(9) : line);
            start = end + 2;
        }
    }
    return texts;
}

}  // namespace quorvane::test
