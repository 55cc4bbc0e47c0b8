#include "platform/FileReplacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quorvane::platform {
namespace {

// A chain of links longer than the system follows (its ELOOP limit) is refused.
constexpr int kMaxLinks = 40;
// How many random names are tried before the folder is taken to refuse new files.
constexpr int kNameAttempts = 100;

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

// The temporary files of one file are ".<name>.tmp.<pid>.<random>" beside it; this is the
// part before the process id.
std::string TemporaryPrefixFor(const std::string& path) {
    const auto slash = path.rfind('/');
    return "." + (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp.";
}

std::string RandomHex() {
    std::uint64_t random = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&random);
    for (std::size_t got = 0; got < sizeof random;) {
        const ssize_t read = ::getrandom(bytes + got, sizeof random - got, 0);
        if (read < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowErrno("getrandom");
        }
        got += static_cast<std::size_t>(read);
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(random));
    return text;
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

// The rule of the kernel's protected_symlinks, kept whatever the system's setting: a link in a
// folder every user may write and only owners may delete from (sticky, as /tmp) is followed only
// when it is the process's own or the folder owner's; another user's could lead anywhere.
bool PlantedByAnother(const std::string& link, const struct stat& linkInfo) {
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) != 0) {
        return false;
    }
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return shared && linkInfo.st_uid != ::geteuid() && linkInfo.st_uid != folder.st_uid;
}

}  // namespace

std::string FollowLinks(const std::string& path) {
    std::string current = path;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current;
        }
        if (links == kMaxLinks) {
            errno = ELOOP;
            ThrowErrno("follow " + path);
        }
        if (PlantedByAnother(current, info)) {
            errno = EACCES;
            ThrowErrno("follow " + current + ", a link another user made in a shared folder");
        }
        std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1,
                           '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0) {
            ThrowErrno("readlink " + current);
        }
        target.resize(static_cast<std::size_t>(length));
        current = target.starts_with('/') ? target : FolderOf(current) + "/" + target;
    }
}

FileReplacement::FileReplacement(const std::string& target, mode_t newFileMode)
    : target_(FollowLinks(target)) {
    RemoveStaleTemporaries(target_);
    const std::string stem =
        (target_.find('/') == std::string::npos ? std::string()
                                                : target_.substr(0, target_.rfind('/') + 1)) +
        TemporaryPrefixFor(target_) + std::to_string(::getpid()) + ".";
    for (int attempt = 0;; ++attempt) {
        temporary_ = stem + RandomHex();
        const int fd = ::open(temporary_.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, newFileMode);
        if (fd >= 0) {
            fd_.Reset(fd);
            return;
        }
        if (errno != EEXIST || attempt + 1 == kNameAttempts) {
            ThrowErrno("open " + temporary_);
        }
    }
}

FileReplacement::~FileReplacement() {
    if (!committed_) {
        ::unlink(temporary_.c_str());
    }
}

void FileReplacement::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_.Get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowErrno("write " + temporary_);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void FileReplacement::Commit() {
    struct stat existing {};
    if (::stat(target_.c_str(), &existing) == 0) {
        struct stat created {};
        if (::fstat(fd_.Get(), &created) != 0) {
            ThrowErrno("fstat " + temporary_);
        }
        // Only a privileged process may give a file away; others keep their own owner. The
        // owner goes first: changing it clears the set-user-ID and set-group-ID bits.
        if ((created.st_uid != existing.st_uid || created.st_gid != existing.st_gid) &&
            ::fchown(fd_.Get(), existing.st_uid, existing.st_gid) != 0 && errno != EPERM) {
            ThrowErrno("fchown " + temporary_);
        }
        if (::fchmod(fd_.Get(), existing.st_mode & 07777) != 0) {
            ThrowErrno("fchmod " + temporary_);
        }
    }
    if (::fsync(fd_.Get()) != 0) {
        ThrowErrno("fsync " + temporary_);
    }
    if (fd_.Close() != 0) {
        ThrowErrno("close " + temporary_);
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        ThrowErrno("rename " + temporary_);
    }
    committed_ = true;
    // The rename is durable only once the folder itself reached the disk.
    const FileDescriptor folder(
        ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0) {
        ::fsync(folder.Get());
    }
}

}  // namespace quorvane::platform
