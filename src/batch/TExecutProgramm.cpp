/*
 * Runs RunBatch on a thread of its own, so that the window's thread stays free for events; the end
 * is reported in two steps, RunnerFinished from the thread and RunnerDestroyed from the
 * destructor.
 */
#include "batch/TExecutProgramm.h"

#include <string>
#include <utility>

#include "batch/RunBatch.h"
#include "engine/EngineLog.h"
#include "session/Session.h"

namespace quorvane {

std::unique_ptr<BatchRunner> MakeBatchRunner(BatchWindow& window, Session& session) {
    return std::make_unique<TExecutProgramm>(window, session);
}

TExecutProgramm::TExecutProgramm(BatchWindow& window, Session& session, BatchChoice choice)
    : window_(window), session_(session), choice_(std::move(choice)) {
    Log(std::string(65, '-'));
    Log(Msg(6));
    thread_ = std::thread([this, parallel = window.Parallel()] {
        exitStatus_ = RunBatch(session_, parallel, window_, choice_);
        window_.Post(ProgressMessage::RunnerFinished, 0, 0);
    });
}

TExecutProgramm::~TExecutProgramm() {
    if (thread_.joinable()) {
        thread_.join();
    }
    // Comes after the join, since RunBatch works on the same session until it returns.
    session_.SectionList.clear();
    window_.Post(ProgressMessage::RunnerDestroyed, 0, 0);
}

}  // namespace quorvane
