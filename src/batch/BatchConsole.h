// What a batch says on the terminal and to a scheduler besides the log, as a view of the
// batch: while it runs, the rows' captions on standard output and one status line on standard
// error (each only when that is a terminal), the line redrawn at most four times a second; at
// its end the summary table, the summary's JSON file and, off a terminal, a line on standard
// error for each reason the batch did not end well.
#pragma once

#include <QTimer>
#include <memory>
#include <string>

#include "batch/BatchEventBridge.h"
#include "batch/ProgressRows.h"
#include "batch/SectionResults.h"

namespace quorvane {

// Where the console writes, and how.
struct ConsoleSettings {
    bool StatusLine = false;    // standard error is a terminal
    bool EchoCaptions = false;  // standard output is a terminal
};

class BatchConsole final : public BatchView {
  public:
    // `live` gives the running sections' rows for the status line.
    BatchConsole(const BatchEventBridge& live, ConsoleSettings settings);
    ~BatchConsole() override;
    BatchConsole(const BatchConsole&) = delete;
    BatchConsole& operator=(const BatchConsole&) = delete;

    void RowsListed(const std::vector<ListedRow>& rows) override;
    void NothingToRun(const std::string& reason) override;
    void SectionStarted(int row) override;
    void RowCount(int row, long long rows, bool failed) override;
    void StateChanged(int row, RunState state) override;
    void SectionFinished(const FinishedSection& section) override;

    // What the end of a batch asks of the console.
    struct Ending {
        bool PrintTable = false;
        std::string JsonPath;         // empty: no JSON file
        bool ReportFailures = false;  // standard error is no terminal
    };
    // Clears the status line, prints the table when asked, writes the JSON file when a path is
    // given and reports the failures when asked. Returns the program's exit status: the
    // batch's, or 1 when it was 0 and the JSON file could not be written (reported on standard
    // error and in the log).
    int Finish(int exitStatus, const Ending& ending);

  private:
    void Redraw();
    void ClearLine();

    const BatchEventBridge& live_;
    SectionResults results_;
    std::unique_ptr<CaptionEcho> echo_;
    QTimer timer_;
    bool lineShown_ = false;
};

}  // namespace quorvane
