#include "data/ib/ClientLibrary.h"

#include <firebird/Interface.h>

#include <atomic>

namespace quorvane::ib {
namespace {

std::atomic<bool> started{false};

int RefuseShutdownForSignal(const int reason, const int, void*) {
    return reason == fb_shutrsn_signal ? 1 : 0;
}

}  // namespace

void StartClientLibrary() {
    ISC_STATUS_ARRAY status{};
    fb_shutdown_callback(status, RefuseShutdownForSignal, fb_shut_confirmation, nullptr);
    started = true;
}

void ShutDownClientLibrary() {
    if (started.exchange(false)) {
        fb_shutdown(0, fb_shutrsn_app_stopped);
    }
}

}  // namespace quorvane::ib
