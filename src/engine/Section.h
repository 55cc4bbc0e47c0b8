// One configured transfer: the settings of one section of the INI file, with the state and the
// synchronisation objects a run of it needs. Built from the INI file by the section list and by
// the editor; run on a section thread. Strings are UTF-8.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/ElapsedTimer.h"
#include "platform/AutoResetEvent.h"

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

class TExecuting;

// Values of TSection::ErrorState.
constexpr int kNoError = 0;
constexpr int kStepFailed = 1;
constexpr int kExceptionCaught = 666;

class TSection {
  public:
    // Reads the section. Never raises: a reading error is logged under the section's name and
    // leaves the fields of the failing and later steps empty (KeepRunning false).
    TSection(const config::IniFile& ini, const std::string& name);
    virtual ~TSection();
    TSection(const TSection&) = delete;
    TSection& operator=(const TSection&) = delete;

    // Connection setup: the database objects of both sides are created and configured, then
    // opened; false when a step failed (already logged under the section's name).
    bool PrepareConnections();
    bool OpenConnections();
    // Releases the database objects of both sides; an active Firebird transaction commits,
    // an open ADO transaction rolls back.
    void FreeConnections();

    // One whole transfer, reported to the current reporter; never raises.
    void Run();

    // The transfer loops, one per pair of database kinds.
    void TransferIBToADO();
    void TransferADOToIB();
    void TransferIBToIB();
    void TransferADOToADO();

    // The binders: fill the target statement's parameters from the source row; false when a
    // parameter could not be bound (logged, ErrorState set).
    bool BindADOParamsFromIB();
    bool BindADOParamsFromADO();
    bool BindIBParamsFromADO();
    bool BindIBParamsFromIB();

    // The thread that runs the section now; set by whoever starts it, cleared when it ends.
    std::atomic<TExecuting*> RunningThread{nullptr};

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

    std::atomic<int> ErrorState{kNoError};
    std::string Name;
    // An earlier section of the INI file has the same name (letter case aside), so every read
    // of this one finds the earlier one's keys: a run reports it and fails without running.
    bool DuplicateName = false;
    std::string SourcePath;
    std::string TargetPath;
    bool AutoCommit = false;
    int AutoCommitRecs = 0;
    std::string SourceType;
    std::string TargetType;
    std::vector<std::string> SourceSQL;
    std::vector<std::string> TargetSQL;
    std::string SourcePassword;
    std::string SourceUser;
    std::string TargetPassword;
    std::string TargetUser;
    std::string SourceUdl;
    std::string TargetUdl;
    // The transfer loops go on only while this holds; cleared by other threads to stop a run.
    std::atomic<bool> KeepRunning{false};
    std::unique_ptr<TElapsedTimer> ElapsedTimer;
    std::chrono::system_clock::time_point StartTime{};
    // The section's row in the progress window.
    int ListIndex = 0;
    // Rows the running transfer has processed so far, for a progress display on another thread.
    std::atomic<long long> RowsProcessed{0};
    // Set when the section thread has finished.
    platform::AutoResetEvent DoneEvent;
    std::string SourceLcCtype;
    std::string TargetLcCtype;

  private:
    // Releases what the section owns; may raise, which the destructor logs.
    void Release();
};

}  // namespace quorvane
