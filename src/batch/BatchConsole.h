// What a batch says on the terminal and to a scheduler besides the log: while it runs, one
// status line on standard error (only when that is a terminal), redrawn at most four times a
// second; at its end the summary table on standard output and the summary's JSON file.
#pragma once

#include <QTimer>
#include <string>

#include "batch/SectionResults.h"

namespace quorvane {

class BatchConsole {
  public:
    explicit BatchConsole(bool statusLine);
    ~BatchConsole();
    BatchConsole(const BatchConsole&) = delete;
    BatchConsole& operator=(const BatchConsole&) = delete;

    // The observer of the batch's runs that gathers what the summary and the status line show.
    RunObserver& Results() { return results_; }

    // Clears the status line, prints the table when asked and writes the JSON file when a path
    // is given. A JSON file that cannot be written is reported on standard error and in the
    // log; the exit status stays the batch's.
    void Finish(int exitStatus, bool printTable, const std::string& jsonPath);

  private:
    void Redraw();
    void ClearLine();

    SectionResults results_;
    QTimer timer_;
    bool lineShown_ = false;
};

}  // namespace quorvane
