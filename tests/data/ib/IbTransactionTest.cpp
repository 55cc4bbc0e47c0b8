// Start, commit, commit retaining, rollback, and the rollback of a transaction destroyed or
// closed with its database before it was committed.
#include <gtest/gtest.h>

#include "IbTestDatabase.h"
#include "data/Errors.h"

namespace quorvane::ib::test {
namespace {

// Inserts are made in transactions the tests control, and Count then reads the table in a
// transaction of its own, so it sees just what was committed. Running a query starts its
// transaction when none is active, which is why most inserts here come without a StartTransaction.
// Later tests close or destroy a second connection to the same file while work on it is still
// uncommitted.
class IbTransactionTest : public ::testing::Test {
  protected:
    void SetUp() override { db.Exec("create table T (I integer)"); }

    void InsertIn(IbTransaction& transaction, int value) {
        InsertInto(db.Database(), transaction, value);
    }

    static void InsertInto(IbDatabase& database, IbTransaction& transaction, int value) {
        IbQuery insert;
        insert.SetDatabase(&database);
        insert.SetTransaction(&transaction);
        insert.SetSQL({"insert into T values (:I)"});
        insert.ParamByName("I").SetValue(Variant(value));
        insert.ExecSQL();
    }

    Variant Count() { return db.Scalar("select count(*) from T"); }

    IbTestDatabase db;
};

TEST_F(IbTransactionTest, DestroyingAnActiveTransactionRollsBackWhatItDidNotCommit) {
    {
        IbTransaction transaction;
        transaction.SetDefaultDatabase(&db.Database());
        InsertIn(transaction, 1);
        // Row 1 is committed here; row 2 is not and goes when the scope ends, which leaves a count
        // of 1.
        transaction.CommitRetaining();
        InsertIn(transaction, 2);
        EXPECT_TRUE(transaction.InTransaction());
    }
    EXPECT_EQ(Count(), Variant(1));
}

TEST_F(IbTransactionTest, RollbackDiscards) {
    IbTransaction transaction;
    transaction.SetDefaultDatabase(&db.Database());
    transaction.StartTransaction();
    // The refused second start leaves the first transaction active, and the insert below runs in
    // it.
    EXPECT_THROW(transaction.StartTransaction(), EDatabaseError);
    InsertIn(transaction, 1);
    transaction.Rollback();
    EXPECT_FALSE(transaction.InTransaction());
    EXPECT_EQ(Count(), Variant(0));
    EXPECT_THROW(transaction.Commit(), EDatabaseError);
}

TEST_F(IbTransactionTest, CommitRetainingKeepsTheTransactionOpen) {
    IbTransaction transaction;
    transaction.SetDefaultDatabase(&db.Database());
    InsertIn(transaction, 1);
    EXPECT_EQ(Count(), Variant(0));
    transaction.CommitRetaining();
    EXPECT_TRUE(transaction.InTransaction());
    EXPECT_EQ(Count(), Variant(1));
    InsertIn(transaction, 2);
    // Rollback reaches back to the last CommitRetaining, not to the start: row 2 goes and row 1
    // stays.
    transaction.Rollback();
    EXPECT_EQ(Count(), Variant(1));
}

TEST_F(IbTransactionTest, ClosingTheDatabaseRollsBackItsTransactions) {
    IbDatabase other;
    Connect(other, db.Path());
    IbTransaction transaction;
    transaction.SetDefaultDatabase(&other);
    IbQuery insert;
    insert.SetDatabase(&other);
    insert.SetTransaction(&transaction);
    insert.SetSQL({"insert into T values (5)"});
    insert.ExecSQL();
    other.Close();
    EXPECT_FALSE(transaction.InTransaction());
    EXPECT_EQ(Count(), Variant(0));
}

TEST_F(IbTransactionTest, DestroyingTheDatabaseFirstRollsBackAndLeavesNoDanglingUse) {
    // Declared outside the inner scope so that both outlive the database they are set to.
    IbTransaction transaction;
    IbQuery select;
    {
        IbDatabase other;
        Connect(other, db.Path());
        transaction.SetDefaultDatabase(&other);
        InsertInto(other, transaction, 9);
        select.SetDatabase(&other);
        select.SetTransaction(&transaction);
        select.SetSQL({"select I from T"});
        select.Open();
        EXPECT_FALSE(select.Eof());
    }
    EXPECT_FALSE(transaction.InTransaction());
    // The destroyed database must no longer be referred to, so that a later Open throws instead of
    // using freed memory.
    EXPECT_EQ(transaction.DefaultDatabase(), nullptr);
    EXPECT_FALSE(select.Active());
    EXPECT_THROW(select.Open(), EDatabaseError);
    EXPECT_EQ(Count(), Variant(0));
}

TEST_F(IbTransactionTest, WithoutDatabaseStartFails) {
    IbTransaction transaction;
    EXPECT_THROW(transaction.StartTransaction(), EDatabaseError);
    IbDatabase closed;
    // Having a database is not enough: one that was never opened is refused in the same way.
    transaction.SetDefaultDatabase(&closed);
    EXPECT_THROW(transaction.StartTransaction(), EDatabaseError);
}

}  // namespace
}  // namespace quorvane::ib::test
