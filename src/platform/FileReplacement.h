// The new version of a file, written beside it and renamed over it, so that a crash leaves
// either the old file or the new one, never half of one. It is the one way the program replaces
// a file whole.
//
// The temporary file is created in the folder of the file that is replaced, under a name with
// random bytes in it, with O_CREAT|O_EXCL|O_NOFOLLOW: a file or link that another user planted
// beside the target is never opened, let alone written through. A target that is a symbolic
// link is replaced where the link leads, and the link stays a link; but a link another user
// made in a shared sticky folder (such as /tmp) is refused, as the kernel's protected_symlinks
// does, since it could lead to any file the process may write. The new version takes the
// old file's mode (and its owner and group, where the process may set them); a new file gets
// the mode the caller asks, less the umask, as open(2) gives it. The temporary files of writers
// that were killed are removed by the next replacement of that file.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/FileDescriptor.h"

namespace quorvane::platform {

// The mode a new file gets unless the caller asks for another (the umask applies).
inline constexpr mode_t kNewFileMode = 0666;
// The mode of a new file that may hold passwords or row values (the INI file, the logs, the
// summary, the registry file): its owner's alone.
inline constexpr mode_t kPrivateFileMode = 0600;

// Where path leads once every symbolic link on its last component is followed (relative links
// taken from the link's folder); path itself when it is no link or does not exist. Raises
// std::system_error (EACCES) for a link another user made in a shared sticky folder.
std::string FollowLinks(const std::string& path);

class FileReplacement {
  public:
    // Creates the temporary file. Errors raise std::system_error.
    explicit FileReplacement(const std::string& target, mode_t newFileMode = kNewFileMode);
    // Removes the temporary file unless it was committed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // The file that Commit replaces: the target with its links followed.
    const std::string& Target() const { return target_; }
    // The temporary file, for a library that writes or reads it by name.
    const std::string& Path() const { return temporary_; }
    int Descriptor() const { return fd_.Get(); }

    // Appends the bytes (retrying short writes).
    void Write(std::string_view bytes);
    // Gives the temporary file the target's mode and owner, syncs it, renames it over the
    // target and syncs the folder. Errors raise std::system_error; the target is then left as
    // it was.
    void Commit();

  private:
    std::string target_;
    std::string temporary_;
    FileDescriptor fd_;
    bool committed_ = false;
};

}  // namespace quorvane::platform
