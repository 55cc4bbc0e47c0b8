/*
 * Scans one folder, without its subfolders, and divides its regular files into two lists by
 * extension, through one template that both public functions call with opposite tests.
 */
#include "data/ado/filedb/io/FolderListing.h"

#include <algorithm>
#include <system_error>

#include "data/Errors.h"
#include "platform/AsciiText.h"

namespace quorvane::ado::filedb {

namespace {

// The regular files of folder whose extension (in lower case) wanted accepts, sorted by name.
template <typename Wanted>
std::vector<std::filesystem::path> ListFiles(const std::string& folder, Wanted wanted) {
    std::error_code error;
    // The error-code form gives false for a missing path instead of throwing, so a missing folder
    // and a path that is a file end in the same exception.
    if (!std::filesystem::is_directory(folder, error)) {
        throw EOleException("'" + folder + "' is not a valid path: the folder does not exist");
    }
    std::vector<std::filesystem::path> files;
    std::filesystem::directory_iterator it(folder, error);
    if (error) {
        throw EOleException("Cannot read the folder '" + folder + "': " + error.message());
    }
    for (const auto& entry : it) {
        // An entry whose type cannot be read counts as no regular file and is left out. The
        // extension is lowered before the test, so DATA.CSV is compared as .csv.
        if (entry.is_regular_file(error) &&
            wanted(platform::AsciiLower(entry.path().extension().string()))) {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

bool IsOneOf(const std::string& extension, const std::vector<std::string>& extensions) {
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

}  // namespace

std::vector<std::filesystem::path> ListTableFiles(const std::string& folder,
                                                  const std::vector<std::string>& extensions) {
    return ListFiles(folder,
                     [&](const std::string& extension) { return IsOneOf(extension, extensions); });
}

std::vector<std::filesystem::path> ListOtherFiles(const std::string& folder,
                                                  const std::vector<std::string>& extensions) {
    return ListFiles(folder,
                     [&](const std::string& extension) { return !IsOneOf(extension, extensions); });
}

}  // namespace quorvane::ado::filedb
