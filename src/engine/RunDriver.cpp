// The run driver: one section carried through a whole transfer, from the start line to the
// end report, with the database objects released on every path.
#include <exception>

#include "engine/DatabaseKind.h"
#include "engine/ElapsedText.h"
#include "engine/EngineLog.h"
#include "engine/Reporter.h"
#include "engine/RunMode.h"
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

void ReportFailure(TSection& section, const std::string& statusText) {
    Reporter& reporter = CurrentReporter();
    if (RunFromEditor) {
        reporter.SetIcon(AppIcon::Error);
        reporter.SetStatusText(statusText);
    } else {
        reporter.Post(ProgressMessage::SectionFailed, section.ListIndex, 0);
    }
}

void RunSteps(TSection& section) {
    if (section.DuplicateName) {
        const std::string text =
            "Error: an earlier section of the INI file has this name; this one is not run";
        LogSection(section, text);
        section.ErrorState = kStepFailed;
        ReportFailure(section, text);
        return;
    }
    Reporter& reporter = CurrentReporter();
    section.StartTime = std::chrono::system_clock::now();
    Log("Section START @" + FormatStartTime(section.StartTime) + ": " + section.Name);
    if (RunFromEditor) {
        reporter.SetIcon(AppIcon::Process);
        reporter.SetStatusText(Msg(6));
        reporter.SetElapsedTimer(section, true);
    } else {
        reporter.Post(ProgressMessage::SectionStarted, section.ListIndex, 0);
    }

    if (!section.PrepareConnections()) {
        LogSection(section, Msg(101));
        section.ErrorState = kStepFailed;
        ReportFailure(section, Msg(101));
        section.FreeConnections();
        return;
    }
    {
        ConnectionsReleaser releaser(section);
        if (!section.OpenConnections()) {
            LogSection(section, Msg(100));
            section.ErrorState = kStepFailed;
            ReportFailure(section, Msg(100));
            return;
        }
        if (RunFromEditor) {
            section.KeepRunning = true;
        }
        const bool sourceIb = section.SourceType == kInterBase;
        const bool targetIb = section.TargetType == kInterBase;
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
    if (RunFromEditor) {
        reporter.ConfirmStopped();
    }
    const bool failed = section.ErrorState > 0;
    if (RunFromEditor) {
        reporter.SetIcon(failed ? AppIcon::Error : AppIcon::Stop);
    } else {
        reporter.Post(failed ? ProgressMessage::SectionFailed : ProgressMessage::SectionStopped,
                      section.ListIndex, 0);
    }
}

}  // namespace

void TSection::Run() {
    try {
        RunSteps(*this);
    } catch (const std::exception& e) {
        const std::string text = Msg(102) + ": \"" + e.what() + "\"";
        LogSection(*this, text);
        ErrorState = kExceptionCaught;
        ReportFailure(*this, text);
    } catch (...) {
        const std::string text = Msg(102) + ": \"\"";
        LogSection(*this, text);
        ErrorState = kExceptionCaught;
        ReportFailure(*this, text);
    }
}

}  // namespace quorvane
