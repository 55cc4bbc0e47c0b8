#include "session/SectionRuns.h"

#include <sys/resource.h>
#include <unistd.h>

#include "engine/Section.h"

namespace quorvane {
namespace {

// The lowest priority above idle: section threads must leave the windows responsive.
constexpr int kSectionThreadNiceness = 10;

}  // namespace

SectionRuns::~SectionRuns() {
    StopAll();
    JoinAll();
}

bool SectionRuns::Start(const std::shared_ptr<TSection>& section, RunObserver& observer,
                        bool protocolEnabled) {
    std::unique_lock lock(mutex_);
    ReapEnded(lock);
    if (Find(*section) != nullptr) {
        return false;
    }
    Run& run = runs_.emplace_back(Run{section, section->Snapshot(), false, {}});
    run.snapshot->ProtocolEnabled = protocolEnabled;
    if (stopping_) {
        run.snapshot->KeepRunning = false;
    }
    run.thread = std::thread([this, &run, &observer] { Execute(run, observer); });
    return true;
}

void SectionRuns::Execute(Run& run, RunObserver& observer) {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kSectionThreadNiceness);
    const RunSummary summary = run.snapshot->Run(observer);
    {
        const std::lock_guard lock(mutex_);
        run.ended = true;
    }
    ended_.notify_all();
    observer.SectionFinished(*run.snapshot, summary);
}

bool SectionRuns::IsRunning(const TSection& section) const {
    const std::lock_guard lock(mutex_);
    return Find(section) != nullptr;
}

bool SectionRuns::AnyRunning() const {
    const std::lock_guard lock(mutex_);
    for (const Run& run : runs_) {
        if (!run.ended) {
            return true;
        }
    }
    return false;
}

void SectionRuns::Stop(const TSection& section) {
    const std::lock_guard lock(mutex_);
    if (const Run* run = Find(section)) {
        run->snapshot->KeepRunning = false;
    }
}

void SectionRuns::StopAll() {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    for (const Run& run : runs_) {
        run.snapshot->KeepRunning = false;
    }
}

bool SectionRuns::StopRequested() const {
    const std::lock_guard lock(mutex_);
    return stopping_;
}

void SectionRuns::Wait(const TSection& section) {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [&] { return Find(section) == nullptr; });
}

void SectionRuns::JoinAll() {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [&] {
        for (const Run& run : runs_) {
            if (!run.ended) {
                return false;
            }
        }
        return true;
    });
    ReapEnded(lock);
    stopping_ = false;
}

void SectionRuns::ReapEnded(std::unique_lock<std::mutex>& lock) {
    std::list<Run> ended;
    for (auto run = runs_.begin(); run != runs_.end();) {
        const auto next = std::next(run);
        if (run->ended) {
            ended.splice(ended.end(), runs_, run);
        }
        run = next;
    }
    // A thread that has marked its run ended may still be delivering SectionFinished.
    lock.unlock();
    for (Run& run : ended) {
        run.thread.join();
    }
    lock.lock();
}

const SectionRuns::Run* SectionRuns::Find(const TSection& section) const {
    for (const Run& run : runs_) {
        if (run.section.get() == &section && !run.ended) {
            return &run;
        }
    }
    return nullptr;
}

}  // namespace quorvane
