// Stands in for the batch runner until TExecutProgramm defines MakeBatchRunner: it ends the
// batch at once, as one whose configuration could not be loaded.
#include "batch/BatchRunner.h"

namespace quorvane {

namespace {

class PendingBatchRunner : public BatchRunner {
  public:
    explicit PendingBatchRunner(BatchWindow& window) : window_(window) {
        window_.Post(ProgressMessage::RunnerFinished, 0, 0);
    }
    ~PendingBatchRunner() override { window_.Post(ProgressMessage::RunnerDestroyed, 0, 0); }
    bool NothingRun() const override { return true; }

  private:
    BatchWindow& window_;
};

}  // namespace

std::unique_ptr<BatchRunner> MakeBatchRunner(BatchWindow& window) {
    return std::make_unique<PendingBatchRunner>(window);
}

}  // namespace quorvane
