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

BatchConsole::BatchConsole(const BatchEventBridge& live, ConsoleSettings settings) : live_(live) {
    if (settings.EchoCaptions) {
        echo_ = std::make_unique<CaptionEcho>();
    }
    if (settings.StatusLine) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Redraw(); });
        timer_.start(kRedrawMilliseconds);
    }
}

BatchConsole::~BatchConsole() {
    ClearLine();
}

void BatchConsole::RowsListed(const std::vector<ListedRow>& rows) {
    results_.RowsListed(rows);
    if (echo_) {
        echo_->RowsListed(rows);
    }
}

void BatchConsole::NothingToRun(const std::string& reason) {
    results_.NothingToRun(reason);
}

void BatchConsole::SectionStarted(int row) {
    results_.SectionStarted(row);
    if (echo_) {
        echo_->SectionStarted(row);
    }
}

void BatchConsole::RowCount(int row, long long rows, bool failed) {
    results_.RowCount(row, rows, failed);
    if (echo_) {
        echo_->RowCount(row, rows, failed);
    }
}

void BatchConsole::StateChanged(int row, RunState state) {
    if (echo_) {
        echo_->StateChanged(row, state);
    }
}

void BatchConsole::SectionFinished(const FinishedSection& section) {
    results_.SectionFinished(section);
}

void BatchConsole::Redraw() {
    const std::string text = StatusLineText(live_.Running(), TerminalWidth());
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

int BatchConsole::Finish(int exitStatus, const Ending& ending) {
    ClearLine();
    BatchOutcome outcome = results_.Outcome(exitStatus);
    if (!ending.JsonPath.empty()) {
        try {
            WriteSummaryJson(ending.JsonPath, outcome);
        } catch (const std::exception& error) {
            const std::string text =
                "The summary could not be written to " + ending.JsonPath + ": " + error.what();
            WriteLog(text);
            std::fprintf(stderr, "quorvane: %s\n", text.c_str());
            if (exitStatus == 0) {
                exitStatus = 1;
                outcome.ExitStatus = 1;
            }
        }
    }
    if (ending.PrintTable) {
        std::fputs(SummaryTable(outcome).c_str(), stdout);
        std::fflush(stdout);
    }
    if (ending.ReportFailures && exitStatus != 0) {
        for (const std::string& line : FailureLines(outcome)) {
            std::fprintf(stderr, "quorvane: %s\n", line.c_str());
        }
        std::fflush(stderr);
    }
    return exitStatus;
}

}  // namespace quorvane
