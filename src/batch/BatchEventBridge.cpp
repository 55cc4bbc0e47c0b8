/*
 * Turns each observer call on a batch thread into a step that owns copies of its values, and posts
 * that step to be carried out on the views' thread. Beside this queue it keeps a map of the
 * running sections, which the batch's threads change and Running reads under one lock. The map
 * therefore tells what runs now, while the views may still be working through earlier events.
 */
#include "batch/BatchEventBridge.h"

#include <utility>

#include "engine/ConnectionText.h"
#include "engine/EngineLog.h"
#include "engine/Section.h"

namespace quorvane {

BatchEventBridge::BatchEventBridge(Post post) : post_(std::move(post)) {}

void BatchEventBridge::AddView(BatchView& view) {
    views_.push_back(&view);
}

void BatchEventBridge::ToViews(std::function<void(BatchView&)> step) {
    // The step carries its own copy of the view list, so it never reads views_ from the other
    // thread; a view added later misses the steps already posted.
    post_([views = views_, step = std::move(step)] {
        for (BatchView* view : views) {
            step(*view);
        }
    });
}

void BatchEventBridge::RowsListed(const std::vector<ListedRow>& rows) {
    ToViews([rows](BatchView& view) { view.RowsListed(rows); });
}

void BatchEventBridge::NothingToRun(const std::string& reason) {
    ToViews([reason](BatchView& view) { view.NothingToRun(reason); });
}

void BatchEventBridge::SectionStarted(const TSection& section) {
    const int row = section.ListIndex;
    {
        const std::lock_guard guard(lock_);
        // Entered before the step is posted, so the bridge already knows the section when the
        // views hear of its start.
        running_[row] = Live{&section, Clock::now()};
    }
    ToViews([row](BatchView& view) { view.SectionStarted(row); });
}

void BatchEventBridge::RowCount(const TSection& section, long long rows, bool failed) {
    // The row index is read here and not in the step, which may run after the section has gone.
    ToViews([row = section.ListIndex, rows, failed](BatchView& view) {
        view.RowCount(row, rows, failed);
    });
}

void BatchEventBridge::StateChanged(const TSection& section, RunState state, const std::string&) {
    ToViews([row = section.ListIndex, state](BatchView& view) { view.StateChanged(row, state); });
}

void BatchEventBridge::SectionFinished(const TSection& section, const RunSummary& summary) {
    FinishedSection finished;
    finished.Row = section.ListIndex;
    finished.Name = section.Name;
    finished.Outcome = summary.Outcome;
    finished.Rows = summary.Rows;
    finished.Seconds = summary.ElapsedSeconds;
    finished.Incremental = summary.Incremental;
    // The views name the section themselves: its error goes without the log's name prefix.
    const std::string prefix = "[" + section.Name + "] ";
    // With the section Orders, "[Orders] no such table" becomes "no such table"; an error without
    // that prefix stays whole.
    const std::string error = summary.FirstError.starts_with(prefix)
                                  ? summary.FirstError.substr(prefix.size())
                                  : summary.FirstError;
    // Both connections' passwords are masked before the text leaves for the views, since it ends
    // up on the terminal and in the JSON file.
    finished.FirstError =
        OneLine(MaskPasswords(error, {section.Source.Password, section.Target.Password}));
    {
        // Once the entry is erased under the lock, no call of Running can still follow its pointer
        // to the section.
        const std::lock_guard guard(lock_);
        running_.erase(section.ListIndex);
    }
    ToViews([finished = std::move(finished)](BatchView& view) { view.SectionFinished(finished); });
}

std::vector<RunningSection> BatchEventBridge::Running() const {
    // Held for the whole loop, because each entry points to a live section that SectionFinished
    // must not release meanwhile.
    const std::lock_guard guard(lock_);
    const Clock::time_point now = Clock::now();
    std::vector<RunningSection> running;
    for (const auto& [row, live] : running_) {
        // Relaxed order is enough: the count is only displayed, and no other data is read on the
        // strength of it.
        running.push_back({live.Section->Name,
                           live.Section->RowsProcessed.load(std::memory_order_relaxed),
                           std::chrono::duration<double>(now - live.Start).count()});
    }
    return running;
}

}  // namespace quorvane
