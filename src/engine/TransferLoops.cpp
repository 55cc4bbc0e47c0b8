// The transfer loop: open the source, prepare the target, then for every source row bind,
// execute and commit, and report the count at the end. One frame runs all four pairs of
// database kinds; what each pair does differently (which errors it catches where, how it
// commits and counts, what it closes, its log texts) is a row of the LoopRules table.
//
// A target commits each row in a transaction of its own, or, Firebird to Firebird and wherever
// Target_AutoCommit asks for it, holds many rows in one transaction committed every
// Target_AutoCommitRecs rows and at the end. Either way a failure leaves the rows before the
// failing one committed: Firebird undoes the failed statement alone, and an ADO target's batch
// that failed is rolled back and its rows, kept since the last commit (UncommittedRows), are
// written again one transaction each, so that the failing row meets its error as it would
// without batches.
//
// A Firebird target that holds many rows in a transaction writes the rows of a plain INSERT in
// blocks (IbInsertBlock): a block holds the rows up to the next progress line or commit point
// at most, so that both fall where they fall row by row, and a block that fails is written
// again one row at a time, so that each row meets its own error with the same log lines.
#include <chrono>
#include <ctime>
#include <exception>
#include <optional>

#include "data/Dataset.h"
#include "data/Errors.h"
#include "data/ado/AdoConnection.h"
#include "data/ado/AdoQuery.h"
#include "data/ib/IbInsertBlock.h"
#include "data/ib/IbQuery.h"
#include "data/ib/IbTransaction.h"
#include "engine/Binder.h"
#include "engine/EngineLog.h"
#include "engine/ReadAhead.h"
#include "engine/RowError.h"
#include "engine/RowRejects.h"
#include "engine/Section.h"
#include "engine/UncommittedRows.h"
#include "engine/Watermark.h"

