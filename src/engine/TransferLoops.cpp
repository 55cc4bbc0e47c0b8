// The four transfer loops. They share one frame: open the source, prepare the target, then
// for every source row bind, execute and commit, and report the count at the end. What each
// member does differently (which errors it catches where, what it closes, its log texts) is
// written down once per member in a LoopRules table.
#include <chrono>
#include <exception>
#include <optional>

#include "config/SectionList.h"
#include "data/Errors.h"
#include "data/ado/AdoConnection.h"
#include "data/ado/AdoQuery.h"
#include "data/ib/IbQuery.h"
#include "data/ib/IbTransaction.h"
#include "engine/EngineLog.h"
#include "engine/Reporter.h"
#include "engine/RunMode.h"
#include "engine/Section.h"

namespace quorvane {
namespace {

// Which errors a guarded step catches: provider errors only, or any error.
enum class Guard { Provider, Any };

// Connections a loop closes besides its source dataset.
struct Closes {
    bool sourceConnection = false;
    bool targetConnection = false;
};

struct LoopRules {
    Guard openGuard;
    const char* openPrefix;
    Guard readGuard;
    const char* readPrefix;
    const char* readCountPrefix;  // written before N on a read failure, after "[" Name "]"
    Closes atNormalEnd;
    Closes atReadFailure;
    bool checkStopBeforePhases;  // return at once when KeepRunning is false
    bool sourceKeepConnectionOff;
    bool logOpenErrorAgain;
};

// Runs f; returns the message of an error the guard catches, and lets any other error pass.
template <typename F>
std::optional<std::string> Guarded(Guard guard, F&& f) {
    try {
        f();
        return std::nullopt;
    } catch (const EOleException& e) {
        return std::string(e.what());
    } catch (const std::exception& e) {
        if (guard == Guard::Any) {
            return std::string(e.what());
        }
        throw;
    }
}

long long Ticks() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string AdoItems(ado::AdoQuery& query) {
    std::string items;
    for (int i = 0; i < query.ParameterCount(); ++i) {
        const Parameter& p = query.Parameters(i);
        items += p.IsNull() ? p.Name() + ":= null; " : p.Name() + ":=" + p.AsString() + "; ";
    }
    return items;
}

std::string IbItems(ib::IbQuery& query) {
    std::string items;
    for (int i = 0; i < query.ParamCount(); ++i) {
        const Parameter& p = query.Params(i);
        items += p.Name() + ":=" + p.AsString() + "; ";
    }
    return items;
}

// The frame shared by the four members. Source is ib::IbQuery or ado::AdoQuery.
template <typename Source>
class TransferLoop {
  public:
    TransferLoop(TSection& section, Source& source, const LoopRules& rules)
        : s_(section), source_(source), rules_(rules), name_("[" + section.Name + "]") {}

    // The frame. targetStep returns false when it took a failure exit and the loop has ended;
    // beforeNormalEnd returns false when it took one.
    template <typename TargetStep, typename Bind, typename PrepareTarget, typename AfterRow,
              typename BeforeNormalEnd>
    void Run(PrepareTarget prepareTarget, Bind bind, TargetStep targetStep, AfterRow afterRow,
             BeforeNormalEnd beforeNormalEnd) {
        Log(name_ + " START SourceSQL");
        if (rules_.checkStopBeforePhases && !s_.KeepRunning) {
            return;
        }
        const long long t0 = Ticks();
        if (!OpenSource()) {
            return;
        }
        Log(name_ + " STOP  SourceSQL [" + std::to_string(Ticks() - t0) + "]");
        Log(name_ + " START TargetSQL");
        if (rules_.checkStopBeforePhases && !s_.KeepRunning) {
            return;
        }
        const long long t1 = Ticks();
        count_ = 0;
        s_.RowsProcessed = 0;
        prepareTarget();
        while (!source_.Eof() && s_.KeepRunning) {
            if (!bind()) {
                Log(name_ + " Обработано " + std::to_string(count_));
                ReportFailure();
                CloseSource();
                s_.KeepRunning = false;
                return;
            }
            if (!targetStep()) {
                return;
            }
            afterRow();
            s_.RowsProcessed.store(count_, std::memory_order_relaxed);
            if (const auto error = Guarded(rules_.readGuard, [&] { source_.Next(); })) {
                LogSection(s_, rules_.readPrefix + *error);
                s_.ErrorState = 666;
                Log(name_ + rules_.readCountPrefix + std::to_string(count_));
                ReportFailure();
                s_.KeepRunning = false;
                CloseSource();
                CloseConnections(rules_.atReadFailure);
                return;
            }
        }
        if (!beforeNormalEnd()) {
            return;
        }
        CloseSource();
        CloseConnections(rules_.atNormalEnd);
        if (ProtocolEnabled) {
            Log(name_ + " STOP  TargetSQL [" + std::to_string(Ticks() - t1) + "]");
            Log(name_ + " Обработано " + std::to_string(count_));
        }
        ReportDone();
    }

