// How a section run reports: one typed event per change (the run started, its row count, a
// step failed or the transfer ended, the run finished with its outcome). Events come from the
// section's thread; an observer that changes a window hands the change to that window's thread
// and returns at once, because that thread may be waiting for the run to end.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quorvane {

class TSection;

enum class RunOutcome { Ok, Failed, Stopped };

// A run whose rows fail one by one logs a failure for each: the summary keeps the first ones.
constexpr std::size_t kMaxFailureLines = 50;

// What an incremental run read and rejected: the watermark it read (empty when the section has
// no watermark statement), the rows the target refused and the reject file that keeps them.
struct IncrementalOutcome {
    std::string Watermark;
    long long Rejected = 0;
    std::string RejectFile;
    bool operator==(const IncrementalOutcome&) const = default;
};

// What a run ended with: enough for one line of a batch summary.
struct RunSummary {
    std::string SectionName;
    int ListIndex = 0;
    RunOutcome Outcome = RunOutcome::Ok;
    long long Rows = 0;
    double ElapsedSeconds = 0;
    // The first line the run logged under the section's name (an error), empty when none.
    std::string FirstError;
    // The lines the run logged about its failures, as the log holds them (without the time):
    // each error with the lines logged along with it (the failing row, the statement, the
    // count); the first kMaxFailureLines of them.
    std::vector<std::string> FailureLines;
    IncrementalOutcome Incremental;
};

enum class RunState {
    StepFailed,      // a step failed before or around the transfer; the text says which
    TransferEnded,   // the transfer loop ended without a recorded error
    TransferFailed,  // the transfer loop ended with a recorded error
};

class RunObserver {
  public:
    virtual ~RunObserver() = default;
    // The start line is logged and section.StartTime is set.
    virtual void SectionStarted(const TSection& section) = 0;
    // The rows processed, once the transfer has ended (failed: it ended on an error).
    virtual void RowCount(const TSection& section, long long rows, bool failed) = 0;
    // text: what the editor's status bar shows for a failed step; empty otherwise.
    virtual void StateChanged(const TSection& section, RunState state, const std::string& text) = 0;
    // The run is over and no longer counts as running; its thread ends right after this call.
    virtual void SectionFinished(const TSection& section, const RunSummary& summary) = 0;
};

// An observer that ignores every event.
class SilentRunObserver final : public RunObserver {
  public:
    void SectionStarted(const TSection&) override {}
    void RowCount(const TSection&, long long, bool) override {}
    void StateChanged(const TSection&, RunState, const std::string&) override {}
    void SectionFinished(const TSection&, const RunSummary&) override {}
};

}  // namespace quorvane
