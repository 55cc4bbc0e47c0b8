// Statement text, named parameters, preparing and the forward-only cursor.
#include <gtest/gtest.h>

#include "IbTestDatabase.h"
#include "data/Errors.h"

namespace quorvane::ib::test {
namespace {

// Parameter parsing, statement reuse, the cursor and the affected-row count are checked on a fresh
// database whose table holds three committed rows. Queries from db.Query share one transaction
// that starts by itself, so a later query sees the uncommitted changes of an earlier one, while
// Scalar and Exec each use a transaction of their own. The tests at the end leave the fixture
// aside and check how connection parameters are stored and passed to the server.
class IbQueryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db.Exec("create table T (ID integer, NAME varchar(20))");
        db.Exec("insert into T values (1, 'one')");
        db.Exec("insert into T values (2, 'two')");
        db.Exec("insert into T values (3, 'three')");
    }

    // The id the server gives the statement this connection has prepared with the text, read
    // in a transaction of its own because the monitoring tables are a snapshot.
    Variant PreparedStatementId(const std::string& textStart) {
        // max gives one row even when nothing matches, and its value is then null. The monitoring
        // query itself starts with select, so it does not match the insert texts looked for here.
        return db.Scalar(
            "select max(mon$statement_id) from mon$statements where mon$attachment_id = "
            "current_connection and mon$sql_text starting with '" +
            textStart + "'");
    }

    IbTestDatabase db;
};

TEST_F(IbQueryTest, ParamsAreFoundFromTheTextAndKeepTheirValues) {
    // Names match without regard to case and the first spelling is kept, so the three markers give
    // two parameters, name and ID.
    auto query = db.Query("update T set NAME = :name where ID = :ID or ID = :id");
    ASSERT_EQ(query->ParamCount(), 2);
    EXPECT_EQ(query->Params(0).Name(), "name");
    EXPECT_EQ(query->Params(1).Name(), "ID");
    query->ParamByName("NAME").SetValue(Variant("x"));
    query->ParamByName("id").SetValue(Variant(2));
    EXPECT_EQ(query->Params(1).AsString(), "2");

    // Values are carried over to the new text by name: NAME keeps x and ID keeps 2, while the new
    // SUFFIX starts as null. It needs a value before ExecSQL, since in SQL a null operand makes
    // the whole || null.
    query->SetSQL({"update T", "set NAME = :NAME || :SUFFIX", "where ID = :ID"});
    EXPECT_EQ(query->SqlText(), "update T\nset NAME = :NAME || :SUFFIX\nwhere ID = :ID\n");
    ASSERT_EQ(query->ParamCount(), 3);
    EXPECT_EQ(query->ParamByName("name").AsString(), "x");
    EXPECT_TRUE(query->ParamByName("suffix").IsNull());
    query->ParamByName("suffix").SetValue(Variant("!"));
    query->ExecSQL();
    EXPECT_EQ(query->RowsAffected(), 1);
    EXPECT_EQ(db.Query("select 1 from rdb$database")->ParamCount(), 0);

    auto check = db.Query("select NAME from T where ID = 2");
    check->Open();
    EXPECT_EQ(check->Fields(0).AsString(), "x!");
}

TEST_F(IbQueryTest, PrepareOfTheSameTextReusesTheStatement) {
    auto insert = db.Query("insert into T values (:ID, :NAME)");
    insert->Prepare();
    const Variant first = PreparedStatementId("insert into T");
    // Two nulls would compare equal below, so an id must be found here before it can prove
    // anything.
    ASSERT_FALSE(first.IsNull());
    for (int id = 10; id < 13; ++id) {
        insert->SetSQL({"insert into T values (:ID, :NAME)"});
        insert->Prepare();
        EXPECT_TRUE(insert->Prepared());
        insert->ParamByName("ID").SetValue(Variant(id));
        insert->ExecSQL();
    }
    EXPECT_EQ(PreparedStatementId("insert into T"), first);
    // A text changed and changed back before the next prepare, as a target with field macros
    // is between two rows, keeps the statement.
    insert->SetSQL({"insert into T values (:ID, :NAME || '.')"});
    insert->SetSQL({"insert into T values (:ID, :NAME)"});
    EXPECT_TRUE(insert->Prepared());

    insert->SetSQL({"insert into T values (:ID, :NAME || '.')"});
    EXPECT_FALSE(insert->Prepared());
    insert->Prepare();
    EXPECT_NE(PreparedStatementId("insert into T"), first);
    EXPECT_EQ(db.Query("select 1 from T")->ParamCount(), 0);
}

