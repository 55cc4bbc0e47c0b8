/*
 * Runs one section on a detached, low-priority thread that owns its TExecuting object. Start moves
 * the object into the thread, Execute runs the section between resetting and setting DoneEvent,
 * and the handle, shared with outside holders, is marked finished last.
 */
#include "batch/TExecuting.h"

#include <sys/resource.h>
#include <unistd.h>

#include <thread>

#include "engine/EngineLog.h"
#include "engine/Reporter.h"
#include "engine/RunMode.h"
#include "engine/Section.h"

namespace quorvane {
namespace {

// The lowest priority above idle: section threads must leave the windows responsive.
constexpr int kSectionThreadNiceness = 10;

}  // namespace

std::array<std::shared_ptr<platform::ThreadHandle>, kSectionThreadHandleCount> SectionThreadHandles;

TExecuting::TExecuting(std::shared_ptr<TSection> section)
    : section_(std::move(section)), handle_(std::make_shared<platform::ThreadHandle>()) {}

TExecuting::~TExecuting() {
    section_->RunningThread = nullptr;
}

void TExecuting::Start(std::unique_ptr<TExecuting> thread) {
    std::thread([self = std::move(thread)]() mutable {
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kSectionThreadNiceness);
        self->Execute();
        const auto handle = self->handle_;
        // Frees the object first, so RunningThread is already null when a waiter sees the handle
        // finished; hence the copy of handle_.
        self.reset();
        handle->MarkFinished();
    }).detach();
}

void TExecuting::Execute() {
    section_->DoneEvent.Reset();
    section_->Run();
    if (RunFromEditor) {
        CurrentReporter().SetElapsedTimer(*section_, false);
        Log(Msg(7) + "\r\n");
    }
    section_->DoneEvent.Set();
}

}  // namespace quorvane
