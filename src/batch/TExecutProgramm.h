// The batch runner: a thread that makes the whole batch run (RunBatch) in the window's mode,
// then tells the progress window that the batch has finished.
#pragma once

#include <atomic>
#include <thread>

#include "batch/BatchRunner.h"
#include "batch/RunBatch.h"

namespace quorvane {

class TExecutProgramm final : public BatchRunner {
  public:
    // Logs the start lines and starts the runner thread at once, in the window's mode, with
    // what the command line chose.
    TExecutProgramm(BatchWindow& window, Session& session, BatchChoice choice = {});
    // Waits for the thread (which has finished), frees the sections and posts RunnerDestroyed.
    ~TExecutProgramm() override;
    TExecutProgramm(const TExecutProgramm&) = delete;
    TExecutProgramm& operator=(const TExecutProgramm&) = delete;

    // RunBatch's exit status; valid once RunnerFinished arrived.
    int ExitStatus() const override { return exitStatus_; }

  private:
    BatchWindow& window_;
    Session& session_;
    BatchChoice choice_;
    std::atomic<int> exitStatus_{0};
    std::thread thread_;
};

}  // namespace quorvane
