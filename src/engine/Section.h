// One configured transfer: the settings of one INI section, the database objects a run of it
// needs, and its run state. The transfer engine's steps are its methods.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/AutoResetEvent.h"

namespace quorvane {

namespace ib {
class IbDatabase;
class IbTransaction;
class IbQuery;
}  // namespace ib
namespace ado {
class AdoConnection;
class AdoQuery;
}  // namespace ado

class IniFile;
class TExecuting;

class TSection {
public:
    TSection(IniFile& ini, const std::string& name);
    ~TSection();
    TSection(const TSection&) = delete;
    TSection& operator=(const TSection&) = delete;

    // Connection setup.
    bool PrepareConnections();
    bool OpenConnections();
    void FreeConnections();

    // The run driver: one whole transfer, reported to the current reporter.
    void Run();

    // The transfer loops.
    void TransferIBToADO();
    void TransferADOToIB();
    void TransferIBToIB();
    void TransferADOToADO();

    // The binders: fill the target statement's parameters from the source row.
    bool BindADOParamsFromIB();
    bool BindADOParamsFromADO();
    bool BindIBParamsFromADO();
    bool BindIBParamsFromIB();

    std::atomic<TExecuting*> RunningThread{nullptr};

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

    std::atomic<int> ErrorState{0};
    std::string Name;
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
    std::atomic<bool> KeepRunning{false};
    std::chrono::system_clock::time_point StartTime;
    int ListIndex = 0;
    platform::AutoResetEvent DoneEvent;
    std::string SourceLcCtype;
    std::string TargetLcCtype;
};

}  // namespace quorvane
