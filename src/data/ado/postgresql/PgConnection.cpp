/*
 * Turns connection string properties into libpq parameters, connects, and wraps the connection in
 * a PgSession that the provider's statements work on. BeginTransaction, Commit and Rollback send
 * the SQL and keep the session's inTransaction flag in step with it. Before a transaction ends,
 * the session is freed, which completes an open COPY for a commit and abandons it for a rollback.
 * The destructor rolls back what is still open.
 */
#include "data/ado/postgresql/PgConnection.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "data/Errors.h"
#include "data/ado/postgresql/PgSession.h"
#include "data/ado/postgresql/PgStatement.h"
#include "platform/AsciiText.h"

namespace quorvane::ado::postgresql {
namespace {

// The connection string's keys and libpq's names for them.
struct KeyMapping {
    // Compared without regard to case. Two keys may lead to one libpq name, as Host and Data
    // Source do.
    std::string_view Key;
    const char* Libpq;
};
constexpr std::array<KeyMapping, 7> kKeys = {{{"Host", "host"},
                                              {"Data Source", "host"},
                                              {"Port", "port"},
                                              {"Database", "dbname"},
                                              {"Initial Catalog", "dbname"},
                                              {"User ID", "user"},
                                              {"Password", "password"}}};
// Keys of the OLE DB layer itself.
constexpr std::array<std::string_view, 2> kIgnoredKeys = {"Provider", "Persist Security Info"};

// Owns the session, and through it the libpq connection, which therefore still exists while the
// destructor's body runs.
class PgConnection final : public ProviderConnection {
  public:
    explicit PgConnection(std::unique_ptr<PGconn, PgConnCloser> connection)
        : session_(std::move(connection)) {}

    ~PgConnection() override {
        // The COPY has to end first, as the server takes no other command while it waits for copy
        // data; false discards its rows.
        session_.Free(false);
        if (session_.inTransaction) {
            // Uses PQexec directly because Run raises on failure, which a destructor must not do.
            // PQclear accepts a null result.
            PQclear(PQexec(session_.Get(), "ROLLBACK"));
        }
    }

    std::unique_ptr<ProviderStatement> Prepare(const std::string& sql) override {
        return std::make_unique<PgStatement>(session_, sql);
    }

    void BeginTransaction(TransactionSpan span) override {
        // The flag and span are set only after BEGIN succeeded, so a failed BEGIN leaves nothing
        // to roll back. Run also completes a COPY that is still open.
        session_.Run("BEGIN");
        session_.inTransaction = true;
        session_.span = span;
    }

    // A COPY still open ends first and raises its rows' error, if any. A transaction the server
    // aborted answers COMMIT with ROLLBACK: that is an error too. Whatever fails, no transaction
    // stays open.
    void Commit() override {
        try {
            // Called apart from Run so that errors of the copied rows surface before COMMIT is
            // sent; they then reach the handler with inTransaction still true and cause a
            // rollback.
            session_.Free(true);
            const PgResult result = session_.Run("COMMIT");
            // Cleared before the command tag is examined: if the server answered ROLLBACK, the
            // transaction is already over and the handler must not send another.
            session_.inTransaction = false;
            if (std::string_view(PQcmdStatus(result.get())) != "COMMIT") {
                throw EOleException(
                    "PostgreSQL: the transaction was rolled back by an earlier error (COMMIT)");
            }
        } catch (const std::exception&) {
            RollbackQuietly();
            throw;
        }
    }

    void Rollback() override {
        session_.Free(false);
        // Cleared before the command is sent, so that a failing ROLLBACK is not repeated by the
        // destructor.
        session_.inTransaction = false;
        session_.Run("ROLLBACK");
    }

  private:
    // Swallows its own errors so that the exception Commit is handling reaches the caller
    // unchanged.
    void RollbackQuietly() noexcept {
        try {
            if (session_.inTransaction) {
                Rollback();
            }
        } catch (const std::exception&) {
            session_.inTransaction = false;
        }
    }

    PgSession session_;
};

// Returns null for a key without a libpq name; the caller then decides whether it is ignored or
// refused.
const char* LibpqKey(std::string_view key) {
    for (const KeyMapping& mapping : kKeys) {
        if (platform::EqualsIgnoringCase(key, mapping.Key)) {
            return mapping.Libpq;
        }
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<ProviderConnection> OpenPostgresqlConnection(const ConnectionString& properties) {
    // Parallel arrays: the name at an index belongs to the value at the same index, so both must
    // grow together.
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (const ConnectionProperty& property : properties.Properties()) {
        if (const char* key = LibpqKey(property.Key)) {
            keys.push_back(key);
            // Only the pointer is kept, so the property's text must stay alive until
            // PQconnectdbParams has returned.
            values.push_back(property.Value.c_str());
        } else if (std::ranges::none_of(kIgnoredKeys, [&](std::string_view k) {
                       return platform::EqualsIgnoringCase(property.Key, k);
                   })) {
            // A misspelled key such as "Hots" stops here, before any connection attempt, instead
            // of silently falling back to a default host.
            throw EOleException("PostgreSQL: the connection string's key '" + property.Key +
                                "' is not known; known are Host, Port, Database, User ID and "
                                "Password");
        }
    }
    // Texts in UTF-8 and dates in ISO form whatever the server's defaults; the server's own
    // time zone and messages stay.
    keys.insert(keys.end(), {"client_encoding", "options", "application_name", nullptr});
    // The nulls end both lists for libpq, so nothing may be added after them.
    values.insert(values.end(),
                  {"UTF8", "-c DateStyle=ISO,YMD -c IntervalStyle=postgres -c extra_float_digits=3",
                   "quorvane", nullptr});
    // The final 0 keeps libpq from expanding the database name as a connection string of its own,
    // so a name containing "=" stays a name.
    std::unique_ptr<PGconn, PgConnCloser> connection(
        PQconnectdbParams(keys.data(), values.data(), 0));
    if (!connection) {
        throw EOleException("PostgreSQL: out of memory while connecting");
    }
    // A failed attempt still returns an object, which holds the reason and has to be closed; the
    // owning pointer does that when the exception leaves.
    if (PQstatus(connection.get()) != CONNECTION_OK) {
        // Copied into a string first, because libpq's text belongs to the connection. Trailing
        // line ends are cut so that the message stays on one line.
        std::string reason = PQerrorMessage(connection.get());
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) {
            reason.pop_back();
        }
        throw EOleException("PostgreSQL: cannot connect: " + reason, "08001");
    }
    // The server's notices (a table dropped that did not exist) are no errors and go unshown.
    PQsetNoticeProcessor(
        connection.get(), [](void*, const char*) {}, nullptr);
    return std::make_unique<PgConnection>(std::move(connection));
}

}  // namespace quorvane::ado::postgresql
