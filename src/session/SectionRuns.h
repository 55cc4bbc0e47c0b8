// The section runs of a session: each on a thread of its own, working on a snapshot of its
// section's settings taken when it starts, so that editing the section never touches what a
// running thread reads. Every thread started here is joined here: by JoinAll, when a new run
// starts (the ended ones), and at the latest by the destructor.
#pragma once

#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/RunObserver.h"

namespace quorvane {

class TSection;

class SectionRuns {
  public:
    SectionRuns() = default;
    // Stops every run and waits for all of their threads.
    ~SectionRuns();
    SectionRuns(const SectionRuns&) = delete;
    SectionRuns& operator=(const SectionRuns&) = delete;

    // Starts a run of the section (the list's entry, which the run never reads again);
    // false when a run of it has not ended yet. The observer gets every event of the run;
    // its SectionFinished comes once the run counts as ended here.
    bool Start(const std::shared_ptr<TSection>& section, RunObserver& observer,
               bool protocolEnabled);
    bool IsRunning(const TSection& section) const;
    bool AnyRunning() const;

    // Asks the run of the section to stop at its next record.
    void Stop(const TSection& section);
    // Asks every run to stop; runs started from now on, until JoinAll returns, stop at their
    // first record.
    void StopAll();

    // True from StopAll until JoinAll returns.
    bool StopRequested() const;

    // Blocks until the run of the section has ended.
    void Wait(const TSection& section);
    // Blocks until every run has ended, then joins their threads; new runs may start again.
    void JoinAll();

  private:
    struct Run {
        // The list's entry: kept alive so that no other section can take its address.
        std::shared_ptr<const TSection> section;
        std::shared_ptr<TSection> snapshot;
        bool ended = false;
        std::thread thread;
    };

    void Execute(Run& run, RunObserver& observer);
    // Joins the threads of the runs that have ended and forgets them; mutex_ is held.
    void ReapEnded(std::unique_lock<std::mutex>& lock);
    const Run* Find(const TSection& section) const;

    mutable std::mutex mutex_;
    std::condition_variable ended_;
    std::list<Run> runs_;
    bool stopping_ = false;
};

}  // namespace quorvane
