/*
 * Writes the new bytes to a sibling file and renames it into place, removing that sibling again
 * when the write, the sync or the rename fails.
 */
#include "data/ado/filedb/io/ReplaceFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/FileHandle.h"

namespace quorvane::ado::filedb {

void ReplaceFile(const std::string& path, std::string_view bytes) {
    const std::string temporary = path + ".quorvane-tmp";
    const int created = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (created < 0) {
        throw FileFormatError::CannotWrite(path, std::strerror(errno));
    }
    ::close(created);
    try {
        FileHandle file(temporary, FileHandle::Access::ReadWrite);
        file.WriteAt(0, bytes);
        file.Sync();
    } catch (...) {
        std::remove(temporary.c_str());
        throw;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        // Taken before std::remove, which may overwrite errno.
        const std::string reason = std::strerror(errno);
        std::remove(temporary.c_str());
        throw FileFormatError::CannotWrite(path, reason);
    }
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent path; its folder is then the current one.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    // A folder that cannot be opened is passed over: the rename is done, so path already holds the
    // new bytes.
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace quorvane::ado::filedb
