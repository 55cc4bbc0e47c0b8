// How a query and its connection live together: the provider statement is released before
// the connection closes, whichever of the two goes first.
#include "data/ado/AdoQuery.h"

#include <gtest/gtest.h>

#include "data/Errors.h"
#include "data/ado/AdoConnection.h"
#include "support/TempDir.h"

namespace quorvane::ado {
namespace {

class AdoQueryLife : public ::testing::Test {
  protected:
    // An empty file is a valid empty SQLite database, so writing one is enough to connect to.
    // Nothing opens the connection explicitly; the first ExecSQL does. The parameter gets its
    // value last, because setting the text builds the parameter list anew.
    void SetUp() override {
        const std::string path = folder_.File("life.db");
        quorvane::test::WriteFile(path, "");
        connection_ = std::make_unique<AdoConnection>();
        connection_->SetConnectionString("Provider=SQLite;Data Source=" + path);
        AdoQuery create;
        create.SetConnection(connection_.get());
        create.SetSQL({"CREATE TABLE t (id INTEGER)"});
        create.ExecSQL();
        create.SetSQL({"INSERT INTO t VALUES (1), (2)"});
        create.ExecSQL();
        query_.SetConnection(connection_.get());
        query_.SetPrepared(true);
        query_.SetSQL({"SELECT id FROM t WHERE id >= :MIN ORDER BY id"});
        query_.Params(0).SetValue(1);
    }

    // Members are destroyed in reverse order: the query first, then the connection, then the
    // folder. The database file is thus closed before its folder goes, so keep this order.
    quorvane::test::TempDir folder_;
    std::unique_ptr<AdoConnection> connection_;
    AdoQuery query_;
};

TEST_F(AdoQueryLife, OpensAgainAfterTheConnectionWasClosedUnderIt) {
    query_.Open();
    // Closing the connection must also close the query and release its prepared statement, after
    // which the query has no fields to offer.
    connection_->Close();
    EXPECT_FALSE(query_.Active());
    EXPECT_EQ(query_.FieldCount(), 0);
    // Opening the query brings its connection back up and prepares the statement again, with :MIN
    // still holding 1.
    query_.Open();
    EXPECT_TRUE(connection_->Connected());
    EXPECT_EQ(query_.Fields(0).AsString(), "1");
}

TEST_F(AdoQueryLife, OutlivesItsConnection) {
    query_.Open();
    // The connection is destroyed while the query still refers to it. The query must let go of it,
    // so that the next Open raises an error and does not follow a dangling pointer.
    connection_.reset();
    EXPECT_FALSE(query_.Active());
    EXPECT_THROW(query_.Open(), EDatabaseError);
}

TEST_F(AdoQueryLife, NewTextReplacesTheParametersAndThePreparedStatement) {
    query_.Open();
    query_.SetSQL({"SELECT COUNT(*) AS n FROM t"});
    EXPECT_FALSE(query_.Active());
    EXPECT_EQ(query_.ParamCount(), 0);
    query_.Open();
    // The column is named n in the statement, so this lookup also shows that field names ignore
    // case.
    EXPECT_EQ(query_.FieldByName("N").AsString(), "2");
}

TEST_F(AdoQueryLife, RefusesAnIndexOutOfRange) {
    // The text has one parameter and one column, so index 0 is valid and 1 is the first beyond the
    // end.
    EXPECT_THROW(query_.Params(1), EDatabaseError);
    query_.Open();
    EXPECT_THROW(query_.Fields(1), EDatabaseError);
}

TEST_F(AdoQueryLife, RefusesASecondStatementInOneText) {
    query_.SetSQL({"DELETE FROM t;", "DROP TABLE t"});
    EXPECT_THROW(query_.ExecSQL(), EOleException);
    // A closing semicolon with nothing but a comment after it is no second statement and must be
    // accepted.
    query_.SetSQL({"SELECT COUNT(*) FROM t; -- a comment after the statement"});
    query_.Open();
    // Both rows are still there, so the refused text did not run its DELETE before the second
    // statement was noticed.
    EXPECT_EQ(query_.Fields(0).AsString(), "2");
}

// A database file may have triggers: a statement that counts no row may still have changed
// others, and the transfer's rollback of such a row must undo them.
TEST_F(AdoQueryLife, ARowTransactionRollsBackWhatATriggerDidForAStatementThatCountedNoRow) {
    AdoQuery statement;
    statement.SetConnection(connection_.get());
    statement.SetSQL({"CREATE VIEW v AS SELECT id FROM t"});
    statement.ExecSQL();
    statement.SetSQL({"CREATE TRIGGER v_insert INSTEAD OF INSERT ON v",
                      "BEGIN INSERT INTO t VALUES (NEW.id); END"});
    statement.ExecSQL();

    connection_->BeginTrans(TransactionSpan::OneStatement);
    statement.SetSQL({"INSERT INTO v VALUES (5)"});
    // The row is inserted by the trigger's own statement, which SQLite leaves out of the count,
    // hence 0 although t has changed.
    EXPECT_EQ(statement.ExecSQL(), 0);
    connection_->RollbackTrans();
    query_.SetSQL({"SELECT COUNT(*) FROM t"});
    query_.Open();
    // Two rows and not three: the rollback took back the trigger's insert despite the count of 0.
    EXPECT_EQ(query_.Fields(0).AsString(), "2");
}

TEST_F(AdoQueryLife, RefusesAPositionalMarkerBesideNamedParameters) {
    // A named parameter becomes a question mark too, so this statement would have two marks but
    // only one name to supply values.
    query_.SetSQL({"SELECT id FROM t WHERE id >= :MIN AND id < ?"});
    EXPECT_THROW(query_.Open(), EOleException);
}

TEST_F(AdoQueryLife, RefusesANestedOrMissingTransaction) {
    EXPECT_THROW(connection_->CommitTrans(), EOleException);
    connection_->BeginTrans();
    EXPECT_THROW(connection_->BeginTrans(), EOleException);
    // This rollback succeeds only because the refused second BeginTrans left the first transaction
    // open.
    connection_->RollbackTrans();
    EXPECT_THROW(connection_->RollbackTrans(), EOleException);
}

// With KeepConnection off the connection must not close under an open transaction, which
// would roll its rows back.
TEST_F(AdoQueryLife, KeepsAConnectionWithAnOpenTransactionOpen) {
    connection_->SetKeepConnection(false);
    connection_->BeginTrans();
    query_.Open();
    // With no open transaction this Close would let the connection go, as the second Close further
    // down does.
    query_.Close();
    EXPECT_TRUE(connection_->Connected());
    AdoQuery insert;
    insert.SetConnection(connection_.get());
    insert.SetSQL({"INSERT INTO t VALUES (3)"});
    insert.ExecSQL();
    connection_->CommitTrans();
    query_.Open();
    query_.Close();
    EXPECT_FALSE(connection_->Connected());
    query_.SetSQL({"SELECT COUNT(*) FROM t"});
    query_.Open();
    // The connection was dropped and opened again since the insert, so the third row comes from
    // the file and proves the commit.
    EXPECT_EQ(query_.Fields(0).AsString(), "3");
}

}  // namespace
}  // namespace quorvane::ado
