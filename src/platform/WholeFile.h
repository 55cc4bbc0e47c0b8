// Reading a file whole and replacing it whole. A replacement is atomic and safe in a folder
// other users may write (FileReplacement): a crash leaves either the old file or the new one.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileReplacement.h"

namespace quorvane::platform {

// What identifies one version of a file: if any of these changed, the content may have.
struct FileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = -1;
    std::int64_t ModifiedNs = 0;
    std::int64_t ChangedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

enum class ReadStatus { Read, Missing, Failed };

struct FileContent {
    ReadStatus Status = ReadStatus::Missing;
    std::string Bytes;
    FileIdentity Identity;
};

// The identity of the file now; std::nullopt when it does not exist or cannot be examined.
std::optional<FileIdentity> IdentifyFile(const std::string& path);

// Reads a regular file whole. Missing: no such file; Failed: it exists but cannot be read
// (a folder, no permission, an I/O error).
FileContent ReadWholeFile(const std::string& path);

// Replaces (or creates) the file with the bytes, where a link leads when path is one. A new
// file gets newFileMode less the umask; an existing one keeps its mode and owner. Raises
// std::system_error on failure, leaving the old file as it was.
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         mode_t newFileMode = kNewFileMode);

}  // namespace quorvane::platform
