#include "platform/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileDescriptor.h"
#include "platform/FileReplacement.h"

namespace quorvane::platform {
namespace {

FileIdentity IdentityOf(const struct stat& info) {
    FileIdentity identity;
    identity.Device = info.st_dev;
    identity.Inode = info.st_ino;
    identity.Size = info.st_size;
    identity.ModifiedNs =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    identity.ChangedNs =
        static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
    return identity;
}

}  // namespace

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return IdentityOf(info);
}

FileContent ReadWholeFile(const std::string& path) {
    FileContent content;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        content.Status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
        return content;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        content.Status = ReadStatus::Failed;
        return content;
    }
    content.Identity = IdentityOf(info);
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            content.Status = ReadStatus::Failed;
            content.Bytes.clear();
            return content;
        }
        if (got == 0) {
            break;
        }
        content.Bytes.append(buffer, static_cast<size_t>(got));
    }
    content.Status = ReadStatus::Read;
    return content;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t newFileMode) {
    FileReplacement replacement(path, newFileMode);
    replacement.Write(bytes);
    replacement.Commit();
}

}  // namespace quorvane::platform
