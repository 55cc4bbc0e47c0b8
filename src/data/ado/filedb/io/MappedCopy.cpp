#include "data/ado/filedb/io/MappedCopy.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>

namespace quorvane::ado::filedb {
namespace {

// Set on a thread only while it copies into a mapping.
thread_local sigjmp_buf* escape = nullptr;
struct sigaction previousAction {};

void OnBusFault(int, siginfo_t*, void*) {
    if (escape != nullptr) {
        siglongjmp(*escape, 1);
    }
    // A fault outside a copy here is handled as before: the store is tried again on return.
    sigaction(SIGBUS, &previousAction, nullptr);
}

void InstallHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusFault;
        // Not blocked while handled: the jump out of the handler leaves the signal mask as is.
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &previousAction);
    });
}

}  // namespace

bool CopyToMapping(void* to, const void* from, std::size_t size) {
    InstallHandler();
    sigjmp_buf here;
    if (sigsetjmp(here, 0) != 0) {
        escape = nullptr;
        return false;
    }
    // The fences keep the copy between the two stores, where the handler sees them.
    escape = &here;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(to, from, size);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    escape = nullptr;
    return true;
}

}  // namespace quorvane::ado::filedb
