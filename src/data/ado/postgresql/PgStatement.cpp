/*
 * Runs one prepared statement over a connection that other statements share, in one of three ways:
 * as a line added to the session's COPY, as a plain execution, or as a cursor read row by row.
 * Binding only stores values; they become text when one of these sends them. Execution and cursor
 * first close this statement's own cursor and then free the session, because libpq carries one
 * command at a time. While a cursor streams, the session points to this object, and EndStreaming
 * withdraws that pointer.
 */
#include "data/ado/postgresql/PgStatement.h"

#include <cstdlib>

#include "data/Errors.h"
#include "data/SqlRuns.h"
#include "data/ado/postgresql/PgCopyInsert.h"
#include "data/ado/postgresql/PgValues.h"

namespace quorvane::ado::postgresql {
namespace {

// The statement with PostgreSQL's $1, $2, ... for the '?' outside literals, names and
// comments; count is set to their number.
std::string Numbered(const std::string& sql, int& count) {
    std::string text;
    text.reserve(sql.size() + 8);
    count = 0;
    std::size_t i = 0;
    while (i < sql.size()) {
        // "a = ? AND b = '?'" becomes "a = $1 AND b = '?'" with count 1. The loop continues at the
        // run's end, so a '?' in code has to be a run of its own: whatever followed it in the same
        // run would be dropped.
        const SqlRun run = SqlRunAt(sql, i);
        if (run.Kind == SqlRunKind::Code && sql[i] == '?') {
            text += "$" + std::to_string(++count);
        } else {
            text.append(sql, i, run.End - i);
        }
        i = run.End;
    }
    return text;
}

}  // namespace

PgStatement::PgStatement(PgSession& session, const std::string& sql)
    : session_(session), sql_(sql), name_(session.NextStatementName()) {
    const std::string numbered = Numbered(sql, parameterCount_);
    // Ends an open COPY before the prepare is sent, so an error in rows added earlier can surface
    // here, while another statement is being prepared.
    session_.Free(true);
    session_.Check(PgResult(PQprepare(session_.Get(), name_.c_str(), numbered.c_str(), 0, nullptr)),
                   PGRES_COMMAND_OK, sql_);
    // Sized once, since Bind and ParameterTexts go by index. A parameter that was never bound is
    // sent as null.
    bound_.resize(static_cast<std::size_t>(parameterCount_));
    texts_.resize(bound_.size());
    pointers_.resize(bound_.size());
    copy_ = CopyStatementOf(sql);
}

PgStatement::~PgStatement() {
    // Comes first so that the session no longer points to this object, and so that Busy below
    // tells only of other work on the connection.
    CloseCursor();
    // Where DEALLOCATE can neither fail for an aborted transaction nor wait for another command;
    // a statement left prepared goes with its connection.
    if (!session_.inTransaction && !session_.Busy()) {
        PQclear(PQexec(session_.Get(), ("DEALLOCATE " + name_).c_str()));
    }
}

int PgStatement::ParameterCount() const {
    return parameterCount_;
}

void PgStatement::Bind(int index, const Variant& value) {
    bound_.at(static_cast<std::size_t>(index)) = value;
}

// The pointers lead into texts_ and hold until the next call. A null pointer is SQL NULL, while an
// empty text is a valid pointer to "". A value that cannot be written raises here, before anything
// is sent.
const char* const* PgStatement::ParameterTexts() {
    for (std::size_t i = 0; i < bound_.size(); ++i) {
        if (bound_[i].IsNull()) {
            pointers_[i] = nullptr;
            continue;
        }
        texts_[i].clear();
        AppendValueText(texts_[i], bound_[i]);
        pointers_[i] = texts_[i].c_str();
    }
    return pointers_.data();
}

std::int64_t PgStatement::Execute() {
    if (copy_ && session_.InBatch() && !session_.CopyRefused(*copy_)) {
        session_.AddCopyLine(*copy_, sql_, [&](std::string& data) {
            for (std::size_t i = 0; i < bound_.size(); ++i) {
                if (i > 0) {
                    data += '\t';
                }
                AppendCopyField(data, bound_[i]);
            }
            data += '\n';
        });
        return 1;
    }
    CloseCursor();
    session_.Free(true);
    PgResult result(PQexecPrepared(session_.Get(), name_.c_str(), parameterCount_, ParameterTexts(),
                                   nullptr, nullptr, 0));
    session_.Check(result, PGRES_COMMAND_OK, PGRES_TUPLES_OK, sql_);
    const char* rows = PQcmdTuples(result.get());
    // An UPDATE of three rows gives "3" and returns 3; a command without a count, such as CREATE
    // TABLE, gives an empty text and returns -1.
    return *rows == '\0' ? -1 : std::strtoll(rows, nullptr, 10);
}

void PgStatement::LetGo() noexcept {
    EndStreaming(true);
}

void PgStatement::OpenCursor() {
    CloseCursor();
    session_.Free(true);
    if (PQsendQueryPrepared(session_.Get(), name_.c_str(), parameterCount_, ParameterTexts(),
                            nullptr, nullptr, 0) != 1) {
        session_.Raise(nullptr, sql_);
    }
    // Has to come after the send and before the first PQgetResult; otherwise libpq would collect
    // the whole result in memory.
    PQsetSingleRowMode(session_.Get());
    streaming_ = true;
    session_.Hold(this);
    // The first result is read now so that an error is raised on opening and the column names are
    // known before any Fetch. An empty set arrives at once as PGRES_TUPLES_OK, which still
    // describes its columns.
    PgResult first(PQgetResult(session_.Get()));
    const ExecStatusType status = first ? PQresultStatus(first.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK) {
        EndStreaming(false);
        session_.Raise(first.get(), sql_);
    }
    columnNames_.clear();
    columnTypes_.clear();
    for (int i = 0; i < PQnfields(first.get()); ++i) {
        columnNames_.emplace_back(PQfname(first.get(), i));
        columnTypes_.push_back(PQftype(first.get(), i));
    }
    row_.assign(columnNames_.size(), Variant());
    first_ = std::move(first);
}

bool PgStatement::Fetch() {
    if (first_) {
        // The move leaves first_ empty, so the next call reads from the connection.
        return TakeResult(std::move(first_));
    }
    if (!streaming_) {
        row_.assign(row_.size(), Variant());
        return false;
    }
    return TakeResult(PgResult(PQgetResult(session_.Get())));
}

bool PgStatement::TakeResult(PgResult result) {
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    // In single-row mode each row is a result of its own, read at row 0, and a last result without
    // rows marks the end. An error can still come after rows were delivered.
    if (status == PGRES_SINGLE_TUPLE) {
        for (std::size_t i = 0; i < row_.size(); ++i) {
            const int column = static_cast<int>(i);
            row_[i] =
                PQgetisnull(result.get(), 0, column) != 0
                    ? Variant()
                    : ReadValue(std::string_view(
                                    PQgetvalue(result.get(), 0, column),
                                    static_cast<std::size_t>(PQgetlength(result.get(), 0, column))),
                                columnTypes_[i]);
        }
        return true;
    }
    // The connection is drained before an error is raised, so it can take the next command.
    EndStreaming(false);
    row_.assign(row_.size(), Variant());
    if (status != PGRES_TUPLES_OK) {
        session_.Raise(result.get(), sql_);
    }
    return false;
}

void PgStatement::EndStreaming(bool cancel) noexcept {
    if (!streaming_) {
        return;
    }
    streaming_ = false;
    session_.Released(this);
    first_.reset();
    // Rows not read yet are not wanted: the server is asked to stop sending them.
    if (PGcancel* request = cancel ? PQgetCancel(session_.Get()) : nullptr) {
        char error[256];
        PQcancel(request, error, sizeof error);
        PQfreeCancel(request);
    }
    // libpq accepts a new command only after PQgetResult has returned null. The error a cancelled
    // query reports is dropped here as well.
    while (PgResult more{PQgetResult(session_.Get())}) {
    }
}

void PgStatement::CloseCursor() {
    EndStreaming(true);
    first_.reset();
}

int PgStatement::ColumnCount() const {
    return static_cast<int>(columnNames_.size());
}

const std::string& PgStatement::ColumnName(int index) const {
    return columnNames_.at(static_cast<std::size_t>(index));
}

const Variant& PgStatement::Value(int index) const {
    return row_.at(static_cast<std::size_t>(index));
}

}  // namespace quorvane::ado::postgresql
