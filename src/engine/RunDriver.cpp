// The run driver: one section carried through a whole transfer, from the start line to the
// end report, with the database objects released on every path.
#include <exception>

#include "engine/DatabaseKind.h"
#include "engine/ElapsedText.h"
#include "engine/EngineLog.h"
#include "engine/Section.h"

namespace quorvane {
namespace {

// Releases the section's database objects when a step block ends, however it ends.
class ConnectionsReleaser {
  public:
    explicit ConnectionsReleaser(TSection& section) : section_(section) {}
    ~ConnectionsReleaser() { section_.FreeConnections(); }
    ConnectionsReleaser(const ConnectionsReleaser&) = delete;
    ConnectionsReleaser& operator=(const ConnectionsReleaser&) = delete;

  private:
    TSection& section_;
};

// Failure is not returned: it shows in section.ErrorState and in the events sent. An exception
// from a step passes through to Run, which hands it to ReportException.
void RunSteps(TSection& section, RunObserver& observer) {
    // This comes before StartTime is set and before SectionStarted, so a duplicate that never ran
    // before gets a StepFailed event without a start event, and its summary keeps 0 elapsed
    // seconds.
    if (section.DuplicateName) {
        const std::string text =
            "Error: an earlier section of the INI file has this name; this one is not run";
        LogSection(section, text);
        section.ErrorState = RunError::StepFailed;
        observer.StateChanged(section, RunState::StepFailed, text);
        return;
    }
    section.StartTime = std::chrono::system_clock::now();
    Log("Section START @" + FormatStartTime(section.StartTime) + ": " + section.Name);
    observer.SectionStarted(section);

    // The releaser does not exist yet at this point, so the failing path has to free by hand
    // whatever the preparation had already created.
    if (!section.PrepareConnections()) {
        LogSection(section, Msg(101));
        section.ErrorState = RunError::StepFailed;
        observer.StateChanged(section, RunState::StepFailed, Msg(101));
        section.FreeConnections();
        return;
    }
    {
        // The block closes before the final StateChanged, so the database objects are released by
        // the time the observer hears that the transfer ended. An exception from a transfer also
        // frees them, while it unwinds towards Run.
        ConnectionsReleaser releaser(section);
        if (!section.OpenConnections()) {
            LogSection(section, Msg(100));
            section.ErrorState = RunError::StepFailed;
            observer.StateChanged(section, RunState::StepFailed, Msg(100));
            return;
        }
        // Only two families are told apart: a kind other than kInterBase is handled as ADO, so the
        // four branches cover each pairing.
        const bool sourceIb = section.Source.Kind == kInterBase;
        const bool targetIb = section.Target.Kind == kInterBase;
        if (sourceIb && !targetIb) {
            section.TransferIBToADO();
        } else if (!sourceIb && targetIb) {
            section.TransferADOToIB();
        } else if (sourceIb && targetIb) {
            section.TransferIBToIB();
        } else {
            section.TransferADOToADO();
        }
    }
    // A transfer may return normally after recording an error, so the outcome is read from
    // ErrorState and not from the fact that it returned.
    observer.StateChanged(
        section, section.Failed() ? RunState::TransferFailed : RunState::TransferEnded, {});
}

void ReportException(TSection& section, RunObserver& observer, const std::string& what) {
    // With an empty what, as for an exception of unknown type, the text ends in a pair of empty
    // quotes.
    const std::string text = Msg(102) + ": \"" + what + "\"";
    LogSection(section, text);
    section.ErrorState = RunError::ExceptionCaught;
    observer.StateChanged(section, RunState::StepFailed, text);
}

RunOutcome OutcomeOf(const TSection& section) {
    // Failure outranks a stop: a run that recorded an error and also had KeepRunning cleared
    // counts as Failed.
    if (section.Failed()) {
        return RunOutcome::Failed;
    }
    return section.KeepRunning ? RunOutcome::Ok : RunOutcome::Stopped;
}

}  // namespace

RunSummary TSection::Run(RunObserver& observer) {
    // The observer is held only for the length of this call; ReportRowCount reaches it through
    // this pointer.
    observer_ = &observer;
    rowsReported_ = 0;
    WatermarkUsed.clear();
    RowsRejected = 0;
    RejectPath.clear();
    firstLoggedLine_.clear();
    failureLines_.clear();
    try {
        RunSteps(*this, observer);
    } catch (const std::exception& e) {
        ReportException(*this, observer, e.what());
    } catch (...) {
        ReportException(*this, observer, "");
    }
    observer_ = nullptr;
    RunSummary summary;
    summary.SectionName = Name;
    summary.ListIndex = ListIndex;
    summary.Outcome = OutcomeOf(*this);
    summary.Rows = rowsReported_;
    // A default StartTime means the start line was never reached. Otherwise the time measured
    // includes releasing the connections.
    if (StartTime != std::chrono::system_clock::time_point{}) {
        summary.ElapsedSeconds =
            std::chrono::duration<double>(std::chrono::system_clock::now() - StartTime).count();
    }
    if (!firstLoggedLine_.empty()) {
        summary.FirstError = "[" + Name + "] " + firstLoggedLine_;
    }
    summary.FailureLines = failureLines_;
    summary.Incremental = {WatermarkUsed, RowsRejected, RejectPath};
    return summary;
}

void TSection::ReportRowCount(long long rows, bool failed) {
    // The count replaces the previous one, it is not added: reports of 200 and then 500 leave 500
    // in the summary. It is kept even when there is no observer.
    rowsReported_ = rows;
    if (observer_ != nullptr) {
        observer_->RowCount(*this, rows, failed);
    }
}

}  // namespace quorvane
