#include "batch/StopSignals.h"

#include <fcntl.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <csignal>
#include <stdexcept>

namespace quorvane {

namespace {

// The handler may only touch these: the write end of the pipe and whether a signal came.
volatile std::sig_atomic_t signalReceived = 0;
int signalPipeWriteEnd = -1;

extern "C" void OnStopSignal(int signalNumber) {
    if (signalReceived != 0) {
        _exit(128 + signalNumber);
    }
    signalReceived = 1;
    const auto byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = write(signalPipeWriteEnd, &byte, 1);
}

void SetHandler(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, nullptr);
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("cannot create the pipe for SIGINT and SIGTERM");
    }
    signalReceived = 0;
    signalPipeWriteEnd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::ReadPipe);
    SetHandler(SIGINT, OnStopSignal);
    SetHandler(SIGTERM, OnStopSignal);
}

StopSignals::~StopSignals() {
    SetHandler(SIGINT, SIG_DFL);
    SetHandler(SIGTERM, SIG_DFL);
    signalPipeWriteEnd = -1;
    close(pipe_[0]);
    close(pipe_[1]);
}

void StopSignals::ReadPipe() {
    // Only the first signal writes to the pipe (a second one ends the process).
    unsigned char signalNumber = 0;
    if (read(pipe_[0], &signalNumber, 1) == 1) {
        emit StopRequested(signalNumber);
    }
}

}  // namespace quorvane
