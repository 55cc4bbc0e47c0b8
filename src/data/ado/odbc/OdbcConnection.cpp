#include "data/ado/odbc/OdbcConnection.h"

#include <mutex>

#include "data/Errors.h"
#include "data/ado/odbc/OdbcHandle.h"
#include "data/ado/odbc/OdbcStatement.h"

namespace quorvane::ado::odbc {
namespace {

constexpr SQLSMALLINT kCompletedStringChars = 1024;

// Drivers may switch the process locale while they connect (the PostgreSQL driver calls
// setlocale, whose results another thread's call frees), so connections are made one at a
// time.
std::mutex& ConnectLock() {
    static std::mutex lock;
    return lock;
}

class OdbcConnection final : public ProviderConnection {
  public:
    explicit OdbcConnection(const std::string& connectionString)
        : environment_(SQL_HANDLE_ENV, SQL_NULL_HANDLE) {
        Check(SQLSetEnvAttr(environment_.Get(), SQL_ATTR_ODBC_VERSION,
                            reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
              environment_, "SQLSetEnvAttr");
        connection_ = OdbcHandle(SQL_HANDLE_DBC, environment_.Get());
        std::u16string text = ToOdbcText(connectionString);
        SQLWCHAR completed[kCompletedStringChars] = {};
        SQLSMALLINT completedLength = 0;
        {
            const std::lock_guard connecting(ConnectLock());
            Check(SQLDriverConnectW(connection_.Get(), nullptr, OdbcChars(text),
                                    static_cast<SQLSMALLINT>(text.size()), completed,
                                    kCompletedStringChars, &completedLength, SQL_DRIVER_NOPROMPT),
                  connection_, "SQLDriverConnect");
        }
        connected_ = true;
        SQLUSMALLINT supported = SQL_FALSE;
        canDescribeParameters_ = SQL_SUCCEEDED(SQLGetFunctions(
                                     connection_.Get(), SQL_API_SQLDESCRIBEPARAM, &supported)) &&
                                 supported == SQL_TRUE;
    }

    ~OdbcConnection() override {
        if (inTransaction_) {
            SQLEndTran(SQL_HANDLE_DBC, connection_.Get(), SQL_ROLLBACK);
        }
        if (connected_) {
            SQLDisconnect(connection_.Get());
        }
    }

    std::unique_ptr<ProviderStatement> Prepare(const std::string& sql) override {
        return std::make_unique<OdbcStatement>(connection_, sql, canDescribeParameters_);
    }

    void BeginTransaction(TransactionSpan /*span*/) override {
        SetAutoCommit(false);
        inTransaction_ = true;
    }
    void Commit() override { EndTransaction(SQL_COMMIT, "SQLEndTran(SQL_COMMIT)"); }
    void Rollback() override { EndTransaction(SQL_ROLLBACK, "SQLEndTran(SQL_ROLLBACK)"); }

  private:
    void SetAutoCommit(bool on) {
        const auto value = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
        Check(SQLSetConnectAttr(connection_.Get(), SQL_ATTR_AUTOCOMMIT,
                                reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(value)), 0),
              connection_, "SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT)");
    }

    void EndTransaction(SQLSMALLINT completion, const char* call) {
        // Whatever the outcome the transaction is over: the next statement commits by itself.
        inTransaction_ = false;
        try {
            Check(SQLEndTran(SQL_HANDLE_DBC, connection_.Get(), completion), connection_, call);
        } catch (const EOleException&) {
            SQLEndTran(SQL_HANDLE_DBC, connection_.Get(), SQL_ROLLBACK);
            SetAutoCommitQuietly();
            throw;
        }
        SetAutoCommit(true);
    }

    void SetAutoCommitQuietly() {
        SQLSetConnectAttr(connection_.Get(), SQL_ATTR_AUTOCOMMIT,
                          reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_AUTOCOMMIT_ON)), 0);
    }

    OdbcHandle environment_;
    OdbcHandle connection_;
    bool connected_ = false;
    bool inTransaction_ = false;
    bool canDescribeParameters_ = false;
};

}  // namespace

std::unique_ptr<ProviderConnection> OpenOdbcConnection(const std::string& odbcConnectionString) {
    return std::make_unique<OdbcConnection>(odbcConnectionString);
}

}  // namespace quorvane::ado::odbc
