/*
 * Runs commands on one libpq connection and keeps that connection available for the next one. At
 * most one COPY is open, held in copy_, and Free ends it and releases the current holder before
 * anything else is sent. Results go through Check, and failures end in Raise, which builds the
 * exception from the server's fields or from the connection's message.
 */
#include "data/ado/postgresql/PgSession.h"

#include <cstdlib>

#include "data/Errors.h"

namespace quorvane::ado::postgresql {
namespace {

std::string Trimmed(const char* text) {
    std::string s = text != nullptr ? text : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) {
        s.pop_back();
    }
    return s;
}

}  // namespace

void PgSession::Free(bool keep) {
    // The pointer is cleared before LetGo, so the session no longer names this holder while it
    // lets go.
    if (holder_ != nullptr) {
        PgConnectionHolder* holder = holder_;
        holder_ = nullptr;
        holder->LetGo();
    }
    if (copy_) {
        EndCopy(keep);
    }
}

// The written statement is the one named in errors, while the COPY text is the key under which a
// refusal is remembered. copy_ is filled only once the server is waiting for data.
void PgSession::BeginCopy(const std::string& copyStatement, const std::string& written) {
    Free(true);
    PgResult result(PQexec(Get(), copyStatement.c_str()));
    if (!result || PQresultStatus(result.get()) != PGRES_COPY_IN) {
        refusedCopies_.insert(copyStatement);  // the rows go as INSERTs from now on
        Raise(result.get(), written);
    }
    copy_.emplace(OpenCopy{copyStatement, written, {}, 0});
}

// Needs an open COPY. The buffer is emptied after sending so that no row goes out twice.
void PgSession::SendCopyData() {
    if (PQputCopyData(Get(), copy_->data.data(), static_cast<int>(copy_->data.size())) != 1) {
        // Copied beforehand, because EndCopy empties copy_ and the error still has to name the
        // statement.
        const std::string written = copy_->written;
        EndCopy(false);
        Raise(nullptr, written);
    }
    copy_->data.clear();
}

void PgSession::EndCopy(bool keep) {
    // Moved out first, so copy_ is empty even if a check below throws, and a later Free does not
    // end the same COPY twice.
    OpenCopy copy = std::move(*copy_);
    copy_.reset();
    if (keep && !copy.data.empty() &&
        PQputCopyData(Get(), copy.data.data(), static_cast<int>(copy.data.size())) != 1) {
        keep = false;
    }
    // A message instead of null makes the server fail the COPY, so none of its rows are stored.
    PQputCopyEnd(Get(), keep ? nullptr : "rolled back");
    PgResult result(PQgetResult(Get()));
    // libpq regards a command as finished only when PQgetResult returns null, so the remaining
    // results are read and freed.
    while (PgResult more{PQgetResult(Get())}) {
    }
    if (!keep) {
        // The failure was asked for here, so the result is not checked.
        return;
    }
    Check(result, PGRES_COMMAND_OK, copy.written);
    const long long stored = std::strtoll(PQcmdTuples(result.get()), nullptr, 10);
    // If 3 lines were sent and the server reports 2, the statement is remembered as refused and an
    // error raised, since an INSERT's effect was not reproduced row for row.
    if (stored != copy.lines) {
        refusedCopies_.insert(copy.statement);
        throw EOleException("PostgreSQL: COPY stored " + std::to_string(stored) + " of " +
                            std::to_string(copy.lines) + " rows (" + copy.written + ")");
    }
}

PgResult PgSession::Run(const char* sql, ExecStatusType expected) {
    // Completes an open COPY first, so an error in its rows is raised here and sql is never sent.
    Free(true);
    PgResult result(PQexec(Get(), sql));
    Check(result, expected, sql);
    return result;
}

void PgSession::Check(const PgResult& result, ExecStatusType expected,
                      std::string_view context) const {
    Check(result, expected, expected, context);
}

void PgSession::Check(const PgResult& result, ExecStatusType expected, ExecStatusType alternative,
                      std::string_view context) const {
    if (result) {
        const ExecStatusType status = PQresultStatus(result.get());
        if (status == expected || status == alternative) {
            return;
        }
    }
    // A null result arrives here as well; Raise then takes its text from the connection.
    Raise(result.get(), context);
}

// Prefers the server's own message: primary text "a" with detail "b" gives "PostgreSQL: a (b)
// (context)". The result's status is named only when it is no fatal error and the connection has
// no message either.
void PgSession::Raise(const PGresult* result, std::string_view context) const {
    std::string message;
    std::string sqlState;
    if (result != nullptr && PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) != nullptr) {
        message = Trimmed(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
        if (const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL)) {
            message += " (" + Trimmed(detail) + ")";
        }
        if (const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE)) {
            sqlState = state;
        }
    } else if (result != nullptr && PQresultStatus(result) != PGRES_FATAL_ERROR &&
               *PQerrorMessage(Get()) == '\0') {
        message = std::string("unexpected result ") + PQresStatus(PQresultStatus(result));
    } else {
        message = Trimmed(PQerrorMessage(Get()));
    }
    // Fills in a state only where the server supplied none, so that a lost connection can still be
    // told apart by its code.
    if (PQstatus(Get()) == CONNECTION_BAD && sqlState.empty()) {
        sqlState = "08006";  // connection failure
    }
    throw EOleException("PostgreSQL: " + message + " (" + std::string(context) + ")", sqlState);
}

}  // namespace quorvane::ado::postgresql
