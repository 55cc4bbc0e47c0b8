// The batch runner: a thread that loads every section of the INI file and runs each on a
// section thread, all at once (parallel) or one after another (sequential), then tells the
// progress window that the batch has finished.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "batch/BatchRunner.h"

namespace quorvane {

class TExecutProgramm final : public BatchRunner {
  public:
    // Logs the start lines and starts the runner thread at once, in the window's mode. Only the
    // sections named in chosenSections run (every one when it is empty).
    explicit TExecutProgramm(BatchWindow& window, std::vector<std::string> chosenSections = {});
    // Frees the sections, waits for the thread (which has finished) and posts RunnerDestroyed.
    ~TExecutProgramm() override;
    TExecutProgramm(const TExecutProgramm&) = delete;
    TExecutProgramm& operator=(const TExecutProgramm&) = delete;

    // True when the batch could not run: the INI file could not be loaded, held no section,
    // or held more sections than a parallel batch can run. Valid once RunnerFinished arrived.
    bool NothingRun() const override { return nothingRun_; }
    bool LeftOutUnnamedSections() const override { return leftOutUnnamed_; }

  private:
    void Execute();
    // Hides the window, loads the sections and clears the rows; false when there is nothing
    // to run (the reason is logged). Each section without a name is logged as left out.
    bool LoadBatch();
    void RunParallel();
    void RunSequential();

    BatchWindow& window_;
    bool parallel_;
    std::vector<std::string> chosenSections_;
    std::atomic<bool> nothingRun_{false};
    std::atomic<bool> leftOutUnnamed_{false};
    std::thread thread_;
};

}  // namespace quorvane
