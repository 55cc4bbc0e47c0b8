// The same operations through the Firebird server on the loopback address, as "host:path" and
// "host/port:path" name it. Needs the server of scripts/servers/firebird.sh.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>

#include "data/Errors.h"
#include "data/ib/IbDatabase.h"
#include "data/ib/IbInsertBlock.h"
#include "data/ib/IbQuery.h"
#include "data/ib/IbTransaction.h"

namespace quorvane::ib::test {
namespace {

// Databases are created, filled and read through a server whose host, port, user, password and
// folder come from environment variables; an unset variable reads as an empty string. SetUp stops
// the test when no host is given and otherwise picks a database file that TearDown deletes. The
// tests connect with the settings Configure makes and check plain statements, a block of inserts
// and a refused login.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : value;
}

class IbRemoteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host = Env("QUORVANE_TEST_FB_HOST");
        if (host.empty()) {
            // A missing server is an error on CI but only a skip elsewhere. FAIL and GTEST_SKIP
            // both return from SetUp, leaving file empty, and the test body does not run.
            if (Env("CI") == "true") {
                FAIL() << "QUORVANE_TEST_FB_HOST is not set: the Firebird server is missing";
            }
            GTEST_SKIP() << "QUORVANE_TEST_FB_HOST is not set: run scripts/servers/firebird.sh";
        }
        port = Env("QUORVANE_TEST_FB_PORT");
        // Process id and test name keep simultaneous runs apart. The server creates the file at
        // this path and the test removes it there, so both must see the same folder.
        file = Env("QUORVANE_TEST_FB_DIR") + "/remote-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".fdb";
        std::filesystem::remove(file);
    }

    void TearDown() override {
        if (!file.empty()) {
            // With an error_code, remove reports a failure there instead of throwing, so a file
            // that cannot be deleted does not fail the test.
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    }

    void Configure(IbDatabase& database, const std::string& name, const std::string& password) {
        database.SetDatabaseName(name);
        database.SetParam("user_name", Env("QUORVANE_TEST_FB_USER"));
        database.SetParam("password", password);
    }

    std::string host;
    std::string port;
    std::string file;
};

TEST_F(IbRemoteTest, CreatesWritesAndReadsThroughTheServer) {
    {
        // The scope closes this connection, so the row read below comes over a second one and is
        // there only because it was committed.
        IbDatabase creator;
        Configure(creator, host + "/" + port + ":" + file, Env("QUORVANE_TEST_FB_PASSWORD"));
        creator.Create();
        IbTransaction transaction;
        transaction.SetDefaultDatabase(&creator);
        IbQuery ddl;
        ddl.SetDatabase(&creator);
        ddl.SetTransaction(&transaction);
        ddl.SetSQL({"create table T (I integer, S varchar(10))"});
        ddl.ExecSQL();
        // The table has to be committed before an insert into it can be prepared.
        transaction.Commit();
        ddl.SetSQL({"insert into T values (:I, :S)"});
        ddl.ParamByName("I").SetValue(Variant(7));
        ddl.ParamByName("S").SetValue(Variant("seven"));
        ddl.ExecSQL();
        transaction.Commit();
    }
    IbDatabase database;
    // On port 3050, the server's default, the short form without a port is tried as well; with
    // another port it would not lead to this server.
    const std::string name = port == "3050" ? host + ":" + file : host + "/" + port + ":" + file;
    Configure(database, name, Env("QUORVANE_TEST_FB_PASSWORD"));
    database.Open();
    IbTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    IbQuery select;
    select.SetDatabase(&database);
    select.SetTransaction(&transaction);
    select.SetSQL({"select I, S from T"});
    select.Open();
    ASSERT_FALSE(select.Eof());
    EXPECT_EQ(select.FieldByName("I").AsVariant(), Variant(7));
    EXPECT_EQ(select.FieldByName("S").AsString(), "seven");
}

TEST_F(IbRemoteTest, ABlockOfInsertsWritesItsRowsThroughTheServer) {
    IbDatabase database;
    Configure(database, host + "/" + port + ":" + file, Env("QUORVANE_TEST_FB_PASSWORD"));
    database.SetParam("lc_ctype", "UTF8");
    database.Create();
    IbTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    IbQuery query;
    query.SetDatabase(&database);
    query.SetTransaction(&transaction);
    query.SetSQL({"create table T (I integer, S varchar(10) character set UTF8)"});
    query.ExecSQL();
    transaction.Commit();
    query.SetSQL({"insert into T values (:I, :S)"});
    query.Prepare();
    IbInsertBlock block(query, 5);
    ASSERT_EQ(block.Capacity(), 5u);
    for (int i = 0; i < 10; ++i) {
        query.ParamByName("I").SetValue(Variant(i));
        // Each text has 8 characters but 14 bytes in UTF-8, so the column's limit of 10 must count
        // characters.
        query.ParamByName("S").SetValue(Variant("строка " + std::to_string(i)));
        block.Add();
        if (block.Full()) {
            block.Execute();
        }
    }
    transaction.Commit();
    query.SetSQL({"select list(I || '=' || S, ',') from (select I, S from T order by I)"});
    query.Open();
    EXPECT_EQ(query.Fields(0).AsString(),
              "0=строка 0,1=строка 1,2=строка 2,3=строка 3,4=строка 4,5=строка 5,6=строка 6,"
              "7=строка 7,8=строка 8,9=строка 9");
}

TEST_F(IbRemoteTest, WrongPasswordIsRefusedWithTheServersMessage) {
    IbDatabase database;
    Configure(database, host + "/" + port + ":" + file, "wrong-password");
    try {
        database.Open();
        // Reached only when Open returns. An exception of another type than EIBError is not caught
        // here and fails the test too.
        FAIL() << "connected with a wrong password";
    } catch (const EIBError& e) {
        EXPECT_NE(std::string(e.what()).find("user name and password are not defined"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(database.Connected());
}

}  // namespace
}  // namespace quorvane::ib::test
