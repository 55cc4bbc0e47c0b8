// Stands in for the batch runner until TExecutProgramm defines MakeBatchRunner: it ends the
// batch at once, as one whose configuration could not be loaded.
#include "batch/BatchRunner.h"

namespace quorvane {

namespace {

class PendingBatchRunner : public BatchRunner {
  public:
    explicit PendingBatchRunner(BatchWindow& window) {
        window.SetConfigurationFailed();
        window.Post(ProgressMessage::RunnerFinished, 0, 0);
    }
};

}  // namespace

std::unique_ptr<BatchRunner> MakeBatchRunner(BatchWindow& window) {
    return std::make_unique<PendingBatchRunner>(window);
}

}  // namespace quorvane
