// The conformance suite every provider passes, written once: the ADO providers and Firebird,
// each through the Dataset interface the transfer engine uses. A provider joins it with a
// ProviderSetup (how to make a fresh data source and the column types it offers) and
//   INSTANTIATE_TEST_SUITE_P(Name, ProviderConformance, ::testing::Values(MySetup()),
//                            ProviderConformance::SetupName);
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "FileTables.h"
#include "data/Dataset.h"
#include "data/Variant.h"
#include "data/ado/AdoConnection.h"
#include "support/TempDir.h"

namespace quorvane::ado::test {

// One column type: a value bound to it as a parameter and the value read back.
struct TypeCase {
    std::string Column;    // "amount NUMERIC(12,2)"
    Variant Written;       // bound to the INSERT's parameter
    Variant ExpectedRead;  // what the provider gives back
};

// An open connection to the data source of the provider under test, whatever its kind.
class TestConnection {
  public:
    virtual ~TestConnection() = default;
    virtual std::unique_ptr<Dataset> NewQuery(std::vector<std::string> sql) = 0;
    virtual void BeginTrans() = 0;
    virtual void CommitTrans() = 0;
    virtual void RollbackTrans() = 0;
    virtual bool InTransaction() const = 0;
};

struct ProviderSetup {
    std::string Name;
    // A connection string for a fresh, empty data source in folder, or nullopt when the
    // provider's server is not configured; Unavailable then says why.
    std::function<std::optional<std::string>(const quorvane::test::TempDir& folder)> Prepare;
    std::string Unavailable;
    // A connection string of the same provider whose data source cannot be opened.
    std::function<std::string(const quorvane::test::TempDir& folder)> Unopenable;
    // Text columns of the shared tables, e.g. "VARCHAR(100)".
    std::string TextType = "VARCHAR(100)";
    std::vector<TypeCase> Types;

    // File databases, whose tables are files that exist before a connection opens: CreateTable
    // makes one, empty, in the data source (CREATE TABLE would only make a table of the
    // connection's own). TableName gives the name SQL uses for a table ("[qv_x.csv]"; on a
    // server that two setups share, a name of the setup's own).
    std::function<void(const quorvane::test::TempDir& folder, const std::string& table,
                       const std::vector<ColumnDefinition>& columns)>
        CreateTable;
    std::function<std::string(const std::string& table)> TableName;
    // What the provider can do; a test that needs more is skipped with the reason.
    bool Writes = true;       // false: the provider only reads
    bool Updates = true;      // UPDATE and DELETE
    bool NotNull = true;      // NOT NULL constraints are enforced
    bool Unicode = true;      // text of any script is kept (not only one code page's)
    bool JetDialect = false;  // statements are written in the file-database dialect
    std::string Limits;       // why the provider lacks what it lacks

    // A provider with a connection of its own kind rather than an AdoConnection (Firebird):
    // how to open one to a data source, and how to tell its errors from others. Such a
    // connection does not commit statements outside a transaction by itself, so the tests of an
    // ADO connection's own behaviour (commit, close, KeepConnection) do not apply to it.
    std::function<std::unique_ptr<TestConnection>(const std::string& dataSource)> OpenConnection;
    std::function<bool(const std::exception& error)> IsProviderError;
    // Makes table afresh with columns (by default: DROP TABLE IF EXISTS, CREATE TABLE).
    std::function<void(TestConnection& connection, const std::string& table,
                       const std::string& columns)>
        RecreateTable;
};

inline void PrintTo(const ProviderSetup& setup, std::ostream* out) {
    *out << setup.Name;
}

// Runs a statement without parameters on connection; its rows affected.
std::int64_t Execute(AdoConnection& connection, const std::string& sql);
std::int64_t Execute(TestConnection& connection, const std::string& sql);
// The first column of the first row of a query, as text.
std::string Scalar(AdoConnection& connection, const std::string& sql);
std::string Scalar(TestConnection& connection, const std::string& sql);
// Drops table when it exists and creates it with columns.
void Recreate(AdoConnection& connection, const std::string& table, const std::string& columns);

class ProviderConformance : public ::testing::TestWithParam<ProviderSetup> {
  public:
    static std::string SetupName(const ::testing::TestParamInfo<ProviderSetup>& info) {
        return info.param.Name;
    }

  protected:
    void SetUp() override;
    // A new, open connection to the test's data source: an ADO connection, or one of either
    // kind.
    std::unique_ptr<AdoConnection> Connect() const;
    std::unique_ptr<TestConnection> Open(const std::string& dataSource) const;
    std::unique_ptr<TestConnection> Open() const { return Open(connectionString_); }
    // Skips the test for a provider whose connection is not an ADO connection.
    bool SkipUnlessAdoConnection() const;
    // A new connection on which table exists, empty, with columns; skips the test for a
    // provider that cannot write.
    std::unique_ptr<AdoConnection> ConnectWithTable(const std::string& table,
                                                    const std::string& columns);
    std::unique_ptr<TestConnection> OpenWithTable(const std::string& table,
                                                  const std::string& columns);
    // Whether f raised an error of the provider (EOleException on an ADO side).
    ::testing::AssertionResult RaisesProviderError(const std::function<void()>& f) const;
    // The name SQL uses for a table the test created.
    std::string T(const std::string& table) const;

    quorvane::test::TempDir folder_;
    std::string connectionString_;
};

}  // namespace quorvane::ado::test
