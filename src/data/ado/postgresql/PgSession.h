// One libpq connection as the PostgreSQL provider's connection and statements share it: the
// handle, the one place that turns a failed result into EOleException, the transaction the
// connection has open, the COPY it has open (which outlives the statement that began it and
// ends before anything else is sent), and the statement whose cursor still streams rows.
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "data/ado/TransactionSpan.h"

namespace quorvane::ado::postgresql {

struct PgConnCloser {
    void operator()(PGconn* connection) const { PQfinish(connection); }
};
struct PgResultClearer {
    void operator()(PGresult* result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, PgResultClearer>;

// A statement whose cursor keeps the connection busy between calls.
class PgConnectionHolder {
  public:
    // Closes the cursor; never throws.
    virtual void LetGo() noexcept = 0;

  protected:
    ~PgConnectionHolder() = default;
};

class PgSession {
  public:
    explicit PgSession(std::unique_ptr<PGconn, PgConnCloser> connection)
        : connection_(std::move(connection)) {}

    PGconn* Get() const { return connection_.get(); }

    // Makes the connection free for a command: the cursor's holder lets go, and an open COPY
    // ends. keep: its rows are sent and checked, raising EOleException when they were not all
    // stored; else the COPY is abandoned (its transaction is about to roll back).
    void Free(bool keep);
    void Hold(PgConnectionHolder* holder) { holder_ = holder; }
    // Called by the holder once it let go.
    void Released(const PgConnectionHolder* holder) {
        if (holder_ == holder) {
            holder_ = nullptr;
        }
    }
    // A cursor streams or a COPY is open.
    bool Busy() const { return holder_ != nullptr || copy_.has_value(); }

    // Runs a command without parameters on the free connection and checks its result.
    PgResult Run(const char* sql, ExecStatusType expected = PGRES_COMMAND_OK);

    // Raises EOleException for result (null when the connection failed before one came) unless
    // its status is expected, with the server's message and SQLSTATE.
    void Check(const PgResult& result, ExecStatusType expected, std::string_view context) const;
    void Check(const PgResult& result, ExecStatusType expected, ExecStatusType alternative,
               std::string_view context) const;
    [[noreturn]] void Raise(const PGresult* result, std::string_view context) const;

    // The open transaction, begun for span.
    bool inTransaction = false;
    TransactionSpan span = TransactionSpan::Statements;
    bool InBatch() const { return inTransaction && span == TransactionSpan::Batch; }

    // Appends one line to the COPY of copyStatement (begun for the statement written as written,
    // which names it in messages), beginning it when another or none is open. add appends the
    // line's fields and its line end to the text it is given.
    template <typename Add>
    void AddCopyLine(const std::string& copyStatement, const std::string& written, Add&& add) {
        if (!copy_ || copy_->statement != copyStatement) {
            BeginCopy(copyStatement, written);
        }
        // A line whose value fails leaves no part of itself behind.
        const std::size_t before = copy_->data.size();
        try {
            add(copy_->data);
        } catch (...) {
            copy_->data.resize(before);
            throw;
        }
        ++copy_->lines;
        if (copy_->data.size() >= kCopyPiece) {
            SendCopyData();
        }
    }
    // Whether a COPY of this statement failed to store one row for each line on this connection
    // (a rule or trigger that changes what an INSERT stores): the rows then go as INSERTs.
    bool CopyRefused(const std::string& copyStatement) const {
        return refusedCopies_.contains(copyStatement);
    }

    // A name for the next prepared statement.
    std::string NextStatementName() { return "qv" + std::to_string(++statements_); }

  private:
    // COPY data is sent in pieces of about this size.
    static constexpr std::size_t kCopyPiece = 256 * 1024;
    struct OpenCopy {
        std::string statement;
        std::string written;
        std::string data;  // lines not sent yet
        long long lines = 0;
    };
    void BeginCopy(const std::string& copyStatement, const std::string& written);
    void SendCopyData();
    void EndCopy(bool keep);

    std::unique_ptr<PGconn, PgConnCloser> connection_;
    PgConnectionHolder* holder_ = nullptr;
    std::optional<OpenCopy> copy_;
    std::set<std::string> refusedCopies_;
    long long statements_ = 0;
};

}  // namespace quorvane::ado::postgresql
