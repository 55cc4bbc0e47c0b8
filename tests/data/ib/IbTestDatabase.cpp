#include "IbTestDatabase.h"

#include <gtest/gtest.h>
#include <ibase.h>

namespace quorvane::ib::test {

void Connect(IbDatabase& database, const std::string& path, const std::string& lcCtype) {
    database.SetDatabaseName(path);
    database.SetParam("user_name", "SYSDBA");
    database.SetParam("lc_ctype", lcCtype);
    database.Open();
}

IbTestDatabase::IbTestDatabase(const std::string& lcCtype, const std::string& defaultCharset)
    : path_(dir_.File("test.fdb")) {
    database_.SetDatabaseName(path_);
    database_.SetParam("user_name", "SYSDBA");
    database_.SetParam("lc_ctype", lcCtype);
    if (!defaultCharset.empty()) {
        database_.SetParam("set_db_charset", defaultCharset);
    }
    // A test database is thrown away: without forced writes its pages need not wait for the disk.
    database_.SetParam("force_write", "0");
    database_.Create();
    transaction_.SetDefaultDatabase(&database_);
}

std::unique_ptr<IbQuery> NewQuery(IbDatabase& database, IbTransaction& transaction,
                                  const std::string& sql) {
    auto query = std::make_unique<IbQuery>();
    query->SetDatabase(&database);
    query->SetTransaction(&transaction);
    query->SetSQL({sql});
    return query;
}

std::unique_ptr<IbQuery> IbTestDatabase::Query(const std::string& sql) {
    return NewQuery(database_, transaction_, sql);
}

void Execute(IbDatabase& database, const std::string& sql) {
    IbTransaction own;
    own.SetDefaultDatabase(&database);
    IbQuery query;
    query.SetDatabase(&database);
    query.SetTransaction(&own);
    query.SetSQL({sql});
    query.ExecSQL();
    own.Commit();
}

void IbTestDatabase::Exec(const std::string& sql) {
    Execute(database_, sql);
}

Variant IbTestDatabase::Scalar(const std::string& sql) {
    IbTransaction own;
    own.SetDefaultDatabase(&database_);
    IbQuery query;
    query.SetDatabase(&database_);
    query.SetTransaction(&own);
    query.SetSQL({sql});
    query.Open();
    Variant value = query.Eof() ? Variant() : query.Fields(0).AsVariant();
    query.Close();
    own.Commit();
    return value;
}

}  // namespace quorvane::ib::test

namespace {

// Ends the client library when the tests are done, as a program does on its way out, so that
// its engine threads stop and its caches are given back before leaks are counted.
class FirebirdShutdown : public ::testing::Environment {
  public:
    void TearDown() override { fb_shutdown(0, fb_shutrsn_app_stopped); }
};

const auto* const kShutdown = ::testing::AddGlobalTestEnvironment(new FirebirdShutdown);

}  // namespace
