#include "support/NoPermissionOverride.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>

namespace quorvane::test {
namespace {

// The calling thread's capabilities (pid 0: this thread only).
__user_cap_header_struct ThisThread() {
    return {_LINUX_CAPABILITY_VERSION_3, 0};
}

void Set(const std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3>& data) {
    auto header = ThisThread();
    if (::syscall(SYS_capset, &header, data.data()) != 0) {
        throw std::runtime_error("capset failed");
    }
}

}  // namespace

NoPermissionOverride::NoPermissionOverride() {
    auto header = ThisThread();
    if (::syscall(SYS_capget, &header, saved_.data()) != 0) {
        throw std::runtime_error("capget failed");
    }
    auto reduced = saved_;
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        reduced[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
    }
    Set(reduced);
}

NoPermissionOverride::~NoPermissionOverride() {
    try {
        Set(saved_);
    } catch (const std::exception&) {
        // Nothing to do: the thread keeps fewer capabilities than it had.
    }
}

}  // namespace quorvane::test
