// Holds the calling thread to file permissions as any user is held, root too: while it lives,
// the capabilities that pass over them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER) are
// out of the thread's effective set, so that a test sees a read-only file refused as a user
// would. They come back when it ends; other threads keep theirs throughout.
#pragma once

#include <linux/capability.h>

#include <array>

namespace quorvane::test {

class NoPermissionOverride {
  public:
    NoPermissionOverride();
    ~NoPermissionOverride();
    NoPermissionOverride(const NoPermissionOverride&) = delete;
    NoPermissionOverride& operator=(const NoPermissionOverride&) = delete;

  private:
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> saved_{};
};

}  // namespace quorvane::test
