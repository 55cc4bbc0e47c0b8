#include "batch/BatchConsole.h"

#include <sys/ioctl.h>
#include <unistd.h>
#include <cstdio>
#include <exception>

#include "batch/StatusLine.h"
#include "log/Log.h"

namespace quorvane {
namespace {

constexpr int kRedrawMilliseconds = 250;

std::size_t TerminalWidth() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) {
        return size.ws_col - 1u;  // the last column would wrap on some terminals
    }
    return 79;
}

}  // namespace

BatchConsole::BatchConsole(bool statusLine) {
    if (statusLine) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Redraw(); });
        timer_.start(kRedrawMilliseconds);
    }
}

BatchConsole::~BatchConsole() {
    ClearLine();
}

void BatchConsole::Redraw() {
    const std::string text = StatusLineText(results_.Running(), TerminalWidth());
    if (text.empty() && !lineShown_) {
        return;
    }
    std::fputs(StatusLineRedraw(text).c_str(), stderr);
    std::fflush(stderr);
    lineShown_ = !text.empty();
}

void BatchConsole::ClearLine() {
    timer_.stop();
    if (lineShown_) {
        std::fputs(StatusLineRedraw("").c_str(), stderr);
        std::fflush(stderr);
        lineShown_ = false;
    }
}

void BatchConsole::Finish(int exitStatus, bool printTable, const std::string& jsonPath) {
    ClearLine();
    const BatchOutcome outcome = results_.Outcome(exitStatus);
    if (printTable) {
        std::fputs(SummaryTable(outcome).c_str(), stdout);
        std::fflush(stdout);
    }
    if (jsonPath.empty()) {
        return;
    }
    try {
        WriteSummaryJson(jsonPath, outcome);
    } catch (const std::exception& error) {
        const std::string text =
            "The summary could not be written to " + jsonPath + ": " + error.what();
        WriteLog(text);
        std::fprintf(stderr, "quorvane: %s\n", text.c_str());
    }
}

}  // namespace quorvane
