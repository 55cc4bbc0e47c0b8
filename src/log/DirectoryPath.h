// Folder helpers of the log: whether a folder exists, and making a folder with every missing
// parent, top first.
#pragma once

#include <string>

namespace quorvane {

// True when the path names an existing folder; false when it is missing or is a file.
bool DirectoryPresent(const std::string& path);

// Makes every missing folder of the path, parents first. False for the empty path or when a
// folder cannot be made; true when everything already exists.
bool CreateDirectoryPath(const std::string& path);

}  // namespace quorvane
