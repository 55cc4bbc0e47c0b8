#include "platform/WholeFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quorvane::platform {
namespace {

// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now, reporting the error a deferred write may only show here.
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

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

[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The temporary files of one file are ".<name>.tmp.<pid>.<counter>" beside it; this is the
// part before the process id.
std::string TemporaryPrefixFor(const std::string& path) {
    const auto slash = path.rfind('/');
    return "." + (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp.";
}

std::string TemporaryNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    return folder + TemporaryPrefixFor(path) + std::to_string(::getpid()) + "." +
           std::to_string(counter.fetch_add(1));
}

// A process killed while it wrote leaves its temporary file behind. Those of processes that no
// longer run are removed, so that they do not pile up beside the file; those of running
// processes (saves in progress) are left alone.
void RemoveStaleTemporaries(const std::string& path) {
    const std::string prefix = TemporaryPrefixFor(path);
    std::error_code error;
    std::filesystem::directory_iterator entries(FolderOf(path), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (!name.starts_with(prefix)) {
            continue;
        }
        const char* digits = name.c_str() + prefix.size();
        char* end = nullptr;
        const long pid = std::strtol(digits, &end, 10);
        if (end == digits || *end != '.' || pid <= 0 || pid == ::getpid()) {
            continue;
        }
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            ::unlink(entries->path().c_str());
        }
    }
}

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowErrno("write");
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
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

void WriteFileAtomically(const std::string& name, std::string_view bytes) {
    // A link keeps pointing at the file it names: the file it leads to is replaced, not the link.
    std::error_code error;
    const std::string path = std::filesystem::is_symlink(name, error)
                                 ? std::filesystem::weakly_canonical(name, error).string()
                                 : name;
    RemoveStaleTemporaries(path);
    const std::string temporary = TemporaryNameFor(path);
    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.Get() < 0) {
        ThrowErrno("open " + temporary);
    }
    try {
        struct stat existing {};
        if (::stat(path.c_str(), &existing) == 0 &&
            ::fchmod(fd.Get(), existing.st_mode & 07777) != 0) {
            ThrowErrno("fchmod");
        }
        WriteAll(fd.Get(), bytes);
        if (::fsync(fd.Get()) != 0) {
            ThrowErrno("fsync");
        }
        if (fd.Close() != 0) {
            ThrowErrno("close");
        }
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            ThrowErrno("rename");
        }
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // The rename is durable only once the folder itself reached the disk.
    FileDescriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0) {
        ::fsync(folder.Get());
    }
}

}  // namespace quorvane::platform
