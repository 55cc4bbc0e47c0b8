/*
 * Reads the stop signals as data from a descriptor, so the handler runs as ordinary code on a
 * thread. The constructor opens a signalfd and an eventfd and starts Take, which polls both until
 * the destructor writes to the eventfd.
 */
#include "batch/StopSignals.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <stdexcept>

namespace quorvane {
namespace {

sigset_t StopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

void BlockStopSignals() {
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

StopSignals::StopSignals(Handler onFirst) : onFirst_(std::move(onFirst)) {
    const sigset_t set = StopSet();
    signals_ = signalfd(-1, &set, SFD_CLOEXEC);
    wake_ = eventfd(0, EFD_CLOEXEC);
    // A throwing constructor gets no destructor call, so whichever descriptor did open is closed
    // here.
    if (signals_ < 0 || wake_ < 0) {
        if (signals_ >= 0) {
            close(signals_);
        }
        if (wake_ >= 0) {
            close(wake_);
        }
        throw std::runtime_error("cannot watch SIGINT and SIGTERM");
    }
    thread_ = std::thread([this] { Take(); });
}

StopSignals::~StopSignals() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
    // Join before closing, since Take still polls both descriptors until it returns.
    thread_.join();
    close(signals_);
    close(wake_);
}

void StopSignals::Take() {
    bool first = true;
    for (;;) {
        pollfd watched[2] = {{signals_, POLLIN, 0}, {wake_, POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // Checked before the signals, so shutdown wins when both are ready.
        if ((watched[1].revents & POLLIN) != 0) {
            return;
        }
        signalfd_siginfo info{};
        if (read(signals_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) {
            continue;
        }
        const int signalNumber = static_cast<int>(info.ssi_signo);
        if (!first) {
            // Skips destructors and exit handlers, so a stuck section cannot delay the end; SIGINT
            // (2) gives status 130.
            _exit(128 + signalNumber);
        }
        first = false;
        // Runs on this thread, so a second signal is not read until the handler returns.
        onFirst_(signalNumber);
    }
}

}  // namespace quorvane