TEST_F(IbQueryTest, CursorStandsOnTheFirstRowAndMovesForward) {
    auto select = db.Query("select ID, NAME as Label from T where ID >= :FROM order by ID");
    select->ParamByName("FROM").SetValue(Variant(2));
    select->Open();
    EXPECT_TRUE(select->Active());
    ASSERT_EQ(select->FieldCount(), 2);
    // The server folds an unquoted alias to upper case, and FieldByName ignores case.
    EXPECT_EQ(select->Fields(1).Name(), "LABEL");
    std::vector<std::string> seen;
    for (; !select->Eof(); select->Next()) {
        seen.push_back(select->FieldByName("id").AsString() + "=" +
                       select->FieldByName("label").AsString());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"2=two", "3=three"}));
    // Past the last row the fields can still be asked for, but they hold null.
    EXPECT_TRUE(select->FieldByName("ID").IsNull());
    select->Close();
    EXPECT_FALSE(select->Active());

    select->ParamByName("FROM").SetValue(Variant(99));
    select->Open();
    EXPECT_TRUE(select->Eof());
}

TEST_F(IbQueryTest, RowsAffectedCountsTheRowsOfTheLastExecution) {
    auto update = db.Query("update T set NAME = NAME where ID > :N");
    // -1 means not executed yet, as against 0 for an execution that touched no row.
    EXPECT_EQ(update->RowsAffected(), -1);
    update->ParamByName("N").SetValue(Variant(1));
    update->ExecSQL();
    EXPECT_EQ(update->RowsAffected(), 2);
    update->ParamByName("N").SetValue(Variant(5));
    update->ExecSQL();
    EXPECT_EQ(update->RowsAffected(), 0);
    EXPECT_NO_THROW(db.Query("select * from T")->ExecSQL());
}

TEST_F(IbQueryTest, AQueryStartsItsTransaction) {
    // SetUp ran its statements through Exec, so the shared transaction has not started yet.
    EXPECT_FALSE(db.Transaction().InTransaction());
    auto select = db.Query("select count(*) from T");
    select->Open();
    EXPECT_TRUE(db.Transaction().InTransaction());
    EXPECT_EQ(select->Fields(0).AsVariant(), Variant(3));
}

TEST(IbDatabaseParams, EmptyValueRemovesTheLine) {
    IbDatabase database;
    database.SetParam("user_name", "SYSDBA");
    database.SetParam("password", "secret");
    database.SetParam("lc_ctype", "WIN1251");
    database.SetParam("PASSWORD", "");
    EXPECT_EQ(database.Params(),
              (std::vector<std::string>{"user_name=SYSDBA", "lc_ctype=WIN1251"}));
    // A changed value does not stay in its place: the old line goes and the new one is added at
    // the end.
    database.SetParam("user_name", "OTHER");
    EXPECT_EQ(database.Params(), (std::vector<std::string>{"lc_ctype=WIN1251", "user_name=OTHER"}));
    EXPECT_FALSE(database.Connected());
}

TEST(IbDatabaseParams, RoleAndDialectArePassedOn) {
    IbTestDatabase db;
    db.Exec("create role READER");
    db.Exec("grant READER to SYSDBA");
    IbDatabase other;
    other.SetDatabaseName(db.Path());
    other.SetParam("user_name", "SYSDBA");
    other.SetParam("sql_role_name", "READER");
    other.SetParam("sql_dialect", "3");
    other.Open();
    EXPECT_TRUE(other.Connected());
    IbTransaction transaction;
    transaction.SetDefaultDatabase(&other);
    IbQuery query;
    query.SetDatabase(&other);
    query.SetTransaction(&transaction);
    query.SetSQL({"select current_role from rdb$database"});
    query.Open();
    // Only the first six characters are compared, so anything that follows the role name does not
    // matter.
    EXPECT_EQ(query.Fields(0).AsString().substr(0, 6), "READER");
    // The transaction and the query outlive the connection here, and Close must end both the
    // transaction and the open cursor.
    other.Close();
    EXPECT_FALSE(other.Connected());
    EXPECT_FALSE(transaction.InTransaction());
    EXPECT_FALSE(query.Active());
}

}  // namespace
}  // namespace quorvane::ib::test
