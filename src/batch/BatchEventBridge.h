// The one bridge between a batch's threads and its views: an observer of the batch that turns
// each event into values and hands it, through `post`, to the views' thread, in the order the
// events came per section. It also keeps, for the terminal's status line, which sections run
// now and reads their live row counts while their runs last.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "batch/BatchView.h"

namespace quorvane {

struct RunningSection {
    std::string Name;
    long long Rows = 0;
    double Seconds = 0;
};

class BatchEventBridge final : public BatchObserver {
  public:
    // Runs a step on the views' thread, later; never waits for it.
    using Post = std::function<void(std::function<void()>)>;

    explicit BatchEventBridge(Post post);

    // Adds a view, before the batch starts; it must outlive every step posted.
    void AddView(BatchView& view);

    void RowsListed(const std::vector<ListedRow>& rows) override;
    void NothingToRun(const std::string& reason) override;
    void SectionStarted(const TSection& section) override;
    void RowCount(const TSection& section, long long rows, bool failed) override;
    void StateChanged(const TSection& section, RunState state, const std::string& text) override;
    void SectionFinished(const TSection& section, const RunSummary& summary) override;

    // The sections that run now, in row order, with their rows so far.
    std::vector<RunningSection> Running() const;

  private:
    using Clock = std::chrono::steady_clock;
    struct Live {
        const TSection* Section;
        Clock::time_point Start;
    };

    void ToViews(std::function<void(BatchView&)> step);

    Post post_;
    std::vector<BatchView*> views_;
    mutable std::mutex lock_;
    // The running sections by row; a section leaves before its snapshot can go.
    std::map<int, Live> running_;
};

}  // namespace quorvane
