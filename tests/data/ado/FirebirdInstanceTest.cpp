// The provider conformance suite on Firebird: the embedded engine, a fresh UTF8 database in the
// test's folder, reached through IbQuery as the transfer engine reaches it.
#include "IbTestDatabase.h"
#include "ProviderConformance.h"
#include "data/Errors.h"

namespace quorvane::ado::test {
namespace {

// A Firebird connection: statements outside BeginTrans run in a transaction the first of them
// starts, which BeginTrans commits before it starts its own.
class FirebirdConnection : public TestConnection {
  public:
    explicit FirebirdConnection(const std::string& path) {
        ib::test::Connect(database_, path, "UTF8");
        // Ties the transaction to the database before any query uses the two; nothing is started
        // yet.
        transaction_.SetDefaultDatabase(&database_);
    }

    std::unique_ptr<Dataset> NewQuery(std::vector<std::string> sql) override {
        auto query = ib::test::NewQuery(database_, transaction_, "");
        query->SetSQL(std::move(sql));
        return query;
    }
    void BeginTrans() override {
        // A transaction left by earlier statements is committed, so their work survives a later
        // RollbackTrans.
        if (transaction_.InTransaction()) {
            transaction_.Commit();
        }
        transaction_.StartTransaction();
    }
    void CommitTrans() override { transaction_.Commit(); }
    void RollbackTrans() override { transaction_.Rollback(); }
    bool InTransaction() const override { return transaction_.InTransaction(); }

  private:
    // Declared before transaction_, so that it is destroyed after it and the transaction still has
    // its database.
    ib::IbDatabase database_;
    ib::IbTransaction transaction_;
};

// The length is given because the bytes start with a zero, which would end a C string at once. The
// byte FE cannot occur in UTF-8, so a text conversion on the way would show.
const Binary kFirebirdBytes{std::string("\0\x01\xFEpq", 5)};

ProviderSetup Firebird() {
    ProviderSetup setup;
    setup.Name = "Firebird";
    // Creates the database and closes it again; its path serves as the connection string. The
    // character set of the database is UTF8, like that of the connections.
    setup.Prepare = [](const quorvane::test::TempDir& folder) -> std::optional<std::string> {
        const std::string path = folder.File("conformance.fdb");
        ib::IbDatabase database;
        database.SetDatabaseName(path);
        database.SetParam("user_name", "SYSDBA");
        database.SetParam("lc_ctype", "UTF8");
        database.SetParam("set_db_charset", "UTF8");
        database.Create();
        database.Close();
        return path;
    };
    setup.Unopenable = [](const quorvane::test::TempDir& folder) {
        // The folder "missing" is not created, so the open fails.
        return folder.File("missing/none.fdb");
    };
    // Setting this makes SkipUnlessAdoConnection() true, which leaves out the tests written for an
    // AdoConnection.
    setup.OpenConnection = [](const std::string& path) {
        return std::make_unique<FirebirdConnection>(path);
    };
    setup.IsProviderError = [](const std::exception& error) {
        return dynamic_cast<const EIBError*>(&error) != nullptr;
    };
    setup.RecreateTable = [](TestConnection& connection, const std::string& table,
                             const std::string& columns) {
        // Drops an existing table and creates the new one in a single statement. It runs in the
        // transaction it starts, which OpenWithTable commits.
        Execute(connection, "RECREATE TABLE " + table + " (" + columns + ")");
    };
    // Column, value written, value read. 9007199254740993 is 2^53 + 1, which a double cannot hold;
    // CHAR(3) pads "ab" to "ab " on reading.
    setup.Types = {
        {"i BIGINT", Variant(std::int64_t{9007199254740993}),
         Variant(std::int64_t{9007199254740993})},
        {"n NUMERIC(12,2)", Variant(Decimal{-1250, 2}), Variant(Decimal{-1250, 2})},
        {"d DOUBLE PRECISION", Variant(2.5), Variant(2.5)},
        {"t VARCHAR(20)", Variant("x'y;z"), Variant("x'y;z")},
        {"c CHAR(3)", Variant("ab"), Variant("ab ")},
        {"tb BLOB SUB_TYPE TEXT", Variant("Grüße"), Variant("Grüße")},
        {"b BLOB SUB_TYPE BINARY", Variant(kFirebirdBytes), Variant(kFirebirdBytes)},
        {"dt DATE", Variant(Date{2024, 2, 29}), Variant(Date{2024, 2, 29})},
        {"tm TIME", Variant(Time{13, 45, 30, 0}), Variant(Time{13, 45, 30, 0})},
        {"ts TIMESTAMP", Variant(Timestamp{{2024, 2, 29}, {13, 45, 30, 250000}}),
         Variant(Timestamp{{2024, 2, 29}, {13, 45, 30, 250000}})},
        {"f BOOLEAN", Variant(true), Variant(true)},
    };
    return setup;
}

INSTANTIATE_TEST_SUITE_P(Firebird, ProviderConformance, ::testing::Values(Firebird()),
                         ProviderConformance::SetupName);

}  // namespace
}  // namespace quorvane::ado::test