    int& Count() { return count_; }
    const std::string& BracketedName() const { return name_; }

    void ReportFailure() { Report(ProgressMessage::SectionFailedCount, 112); }
    void ReportDone() { Report(ProgressMessage::SectionDoneCount, 113); }

    void CloseSource() { source_.Close(); }

    void CloseConnections(Closes closes) {
        if (closes.sourceConnection && s_.SourceADOConnection) {
            s_.SourceADOConnection->Close();
        }
        if (closes.targetConnection && s_.TargetADOConnection) {
            s_.TargetADOConnection->Close();
        }
    }

  private:
    bool OpenSource() {
        std::optional<std::string> error;
        if constexpr (std::is_same_v<Source, ib::IbQuery>) {
            source_.Prepare();
            error = Guarded(rules_.openGuard, [&] { source_.Open(); });
        } else {
            source_.SetPrepared(true);
            error = Guarded(rules_.openGuard, [&] {
                if (rules_.sourceKeepConnectionOff) {
                    s_.SourceADOConnection->SetKeepConnection(false);
                }
                source_.Open();
            });
        }
        if (!error) {
            return true;
        }
        LogSection(s_, rules_.openPrefix + *error);
        s_.ErrorState = 666;
        if (rules_.logOpenErrorAgain) {
            Log(name_ + " - " + *error);
        }
        return false;
    }

    void Report(ProgressMessage message, int statusMessage) {
        if (RunFromEditor) {
            CurrentReporter().SetStatusText(Msg(statusMessage) + std::to_string(count_));
        } else {
            CurrentReporter().Post(message, s_.ListIndex, count_);
        }
    }

