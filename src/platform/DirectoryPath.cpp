#include "platform/DirectoryPath.h"

#include <sys/stat.h>

#include <cerrno>

namespace quorvane::platform {

bool DirectoryPresent(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateDirectoryPath(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    std::string folder = path;
    if (folder.back() == '/') {
        folder.pop_back();
    }
    // The root, or a folder that is already there.
    if (folder.empty() || DirectoryPresent(folder)) {
        return true;
    }
    const auto slash = folder.rfind('/');
    if (slash != std::string::npos && !CreateDirectoryPath(folder.substr(0, slash + 1))) {
        return false;
    }
    // Another process may make the same folder at the same moment.
    return ::mkdir(folder.c_str(), kPrivateFolderMode) == 0 ||
           (errno == EEXIST && DirectoryPresent(folder));
}

}  // namespace quorvane::platform
