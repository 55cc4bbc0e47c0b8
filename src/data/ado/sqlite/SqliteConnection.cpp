#include "data/ado/sqlite/SqliteConnection.h"

#include <sqlite3.h>

#include "data/Errors.h"
#include "data/ado/sqlite/SqliteStatement.h"

namespace quorvane::ado::sqlite {
namespace {

// Writers of other sections may hold the database file for a moment.
constexpr int kBusyTimeoutMs = 10000;

class SqliteConnection final : public ProviderConnection {
  public:
    SqliteConnection(Sqlite3Handle db, StatementTranslation translation,
                     OneStatementTransactions oneStatement)
        : db_(std::move(db)), translation_(std::move(translation)), oneStatement_(oneStatement) {}

    ~SqliteConnection() override {
        if (inTransaction_) {
            sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }

    std::unique_ptr<ProviderStatement> Prepare(const std::string& sql) override {
        if (!translation_) {
            return std::make_unique<SqliteStatement>(db_.get(), sql, sql);
        }
        return std::make_unique<SqliteStatement>(db_.get(), translation_(db_.get(), sql), sql);
    }

    // A transaction of one statement run as that statement alone: SQLite commits it as it
    // completes and rolls it back by itself when it fails. Otherwise BEGIN and COMMIT, each
    // prepared once.
    void BeginTransaction(TransactionSpan span) override {
        if (span == TransactionSpan::OneStatement &&
            oneStatement_ == OneStatementTransactions::AsTheStatementAlone) {
            return;
        }
        Run(begin_, "BEGIN");
        inTransaction_ = true;
    }
    void Commit() override {
        if (!inTransaction_) {
            return;  // its one statement committed as it completed
        }
        Run(commit_, "COMMIT");
        inTransaction_ = false;
    }
    void Rollback() override {
        inTransaction_ = false;
        // SQLite may already have rolled back by itself after some errors.
        if (sqlite3_get_autocommit(db_.get()) == 0) {
            Run("ROLLBACK");
        }
    }

  private:
    void Run(const char* sql) {
        CheckSqlite(db_.get(), sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr), sql);
    }
    void Run(std::unique_ptr<SqliteStatement>& statement, const char* sql) {
        if (!statement) {
            statement = std::make_unique<SqliteStatement>(db_.get(), sql, sql);
        }
        statement->Execute();
    }

    Sqlite3Handle db_;
    StatementTranslation translation_;
    OneStatementTransactions oneStatement_;
    bool inTransaction_ = false;
    // Finalized before the connection closes (members end in reverse order).
    std::unique_ptr<SqliteStatement> begin_;
    std::unique_ptr<SqliteStatement> commit_;
};

Sqlite3Handle Open(const std::string& path, int flags) {
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Sqlite3Handle db(raw);
    if (code != SQLITE_OK) {
        const std::string message = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(code);
        throw EOleException("SQLite: cannot open '" + path + "': " + message, {}, code);
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    return db;
}

}  // namespace

void DisableMemoryStatistics() {
    // Refused (SQLITE_MISUSE) once SQLite is in use, which leaves the statistics on: harmless.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

void Sqlite3Closer::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

// A connection is used by one thread at a time (the section's, or the reading thread's while it
// reads a source), so SQLite's own lock around every call is left out.
Sqlite3Handle OpenDatabaseFile(const std::string& path) {
    return Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
}

Sqlite3Handle OpenMemoryDatabase() {
    return Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
}

std::unique_ptr<ProviderConnection> MakeSqliteConnection(Sqlite3Handle db,
                                                         StatementTranslation translation,
                                                         OneStatementTransactions oneStatement) {
    return std::make_unique<SqliteConnection>(std::move(db), std::move(translation), oneStatement);
}

void CheckSqlite(sqlite3* db, int code, const std::string& context) {
    if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW) {
        return;
    }
    throw EOleException("SQLite: " + std::string(sqlite3_errmsg(db)) + " (" + context + ")", {},
                        sqlite3_extended_errcode(db));
}

}  // namespace quorvane::ado::sqlite
