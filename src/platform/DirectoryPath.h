// Folder helpers: whether a folder exists, and making a folder with every missing parent, top
// first. The folders the program makes (the logs', the INI file's, the registry file's) hold
// what other users must not read, so they are made private.
#pragma once

#include <string>

#include <sys/types.h>

namespace quorvane::platform {

// True when the path names an existing folder; false when it is missing or is a file.
bool DirectoryPresent(const std::string& path);

// The mode of a folder the program makes: its owner's alone.
inline constexpr mode_t kPrivateFolderMode = 0700;

// Makes every missing folder of the path, parents first, each with kPrivateFolderMode (less the
// umask); folders that exist keep their mode. False for the empty path or when a folder cannot
// be made; true when everything already exists.
bool CreateDirectoryPath(const std::string& path);

}  // namespace quorvane::platform