    TSection& s_;
    Source& source_;
    const LoopRules& rules_;
    std::string name_;
    int count_ = 0;
};

// The target step of an ADO target: every row a transaction of its own.
template <typename Source>
bool AdoTargetStep(TSection& s, TransferLoop<Source>& loop, Guard guard,
                   const std::string& noRowDumpPrefix, const std::string& errorDumpPrefix,
                   bool closeSourceConnectionOnFailure) {
    ado::AdoConnection& connection = *s.TargetADOConnection;
    ado::AdoQuery& query = *s.TargetADOQuery;
    const std::string& name = loop.BracketedName();
    const auto error = Guarded(guard, [&] {
        connection.BeginTrans();
        const std::int64_t rows = query.ExecSQL();
        if (rows <= 0) {
            connection.RollbackTrans();
            Log("!!! " + name + " Не обработано");
            Log(noRowDumpPrefix + std::to_string(query.ParameterCount()) + "; " + AdoItems(query));
            return;
        }
        connection.CommitTrans();
        loop.Count() += static_cast<int>(rows);
        if (ProtocolEnabled) {
            Log(name + " " + AdoItems(query));
        }
    });
    if (!error) {
        return true;
    }
    if (connection.InTransaction()) {
        // The row's own transaction; a connection that broke may refuse even this.
        try {
            connection.RollbackTrans();
        } catch (const std::exception&) {
        }
    }
    LogSection(s, "Exception: ADO Target SQL->" + *error);
    s.ErrorState = 666;
    Log(errorDumpPrefix + std::to_string(query.ParameterCount()) + "; " + AdoItems(query));
    Log(name + " ADO SQL: " + query.SqlText());
    Log(name + " Обработано " + std::to_string(loop.Count()));
    loop.ReportFailure();
    loop.CloseSource();
    if (closeSourceConnectionOnFailure) {
        loop.CloseConnections({.sourceConnection = true});
    }
    s.KeepRunning = false;
    return false;
}

void IbRowDump(TSection& s, const std::string& name) {
    if (ProtocolEnabled) {
        Log(name + IbItems(*s.TargetIBQuery));
    }
}

// The parameters of a row the Firebird target refused, so that the log says which row it was.
void IbErrorDump(TSection& s, const std::string& name) {
    Log(name + " ParamCount=" + std::to_string(s.TargetIBQuery->ParamCount()) + "; " +
        IbItems(*s.TargetIBQuery));
}

}  // namespace

void TSection::TransferIBToADO() {
    static const LoopRules rules{Guard::Any,
                                 "Exception: IBQuerySource.Open->",
                                 Guard::Any,
                                 "Exception: IBQuery Source.Next->",
                                 "Обработано ",
                                 {.targetConnection = true},
                                 {.targetConnection = true},
                                 true,
                                 false,
                                 false};
    TransferLoop loop(*this, *SourceIBQuery, rules);
    const std::string name = "[" + Name + "]";
    loop.Run(
        [&] {
            TargetADOQuery->SetPrepared(true);
            (void)TargetADOQuery->ParameterCount();
        },
        [&] { return BindADOParamsFromIB(); },
        [&] {
            return AdoTargetStep(*this, loop, Guard::Provider,
                                 "  ParamCount=", name + " ParamCount=", false);
        },
        [] {}, [] { return true; });
}

void TSection::TransferADOToADO() {
    static const LoopRules rules{Guard::Provider,
                                 "Exception: ADO Source RecordSet Open->",
                                 Guard::Provider,
                                 "Exception: ADO Source RecordSet Next->",
                                 " Обработано ",
                                 {.sourceConnection = true, .targetConnection = true},
                                 {.targetConnection = true},
                                 false,
                                 true,
                                 false};
    TransferLoop loop(*this, *SourceADOQuery, rules);
    const std::string name = "[" + Name + "]";
    loop.Run(
        [&] {
            TargetADOQuery->SetPrepared(true);
            (void)TargetADOQuery->ParameterCount();
        },
        [&] { return BindADOParamsFromADO(); },
        [&] {
            return AdoTargetStep(*this, loop, Guard::Any,
                                 name + "  ParamCount=", name + "  ParamCount=", true);
        },
        [] {}, [] { return true; });
}

void TSection::TransferADOToIB() {
    static const LoopRules rules{Guard::Provider,
                                 "Exception: ADO Source RecordSet Open->",
                                 Guard::Provider,
                                 "Exception: ADO_Source RecordSet Next->",
                                 " Обработано ",
                                 {.sourceConnection = true},
                                 {.sourceConnection = true},
                                 false,
                                 false,
                                 false};
    TransferLoop loop(*this, *SourceADOQuery, rules);
    const std::string name = "[" + Name + "]";
    std::vector<std::string> savedText;
    loop.Run([&] { savedText = TargetIBQuery->SQL(); }, [&] { return BindIBParamsFromADO(); },
             [&] {
                 const auto error = Guarded(Guard::Any, [&] {
                     if (!TargetIBTransaction->InTransaction()) {
                         TargetIBTransaction->StartTransaction();
                     }
                     TargetIBQuery->ExecSQL();
                     const std::int64_t rows = TargetIBQuery->RowsAffected();
                     loop.Count() += rows > 0 ? static_cast<int>(rows) : 1;
                     TargetIBTransaction->Commit();
                     IbRowDump(*this, name);
                 });
                 if (!error) {
                     return true;
                 }
                 if (TargetIBTransaction->InTransaction()) {
                     try {
                         TargetIBTransaction->Rollback();
                     } catch (const std::exception&) {
                     }
                 }
                 LogSection(*this, "Exception: IB_Target Execute SQL->" + *error);
                 IbErrorDump(*this, name);
                 ErrorState = 666;
                 Log("IB_Ext SQL: " + TargetIBQuery->SqlText());
                 Log("Обработано " + std::to_string(loop.Count()));
                 loop.ReportFailure();
                 KeepRunning = false;
                 loop.CloseSource();
                 return false;
             },
             [&] { TargetIBQuery->SetSQL(savedText); }, [] { return true; });
}

void TSection::TransferIBToIB() {
    static const LoopRules rules{Guard::Any,
                                 "Exception: IBQuerySource.Open->",
                                 Guard::Any,
                                 "Exception: IBQuery Source.Next->",
                                 "Обработано ",
                                 {},
                                 {},
                                 false,
                                 false,
                                 true};
    TransferLoop loop(*this, *SourceIBQuery, rules);
    const std::string name = "[" + Name + "]";
    const bool periodicCommit = AutoCommit && AutoCommitRecs >= 1;
    if (AutoCommit && !periodicCommit) {
        Log(name + " Target_AutoCommitRecs " + std::to_string(AutoCommitRecs) +
            " is below 1: no periodic commit, one commit at the end");
    }
    std::vector<std::string> savedText;
    loop.Run(
        [&] {
            savedText = TargetIBQuery->SQL();
            if (!TargetIBTransaction->InTransaction()) {
                TargetIBTransaction->StartTransaction();
            }
        },
        [&] { return BindIBParamsFromIB(); },
        [&] {
            try {
                TargetIBQuery->ExecSQL();
                const int n = ++loop.Count();
                if (n % 1000 == 0) {
                    Log("Processed " + std::to_string(n) + " records...");
                }
                if (periodicCommit && n % AutoCommitRecs == 0) {
                    TargetIBTransaction->CommitRetaining();
                }
                IbRowDump(*this, name);
            } catch (const EOleException& e) {
                TargetIBTransaction->CommitRetaining();
                LogSection(*this, std::string("Ole Exception: IB_Target Execute SQL->") + e.what());
                ErrorState = 666;
                Log(name + "IB_Target SQL: " + TargetIBQuery->SqlText());
                Log(name + "Обработано " + std::to_string(loop.Count()));
                loop.ReportFailure();
                KeepRunning = false;
                loop.CloseSource();
                return false;
            } catch (const std::exception& e) {
                TargetIBTransaction->CommitRetaining();
                ErrorState = 666;
                LogSection(*this, std::string("Exception: IB_Target Execute SQL->") + e.what());
                // The row is skipped: its parameters say which one it was.
                IbErrorDump(*this, name);
            }
            return true;
        },
        [&] { TargetIBQuery->SetSQL(savedText); },
        [&] {
            if (!TargetIBTransaction->InTransaction()) {
                return true;
            }
            try {
                TargetIBTransaction->Commit();
                return true;
            } catch (const std::exception& e) {
                LogSection(*this, std::string("Exception: IBTransactionExt.Commit ->") + e.what());
                ErrorState = 666;
                Log(name + "Обработано " + std::to_string(loop.Count()));
                loop.ReportFailure();
                KeepRunning = false;
                try {
                    TargetIBTransaction->Rollback();
                } catch (const std::exception&) {
                }
                loop.CloseSource();
                return false;
            }
        });
}

}  // namespace quorvane
