// One configured transfer: the settings of one section of the INI file, with the state a run of
// it needs. Built from the INI file by the session and by the editor. A run works on a snapshot
// (a copy of the settings made when it starts), so that the editor may change the section while
// it runs. Strings are UTF-8.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "config/SectionSettings.h"
#include "engine/RunError.h"
#include "engine/RunObserver.h"

namespace quorvane {

namespace config {
class IniFile;
}
namespace ib {
class IbDatabase;
class IbTransaction;
class IbQuery;
}  // namespace ib
namespace ado {
class AdoConnection;
class AdoQuery;
}  // namespace ado

// A section's settings (config/SectionSettings.h) with what a run of them needs.
class TSection : public SectionSettings {
  public:
    // Reads the section. Never raises: a reading error is logged under the section's name and
    // leaves the fields of the failing and later steps empty (KeepRunning false).
    TSection(const config::IniFile& ini, const std::string& name,
             const std::string& defaultPassword);
    // The same with the default password of the registry file.
    TSection(const config::IniFile& ini, const std::string& name);
    // A section with these settings, not yet run.
    explicit TSection(const SectionSettings& settings);
    virtual ~TSection();
    TSection(const TSection&) = delete;
    TSection& operator=(const TSection&) = delete;

    // Connection setup: the database objects of both sides are created and configured, then
    // opened; false when a step failed (already logged under the section's name).
    bool PrepareConnections();
    bool OpenConnections();
    // The same for the chosen sides only (a preview reads the source without the target).
    bool PrepareSides(bool source, bool target);
    bool OpenSides(bool source, bool target);
    // Releases the database objects of both sides; an active Firebird transaction commits,
    // an open ADO transaction rolls back.
    void FreeConnections();

    // A new section with this one's settings, for a run that must not see later edits.
    std::shared_ptr<TSection> Snapshot() const;

    // One whole transfer, reported to the observer; never raises. Returns what the run ended
    // with (the observer's SectionFinished is left to whoever ran it).
    RunSummary Run(RunObserver& observer);

    // The transfer loops report the rows they processed when they end.
    void ReportRowCount(long long rows, bool failed);
    // The first text logged under the section's name (during the run, once one has started),
    // kept for the summary and the check.
    void NoteLoggedLine(const std::string& text) const;
    const std::string& FirstLoggedText() const { return firstLoggedLine_; }
    // A line of the run's failures as the log holds it, kept for the summary.
    void NoteFailureLine(const std::string& line) const;

    // The transfer loop, entered with the rules of each pair of database kinds.
    void TransferIBToADO();
    void TransferADOToIB();
    void TransferIBToIB();
    void TransferADOToADO();

    // The database objects of a run, from PrepareConnections to FreeConnections: for each side
    // either the Firebird database, transaction and query, or the ADO connection and query.
    std::unique_ptr<ib::IbQuery> SourceIBQuery;
    std::unique_ptr<ib::IbQuery> TargetIBQuery;
    std::unique_ptr<ib::IbDatabase> SourceIBDatabase;
    std::unique_ptr<ib::IbDatabase> TargetIBDatabase;
    std::unique_ptr<ib::IbTransaction> SourceIBTransaction;
    std::unique_ptr<ib::IbTransaction> TargetIBTransaction;
    std::unique_ptr<ado::AdoConnection> SourceADOConnection;
    std::unique_ptr<ado::AdoConnection> TargetADOConnection;
    std::unique_ptr<ado::AdoQuery> SourceADOQuery;
    std::unique_ptr<ado::AdoQuery> TargetADOQuery;

    std::atomic<RunError> ErrorState{RunError::None};
    bool Failed() const { return ErrorState != RunError::None; }
    // The transfer loops go on only while this holds; cleared by other threads to stop a run.
    std::atomic<bool> KeepRunning{true};
    // Rows the running transfer has processed so far, for a progress display on another thread.
    std::atomic<long long> RowsProcessed{0};
    std::chrono::system_clock::time_point StartTime{};
    // The folder of the INI file the section belongs to, where its relative paths start.
    std::string IniFolder;
    // What an incremental run read and rejected, for its summary: the watermark's text (empty
    // without a watermark statement), the rows the target refused and the file that keeps them.
    std::string WatermarkUsed;
    long long RowsRejected = 0;
    std::string RejectPath;

  private:
    RunObserver* observer_ = nullptr;
    long long rowsReported_ = 0;
    mutable std::string firstLoggedLine_;
    mutable std::vector<std::string> failureLines_;

    // Releases what the section owns; may raise, which the destructor logs.
    void Release();
};

}  // namespace quorvane