namespace quorvane {
namespace {

// Which errors a guarded step catches: provider errors only, or any error.
enum class Guard { Provider, Any };

// What an error other than a provider error does when the target executes a row: it stops the
// loop as a provider error does, it skips the row, or it leaves the loop to the caller.
enum class OtherError { Stops, SkipsRow, Escapes };

// How the target commits: every row in a transaction of its own, or one transaction for the
// whole run, committed retaining every AutoCommitRecs rows and committed at the end.
enum class Commit { EveryRow, Retaining };

// What one row adds to the count: the rows the statement affected (a statement that affected
// none is rolled back and logged as not processed, or counts as one), or one.
enum class Counting { RowsAffected, RowsAffectedOrOne, One };

// Connections a loop closes besides its source dataset.
struct Closes {
    bool sourceConnection = false;
    bool targetConnection = false;
};

// A log text, after the bracketed section name or alone.
struct Text {
    bool named;
    const char* text;
};

struct LoopRules {
    // The source.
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
    // The target.
    BindRules bind;
    Commit commit;
    Counting counting;
    OtherError otherWriteError;
    bool progressEvery1000Rows;    // "Processed N records..."
    bool nullShownAsNull;          // a null parameter is logged as "NAME:= null; "
    const char* writeErrorPrefix;  // logged under the section's name
    const char* skippedRowPrefix;  // logged under the section's name when a row is skipped
    bool dumpParametersAtStop;
    Text noRowDump;  // before "N; " and the parameters
    Text errorDump;  // before "N; " and the parameters
    Text rowDump;    // before the parameters of a written row, when the protocol is on
    Text sqlLine;    // before the statement's text
    Text countLine;  // before the count
    bool closeSourceConnectionOnWriteFailure;
};

// The rules of each pair of kinds, by source and target.
constexpr LoopRules kIbToAdo{
    .openGuard = Guard::Any,
    .openPrefix = "Exception: IBQuerySource.Open->",
    .readGuard = Guard::Any,
    .readPrefix = "Exception: IBQuery Source.Next->",
    .readCountPrefix = "Обработано ",
    .atNormalEnd = {.targetConnection = true},
    .atReadFailure = {.targetConnection = true},
    .checkStopBeforePhases = true,
    .sourceKeepConnectionOff = false,
    .logOpenErrorAgain = false,
    .bind = kBindIntoAdoFromIb,
    .commit = Commit::EveryRow,
    .counting = Counting::RowsAffected,
    .otherWriteError = OtherError::Escapes,
    .progressEvery1000Rows = false,
    .nullShownAsNull = true,
    .writeErrorPrefix = "Exception: ADO Target SQL->",
    .skippedRowPrefix = "",
    .dumpParametersAtStop = true,
    .noRowDump = {false, "  ParamCount="},
    .errorDump = {true, " ParamCount="},
    .rowDump = {true, " "},
    .sqlLine = {true, " ADO SQL: "},
    .countLine = {true, " Обработано "},
    .closeSourceConnectionOnWriteFailure = false,
};

constexpr LoopRules kAdoToAdo{
    .openGuard = Guard::Provider,
    .openPrefix = "Exception: ADO Source RecordSet Open->",
    .readGuard = Guard::Provider,
    .readPrefix = "Exception: ADO Source RecordSet Next->",
    .readCountPrefix = " Обработано ",
    .atNormalEnd = {.sourceConnection = true, .targetConnection = true},
    .atReadFailure = {.targetConnection = true},
    .checkStopBeforePhases = false,
    .sourceKeepConnectionOff = true,
    .logOpenErrorAgain = false,
    .bind = kBindIntoAdoFromAdo,
    .commit = Commit::EveryRow,
    .counting = Counting::RowsAffected,
    .otherWriteError = OtherError::Stops,
    .progressEvery1000Rows = false,
    .nullShownAsNull = true,
    .writeErrorPrefix = "Exception: ADO Target SQL->",
    .skippedRowPrefix = "",
    .dumpParametersAtStop = true,
    .noRowDump = {true, "  ParamCount="},
    .errorDump = {true, "  ParamCount="},
    .rowDump = {true, " "},
    .sqlLine = {true, " ADO SQL: "},
    .countLine = {true, " Обработано "},
    .closeSourceConnectionOnWriteFailure = true,
};

constexpr LoopRules kAdoToIb{
    .openGuard = Guard::Provider,
    .openPrefix = "Exception: ADO Source RecordSet Open->",
    .readGuard = Guard::Provider,
    .readPrefix = "Exception: ADO_Source RecordSet Next->",
    .readCountPrefix = " Обработано ",
    .atNormalEnd = {.sourceConnection = true},
    .atReadFailure = {.sourceConnection = true},
    .checkStopBeforePhases = false,
    .sourceKeepConnectionOff = false,
    .logOpenErrorAgain = false,
    .bind = kBindIntoIb,
    .commit = Commit::EveryRow,
    .counting = Counting::RowsAffectedOrOne,
    .otherWriteError = OtherError::Stops,
    .progressEvery1000Rows = false,
    .nullShownAsNull = false,
    .writeErrorPrefix = "Exception: IB_Target Execute SQL->",
    .skippedRowPrefix = "",
    .dumpParametersAtStop = true,
    .noRowDump = {false, ""},
    .errorDump = {true, " ParamCount="},
    .rowDump = {true, ""},
    .sqlLine = {false, "IB_Ext SQL: "},
    .countLine = {false, "Обработано "},
    .closeSourceConnectionOnWriteFailure = false,
};

constexpr LoopRules kIbToIb{
    .openGuard = Guard::Any,
    .openPrefix = "Exception: IBQuerySource.Open->",
    .readGuard = Guard::Any,
    .readPrefix = "Exception: IBQuery Source.Next->",
    .readCountPrefix = "Обработано ",
    .atNormalEnd = {},
    .atReadFailure = {},
    .checkStopBeforePhases = false,
    .sourceKeepConnectionOff = false,
    .logOpenErrorAgain = true,
    .bind = kBindIntoIb,
    .commit = Commit::Retaining,
    .counting = Counting::One,
    .otherWriteError = OtherError::SkipsRow,
    .progressEvery1000Rows = true,
    .nullShownAsNull = false,
    .writeErrorPrefix = "Ole Exception: IB_Target Execute SQL->",
    .skippedRowPrefix = "Exception: IB_Target Execute SQL->",
    .dumpParametersAtStop = false,
    .noRowDump = {false, ""},
    .errorDump = {true, " ParamCount="},
    .rowDump = {true, ""},
    .sqlLine = {true, "IB_Target SQL: "},
    .countLine = {true, "Обработано "},
    .closeSourceConnectionOnWriteFailure = false,
};

// The rows a block of inserts holds at most; it divides the 1000 rows between progress lines.
constexpr std::size_t kBlockRows = 20;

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

// The run's date as a reject file's name takes it: yyyy-mm-dd, local time.
std::string RunDate(std::chrono::system_clock::time_point start) {
    const std::time_t time = std::chrono::system_clock::to_time_t(start);
    std::tm local{};
    localtime_r(&time, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

long long Ticks() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The target's transaction: the ADO connection's or the Firebird transaction.
class TargetTransaction {
  public:
    explicit TargetTransaction(TSection& s)
        : connection_(s.TargetADOConnection.get()), transaction_(s.TargetIBTransaction.get()) {}

    bool InTransaction() const {
        return connection_ ? connection_->InTransaction() : transaction_->InTransaction();
    }
    void StartWhenNone(ado::TransactionSpan span) {
        if (InTransaction()) {
            return;
        }
        if (connection_) {
            connection_->BeginTrans(span);
        } else {
            transaction_->StartTransaction();
        }
    }
    // Each commit takes the loop's count of rows written so far, which it makes the count of
    // rows committed once it went through.
    void Commit(long long count) {
        connection_ ? connection_->CommitTrans() : transaction_->Commit();
        committed_ = count;
    }
    // Makes the rows so far durable in the middle of a run: Firebird goes on in the same
    // transaction, an ADO target begins a new one at its next row.
    void CommitBatch(long long count) {
        connection_ ? connection_->CommitTrans() : transaction_->CommitRetaining();
        committed_ = count;
    }
    void CommitRetaining(long long count) {
        transaction_->CommitRetaining();
        committed_ = count;
    }
    // The rows committed in the target: what every report of the run gives as its count.
    long long Committed() const { return committed_; }
    void Rollback() { connection_ ? connection_->RollbackTrans() : transaction_->Rollback(); }
    // Rolls back what is open; a connection that broke may refuse even this.
    void RollbackQuietly() {
        try {
            if (InTransaction()) {
                Rollback();
            }
        } catch (const std::exception&) {
        }
    }
    // Firebird undoes a failed statement alone and keeps the rest of its transaction; an ADO
    // target may lose the whole transaction (PostgreSQL) or meet a row's error only at the
    // commit, so its rows since the last commit are kept to be written again.
    bool KeepsTransactionAtFailedStatement() const { return connection_ == nullptr; }

  private:
    ado::AdoConnection* connection_;
    ib::IbTransaction* transaction_;
    long long committed_ = 0;
};

// What became of one row at the target.
enum class Row { Written, Stopped };

// The rows an ADO target holds uncommitted at most: a commit comes at the latest there, so that
// the rows kept to be written again take bounded memory whatever Target_AutoCommitRecs says.
constexpr std::size_t kMaxUncommittedRows = 50000;

class TransferLoop {
  public:
    // blockTarget: the target when it may write its rows in blocks, else nullptr.
    TransferLoop(TSection& section, Dataset& source, Dataset& target, const LoopRules& rules,
                 ib::IbQuery* blockTarget = nullptr)
        : s_(section),
          source_(source),
          target_(target),
          blockTarget_(blockTarget),
          rules_(rules),
          transaction_(section),
          binder_(section, rules.bind),
          name_("[" + section.Name + "]"),
          inBatches_(rules.commit == Commit::Retaining || section.AutoCommit),
          periodicCommit_(inBatches_ && section.AutoCommit && section.AutoCommitRecs >= 1),
          keepsRows_(inBatches_ && !transaction_.KeepsTransactionAtFailedStatement()),
          rejects_(section) {
        NextCommitPoint();
    }

    void Run() {
        try {
            Transfer();
        } catch (...) {
            // An error no step of the loop handles ends the run: the rows a Firebird transaction
            // holds were written before it, and are committed as at any other failure.
            if (inBatches_ && !keepsRows_ && transaction_.InTransaction()) {
                try {
                    transaction_.Commit(count_);
                } catch (const std::exception&) {
                    // The error that ended the run is the one to report.
                }
            }
            // Once rows went to the target, the count of those committed is reported, as at every
            // other failure.
            if (writing_) {
                ReportFailure();
            }
            throw;
        }
    }

  private:
    void Transfer() {
        if (inBatches_ && s_.AutoCommit && !periodicCommit_) {
            Log(name_ + " Target_AutoCommitRecs " + std::to_string(s_.AutoCommitRecs) +
                " is below 1: no periodic commit, one commit at the end");
        }
        Log(name_ + " START SourceSQL");
        if (rules_.checkStopBeforePhases && !s_.KeepRunning) {
            return;
        }
        const long long t0 = Ticks();
        if (!OpenSource()) {
            return;
        }
        rows_.emplace(source_);
        if (!OpenRejectFile()) {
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
        PrepareTarget();
        writing_ = true;
        while (!rows_->Eof() && s_.KeepRunning) {
            ++sourceRow_;
            if (rejects_.Enabled()) {
                rejects_.Bound(*rows_, sourceRow_);
            }
            if (const auto failure = binder_.Bind(*rows_, target_)) {
                if (!RejectUnbound(*failure)) {
                    if (KeepRowsBeforeFailure() == Row::Stopped) {
                        return;
                    }
                    binder_.Report(*failure);
                    LogFailureDetail(
                        s_, name_ + " Обработано " + std::to_string(transaction_.Committed()));
                    ReportFailure();
                    CloseSource();
                    s_.KeepRunning = false;
                    return;
                }
            } else if (WriteBoundRow() == Row::Stopped) {
                return;
            }
            binder_.AfterRow(target_);
            s_.RowsProcessed.store(count_, std::memory_order_relaxed);
            if (const auto error = Guarded(rules_.readGuard, [&] { rows_->Next(); })) {
                if (KeepRowsBeforeFailure() == Row::Stopped) {
                    return;
                }
                LogSection(s_, rules_.readPrefix + *error);
                s_.ErrorState = RunError::ExceptionCaught;
                LogFailureDetail(
                    s_, name_ + rules_.readCountPrefix + std::to_string(transaction_.Committed()));
                ReportFailure();
                s_.KeepRunning = false;
                CloseSource();
                CloseConnections(rules_.atReadFailure);
                return;
            }
        }
        if (WriteWaitingRows() == Row::Stopped) {
            return;
        }
        if (!CommitAtEnd()) {
            return;
        }
        CloseSource();
        CloseConnections(rules_.atNormalEnd);
        if (s_.ProtocolEnabled) {
            Log(name_ + " STOP  TargetSQL [" + std::to_string(Ticks() - t1) + "]");
            Log(name_ + " Обработано " + std::to_string(transaction_.Committed()));
        }
        ReportDone();
    }

    bool OpenSource() {
        std::optional<Variant> watermark;
        if (!s_.WatermarkSql.empty() && !ReadWatermarkOf(watermark)) {
            return false;
        }
        source_.Prepare();
        if (watermark && !BindWatermark(source_, *watermark)) {
            FailBeforeRows(
                "Error: Target_WatermarkSQL is set, but the source statement has no "
                "parameter :WATERMARK");
            return false;
        }
        const auto error = Guarded(rules_.openGuard, [&] {
            if (rules_.sourceKeepConnectionOff) {
                s_.SourceADOConnection->SetKeepConnection(false);
            }
            source_.Open();
        });
        if (!error) {
            return true;
        }
        LogSection(s_, rules_.openPrefix + *error);
        s_.ErrorState = RunError::ExceptionCaught;
        if (rules_.logOpenErrorAgain) {
            LogFailureDetail(s_, name_ + " - " + *error);
        }
        return false;
    }

    // Runs the watermark statement on the target; false when it failed (logged).
    bool ReadWatermarkOf(std::optional<Variant>& watermark) {
        try {
            watermark = ReadWatermark(s_);
        } catch (const std::exception& e) {
            FailBeforeRows("Exception: Target_WatermarkSQL->" + std::string(e.what()));
            return false;
        }
        s_.WatermarkUsed = WatermarkText(*watermark);
        Log(name_ + " Watermark: " + s_.WatermarkUsed);
        return true;
    }

    // Opens the reject file once the source's fields are known; false when it cannot (logged).
    bool OpenRejectFile() {
        if (!rejects_.Enabled()) {
            return true;
        }
        try {
            rejects_.Open(*rows_, RunDate(s_.StartTime));
        } catch (const std::exception& e) {
            FailBeforeRows("Exception: Target_RejectFile->" + std::string(e.what()));
            CloseSource();
            return false;
        }
        s_.RejectPath = rejects_.Path();
        return true;
    }

    // A failure before the first row: logged under the section's name, the run failed.
    void FailBeforeRows(const std::string& text) {
        LogSection(s_, text);
        s_.ErrorState = RunError::ExceptionCaught;
    }

    // A row the binder could not bind is rejected when rejects are taken and the budget
    // allows; true then, and the run goes on with the next row.
    bool RejectUnbound(const BindFailure& failure) {
        if (!rejects_.Enabled()) {
            return false;
        }
        const bool rejected = TakeReject(failure.errorLine);
        rejects_.DropLast();
        return rejected;
    }

    // Keeps the failing row in the reject file; true when the budget allows it.
    bool TakeReject(const std::string& error) {
        const long long number = rejects_.FailingRowNumber();
        if (!rejects_.Reject(OneLine(error))) {
            return false;
        }
        s_.RowsRejected = rejects_.Count();
        Log(name_ + " Rejected source row " + std::to_string(number) + ": " + OneLine(error));
        return true;
    }

    void PrepareTarget() {
        binder_.Start(target_);
        if (inBatches_ && transaction_.KeepsTransactionAtFailedStatement()) {
            transaction_.StartWhenNone(ado::TransactionSpan::Statements);
        }
    }

    // Each row in a transaction of its own: without batches, and while the rows of a failed
    // batch are written again.
    bool RowByRow() const { return !inBatches_ || writingAgain_; }

    // The row just bound is written at once, or joins the block, which is written when it is
    // full or reaches a progress line or commit point.
    Row WriteBoundRow() {
        if (!blockTried_) {
            StartBlock();
        }
        if (!block_) {
            const Row row = WriteRow();
            if (!keepsRows_) {
                rejects_.FinalAll();
            }
            return row;
        }
        block_->Add();
        const long long last = count_ + static_cast<long long>(block_->Size());
        const bool progressLine = rules_.progressEvery1000Rows && last % 1000 == 0;
        const bool commitPoint = periodicCommit_ && last >= nextCommitAt_;
        if (block_->Full() || progressLine || commitPoint) {
            return WriteWaitingRows();
        }
        return Row::Written;
    }

    // A block for a target that may have one, a plain INSERT whose rows are not logged, in a
    // transaction that holds many rows.
    void StartBlock() {
        blockTried_ = true;
        if (blockTarget_ == nullptr || !inBatches_ || binder_.ExpandsMacros() ||
            s_.ProtocolEnabled) {
            return;
        }
        try {
            block_.emplace(*blockTarget_, kBlockRows);
        } catch (const std::exception&) {
            // The rows go one by one, and the target raises the error there, if any.
        }
        if (block_ && block_->Capacity() < 2) {
            block_.reset();
        }
    }

    // Writes the rows waiting in the block: in one statement when the block is full, else one
    // by one, as a row without a block is written. A full block that fails is written one by
    // one too; when each of its rows is written alone without an error the block itself is at
    // fault, and the rest of the run goes without one.
    Row WriteWaitingRows() {
        if (!block_ || block_->Size() == 0) {
            return Row::Written;
        }
        const bool full = block_->Full();
        if (full) {
            const std::size_t rows = block_->Size();
            bool written = false;
            try {
                block_->Execute();
                written = true;
            } catch (const std::exception&) {
                // Each row is written alone below and meets its own error, if any.
            }
            if (written) {
                rejects_.Final(rows);
                return Writing([&] { Counted(static_cast<long long>(rows)); });
            }
        }
        const int skippedBefore = skipped_;
        const std::size_t waiting = block_->Size();
        for (std::size_t i = 0; i < waiting; ++i) {
            block_->Restore(i);
            rejects_.Replaying(i);
            if (WriteRow() == Row::Stopped) {
                return Row::Stopped;
            }
        }
        rejects_.EndReplay();
        rejects_.Final(waiting);
        block_->Clear();
        if (full && skipped_ == skippedBefore) {
            block_.reset();
        }
        return Row::Written;
    }

    // Before a failure exit: the rows written so far are written and committed, so that the
    // exit leaves exactly the rows before the failure, whatever the target's teardown does.
    Row KeepRowsBeforeFailure() {
        if (WriteWaitingRows() == Row::Stopped) {
            return Row::Stopped;
        }
        if (!inBatches_ || !transaction_.InTransaction()) {
            return Row::Written;
        }
        if (keepsRows_) {
            return Writing([&] { CommitBatch(); });
        }
        // A Firebird transaction holds every row since the last commit: destroyed, it would
        // roll them back.
        return CommitAtEnd() ? Row::Written : Row::Stopped;
    }

    Row WriteRow() {
        return Writing([&] { Execute(); });
    }

    // Runs write, which writes rows and counts them; an error ends the row as the rules say,
    // after the rows of a batch that an ADO target may have lost with it are written again.
    template <typename F>
    Row Writing(F&& write) {
        try {
            write();
            return Row::Written;
        } catch (const std::exception& e) {
            if (keepsRows_ && !writingAgain_) {
                return WriteAgainRowByRow();
            }
            return AtWriteError(e);
        }
    }

    // The one place that says what an error of a written row does. Called while the error is
    // handled, so that an error the loop does not catch goes on as it came.
    Row AtWriteError(const std::exception& e) {
        if (rejects_.Enabled() && IsAboutTheRow(e)) {
            EndTransactionAtFailure();
            // One refused row beyond the budget ends the run, whatever the pair does otherwise.
            return TakeReject(e.what()) ? Row::Written
                                        : StopAtWriteError(rules_.writeErrorPrefix, e.what());
        }
        if (dynamic_cast<const EOleException*>(&e) != nullptr) {
            return StopAtWriteError(rules_.writeErrorPrefix, e.what());
        }
        // An error not about the row (the disk, the connection, the database) ends the run at
        // once, whatever a row's error would do: every next row would meet it too.
        if (!IsAboutTheRow(e)) {
            return StopAtWriteError(*rules_.skippedRowPrefix != '\0' ? rules_.skippedRowPrefix
                                                                     : rules_.writeErrorPrefix,
                                    e.what());
        }
        switch (rules_.otherWriteError) {
            case OtherError::Stops:
                return StopAtWriteError(rules_.writeErrorPrefix, e.what());
            case OtherError::SkipsRow:
                SkipRow(e.what());
                return Row::Written;
            case OtherError::Escapes:
                throw;
        }
        throw;
    }

    // The batch failed, at one of its rows or at its commit: it is rolled back and its rows are
    // written again, each in a transaction of its own, so that the first row that fails meets
    // its error as it would without batches, with every row before it committed.
    Row WriteAgainRowByRow() {
        transaction_.RollbackQuietly();
        count_ = transaction_.Committed();
        writingAgain_ = true;
        Row row = Row::Written;
        for (std::size_t i = 0; i < uncommitted_.Size() && row == Row::Written; ++i) {
            uncommitted_.Restore(i, target_);
            rejects_.Replaying(i);
            row = WriteRow();
        }
        writingAgain_ = false;
        rejects_.EndReplay();
        rejects_.FinalAll();
        uncommitted_.Clear();
        NextCommitPoint();
        return row;
    }

    void Execute() {
        if (RowByRow()) {
            // The row's statement is all its transaction holds.
            transaction_.StartWhenNone(ado::TransactionSpan::OneStatement);
        } else if (keepsRows_) {
            transaction_.StartWhenNone(ado::TransactionSpan::Batch);
            uncommitted_.Keep(target_);
        }
        // A loop that counts one per row spares asking the target for the rows affected.
        std::int64_t rows = 1;
        if (rules_.counting == Counting::One) {
            target_.Execute();
        } else {
            rows = target_.ExecSQL();
        }
        if (rules_.counting == Counting::RowsAffected && rows <= 0) {
            if (RowByRow()) {
                transaction_.Rollback();
            } else if (keepsRows_) {
                uncommitted_.DropLast();  // it changed nothing to write again
                rejects_.DropLast();
            }
            Log("!!! " + name_ + " Не обработано");
            Log(Line(rules_.noRowDump) + ParameterDump());
            return;
        }
        if (rules_.counting == Counting::RowsAffected && RowByRow()) {
            // Counted as committed once its transaction committed.
            count_ += rows;
            CommitRow();
        } else {
            Counted(rules_.counting == Counting::One || rows <= 0 ? 1 : rows);
        }
        if (s_.ProtocolEnabled) {
            Log(Line(rules_.rowDump) + Parameters());
        }
    }

    // Counts rows just written, with the progress line and the commit point they reach.
    void Counted(long long rows) {
        count_ += rows;
        if (rules_.progressEvery1000Rows && count_ % 1000 == 0) {
            Log("Processed " + std::to_string(count_) + " records...");
        }
        CommitRow();
    }

    void CommitRow() {
        if (RowByRow()) {
            transaction_.Commit(count_);
        } else if ((periodicCommit_ && count_ >= nextCommitAt_) ||
                   uncommitted_.Size() >= kMaxUncommittedRows) {
            CommitBatch();
        }
    }

    void CommitBatch() {
        transaction_.CommitBatch(count_);
        rejects_.FinalAll();
        uncommitted_.Clear();
        NextCommitPoint();
    }

    // The first count above the present one that is a multiple of Target_AutoCommitRecs.
    void NextCommitPoint() {
        if (periodicCommit_) {
            nextCommitAt_ =
                (count_ / s_.AutoCommitRecs + 1) * static_cast<long long>(s_.AutoCommitRecs);
        }
    }

    // Keeps what was written before the failing row: the row's own transaction rolls back, a
    // Firebird transaction of many rows commits what it holds. A connection that is gone commits
    // nothing more: the rows committed are those of the last commit that went through.
    void EndTransactionAtFailure() {
        if (RowByRow()) {
            transaction_.RollbackQuietly();
            return;
        }
        try {
            transaction_.CommitRetaining(count_);
        } catch (const std::exception&) {
            // The row's error is the one to report.
        }
    }

    Row StopAtWriteError(const std::string& prefix, const std::string& error) {
        EndTransactionAtFailure();
        LogSection(s_, prefix + error);
        s_.ErrorState = RunError::ExceptionCaught;
        if (rules_.dumpParametersAtStop) {
            LogFailureDetail(s_, Line(rules_.errorDump) + ParameterDump());
        }
        LogFailureDetail(s_, Line(rules_.sqlLine) + target_.SqlText());
        LogFailureDetail(s_, Line(rules_.countLine) + std::to_string(transaction_.Committed()));
        ReportFailure();
        CloseSource();
        if (rules_.closeSourceConnectionOnWriteFailure) {
            CloseConnections({.sourceConnection = true});
        }
        s_.KeepRunning = false;
        return Row::Stopped;
    }

    // The row is skipped: its parameters say which one it was.
    void SkipRow(const std::string& error) {
        ++skipped_;
        EndTransactionAtFailure();
        s_.ErrorState = RunError::ExceptionCaught;
        LogSection(s_, rules_.skippedRowPrefix + error);
        LogFailureDetail(s_, Line(rules_.errorDump) + ParameterDump());
    }

    bool CommitAtEnd() {
        if (!inBatches_ || !transaction_.InTransaction()) {
            return true;
        }
        if (keepsRows_) {
            return Writing([&] { CommitBatch(); }) == Row::Written;
        }
        try {
            transaction_.Commit(count_);
            return true;
        } catch (const std::exception& e) {
            LogSection(s_, std::string("Exception: IBTransactionExt.Commit ->") + e.what());
            s_.ErrorState = RunError::ExceptionCaught;
            LogFailureDetail(s_, name_ + "Обработано " + std::to_string(transaction_.Committed()));
            ReportFailure();
            s_.KeepRunning = false;
            transaction_.RollbackQuietly();
            CloseSource();
            return false;
        }
    }

    std::string Line(Text text) const { return (text.named ? name_ : "") + text.text; }

    // "NAME:=value; " for every parameter of the target.
    std::string Parameters() {
        std::string items;
        for (int i = 0; i < target_.ParamCount(); ++i) {
            const Parameter& p = target_.Params(i);
            items += p.IsNull() && rules_.nullShownAsNull ? p.Name() + ":= null; "
                                                          : p.Name() + ":=" + p.AsString() + "; ";
        }
        return items;
    }

    std::string ParameterDump() {
        return std::to_string(target_.ParamCount()) + "; " + Parameters();
    }

    // Every report counts the rows committed in the target.
    void ReportFailure() { s_.ReportRowCount(transaction_.Committed(), true); }
    void ReportDone() { s_.ReportRowCount(transaction_.Committed(), false); }

    // The thread reading ahead ends before the source closes.
    void CloseSource() {
        rows_.reset();
        source_.Close();
    }

    void CloseConnections(Closes closes) {
        if (closes.sourceConnection && s_.SourceADOConnection) {
            s_.SourceADOConnection->Close();
        }
        if (closes.targetConnection && s_.TargetADOConnection) {
            s_.TargetADOConnection->Close();
        }
    }

    TSection& s_;
    Dataset& source_;
    Dataset& target_;
    ib::IbQuery* blockTarget_;
    const LoopRules& rules_;
    TargetTransaction transaction_;
    Binder binder_;
    std::optional<ReadAhead> rows_;  // the source's rows, from the open to the close
    bool blockTried_ = false;
    std::optional<ib::IbInsertBlock> block_;  // the rows bound and not yet written
    int skipped_ = 0;                         // rows skipped for an error
    std::string name_;
    // One transaction for many rows: Firebird to Firebird always, any other pair when
    // Target_AutoCommit asks for it; else a transaction per row.
    bool inBatches_;
    bool periodicCommit_;  // committed every Target_AutoCommitRecs rows, besides at the end
    bool keepsRows_;       // the rows since the last commit are kept to be written again
    UncommittedRows uncommitted_;
    RowRejects rejects_;
    long long sourceRow_ = 0;     // the number of the source row being written, from 1
    bool writingAgain_ = false;   // the rows of a failed batch are being written again
    bool writing_ = false;        // the target is prepared: rows go to it from here on
    long long count_ = 0;         // the rows written so far, committed or not
    long long nextCommitAt_ = 0;  // the count at which the next periodic commit falls
};

}  // namespace

void TSection::TransferIBToADO() {
    TransferLoop(*this, *SourceIBQuery, *TargetADOQuery, kIbToAdo).Run();
}

void TSection::TransferADOToADO() {
    TransferLoop(*this, *SourceADOQuery, *TargetADOQuery, kAdoToAdo).Run();
}

void TSection::TransferADOToIB() {
    TransferLoop(*this, *SourceADOQuery, *TargetIBQuery, kAdoToIb, TargetIBQuery.get()).Run();
}

void TSection::TransferIBToIB() {
    TransferLoop(*this, *SourceIBQuery, *TargetIBQuery, kIbToIb, TargetIBQuery.get()).Run();
}

}  // namespace quorvane
