// The hand-over between the progress window and the batch runner (TExecutProgramm): what the
// runner asks of the window, and how the window creates and frees the runner.
//
// The window creates the runner on WM_START_BATCH through a BatchRunnerFactory; the runner
// starts its own thread, and its last step there is to post WM_RUNNER_FINISHED. On that
// message the window asks the runner's ExitStatus() and destroys the runner, whose destructor
// (on the user-interface thread) joins its thread, frees the sections and posts
// WM_RUNNER_DESTROYED.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "batch/ProgressMessage.h"

namespace quorvane {

class Session;

// The state image of a row, an index into the window's image list.
enum class StateImage : int {
    Failed = 0,    // red lamp
    Running = 1,   // bright green lamp
    Idle = 2,      // dark green lamp: waiting to start, or ended without a recorded error
    Computer = 3,  // not used by the rows
};

// The progress window as the runner sees it. Every call may come from the runner's thread;
// the calls that change the window are carried out on the user-interface thread and return
// only when they are done, so that a row exists before any section can report on it.
class BatchWindow {
  public:
    virtual ~BatchWindow() = default;
    // Posts a progress message to the window; never waits, keeps the order of the calls.
    virtual void Post(ProgressMessage message, long long wParam, long long lParam) = 0;
    // The mode of the batch, set by WM_START_BATCH: all sections at once when true.
    virtual bool Parallel() const = 0;
    virtual void HideWindow() = 0;
    virtual void ClearRows() = 0;
    // Adds a row and returns its index, the ListIndex of the section of the same index in the
    // session's SectionList.
    virtual int AddRow(const std::string& caption, StateImage image) = 0;
};

// The batch runner, owned by the progress window from WM_START_BATCH to WM_RUNNER_FINISHED.
class BatchRunner {
  public:
    virtual ~BatchRunner() = default;
    // The batch's exit status (see RunBatch). Asked on WM_RUNNER_FINISHED.
    virtual int ExitStatus() const = 0;
};

using BatchRunnerFactory =
    std::function<std::unique_ptr<BatchRunner>(BatchWindow& window, Session& session)>;

// Creates and starts the program's batch runner for the window, on the session's sections.
std::unique_ptr<BatchRunner> MakeBatchRunner(BatchWindow& window, Session& session);

}  // namespace quorvane
