#include "data/ado/filedb/FolderListing.h"

#include <algorithm>
#include <system_error>

#include "data/Errors.h"
#include "data/ado/filedb/AsciiText.h"

namespace quorvane::ado::filedb {

std::vector<std::filesystem::path> ListTableFiles(const std::string& folder,
                                                  const std::vector<std::string>& extensions) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        throw EOleException("'" + folder + "' is not a valid path: the folder does not exist");
    }
    std::vector<std::filesystem::path> files;
    std::filesystem::directory_iterator it(folder, error);
    if (error) {
        throw EOleException("Cannot read the folder '" + folder + "': " + error.message());
    }
    for (const auto& entry : it) {
        const std::string extension = AsciiLower(entry.path().extension().string());
        if (entry.is_regular_file(error) &&
            std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace quorvane::ado::filedb
