// Each kind of bad input raises the error kind the transfer tells apart, with Firebird's own
// words where Firebird found the fault.
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "IbTestDatabase.h"
#include "data/Errors.h"

namespace quorvane::ib::test {
namespace {

// Feeds bad input to the database classes case by case and checks which exception type comes out
// and what its message contains. A case carries an action; the parameterised test runs it on a
// fresh database, catches the exception, and compares its type with the expected kind and its text
// with the expected fragment. An exception outside the three handled types escapes the handlers
// and fails the test. The last test stands apart: a second connection deletes the attachment of
// the first, after which both a statement and a commit must raise and the transaction must count
// as ended.
enum class Kind { IbError, DatabaseError, ConvertError };

// The label doubles as the test's name, so it must be unique and made of letters, digits or
// underscores. The fragment is searched for anywhere in the message, so the wording around it may
// vary.
struct ErrorCase {
    const char* label;
    std::function<void(IbTestDatabase&)> action;
    Kind kind;
    const char* fragment;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ErrorCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.label;
}

class IbErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(IbErrors, RaiseTheRightKindWithTheMessage) {
    IbTestDatabase db;
    // Exec commits in its own transaction, so the table is there for the action. The narrow
    // columns matter: S ends at 32767 and V takes three characters, which the cases below exceed.
    db.Exec("create table T (I integer, S smallint, V varchar(3), D date)");
    try {
        GetParam().action(db);
        // FAIL records the failure and returns from the test, so the handlers below do not see it.
        FAIL() << "no error raised";
    } catch (const EIBError& e) {
        EXPECT_EQ(GetParam().kind, Kind::IbError) << e.what();
        EXPECT_NE(std::string(e.what()).find(GetParam().fragment), std::string::npos) << e.what();
        // Handlers are tried from top to bottom, so an EIBError ends up here whatever it derives
        // from. Only this kind is also asked for a Firebird error code.
        EXPECT_NE(e.GdsCode(), 0);
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(GetParam().kind, Kind::DatabaseError) << e.what();
        EXPECT_NE(std::string(e.what()).find(GetParam().fragment), std::string::npos) << e.what();
    } catch (const EConvertError& e) {
        EXPECT_EQ(GetParam().kind, Kind::ConvertError) << e.what();
        EXPECT_NE(std::string(e.what()).find(GetParam().fragment), std::string::npos) << e.what();
    }
}

// Tries to open a separate connection and lets the exception pass to the caller. A non-empty param
// is added with the value \"1\"; the empty default adds nothing, so that the name alone is at
// fault.
void OpenOther(const std::string& name, const std::string& param = {}) {
    IbDatabase other;
    other.SetDatabaseName(name);
    other.SetParam("user_name", "SYSDBA");
    if (!param.empty()) {
        other.SetParam(param, "1");
    }
    other.Open();
}

// The column name becomes part of the statement text, while the value travels through :X. That is
// why the conversion cases expect \"Parameter 'X'\" and not the column name in the message.
void Insert(IbTestDatabase& db, const char* column, Variant value) {
    auto query = db.Query(std::string("insert into T (") + column + ") values (:X)");
    query->ParamByName("X").SetValue(std::move(value));
    query->ExecSQL();
}

// Where a fault is found decides its kind. Four characters for varchar(3) give an IbError, but
// 40000 characters give a DatabaseError naming the parameter. 100000 for the smallint gives a
// ConvertError, as does -1e40, which would need 41 digits where 38 are allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, IbErrors,
    ::testing::Values(
        ErrorCase{"WrongPath", [](IbTestDatabase&) { OpenOther("/nonexistent/folder/x.fdb"); },
                  Kind::IbError, "/nonexistent/folder/x.fdb"},
        ErrorCase{"ServerDown", [](IbTestDatabase&) { OpenOther("127.0.0.1/1:/tmp/nowhere.fdb"); },
                  Kind::IbError, "Unable to complete network request to host \"127.0.0.1\""},
        ErrorCase{"UnknownConnectionParameter",
                  [](IbTestDatabase& db) { OpenOther(db.Path(), "no_such_thing"); },
                  Kind::DatabaseError, "no_such_thing"},
        ErrorCase{"StatementDoesNotParse",
                  [](IbTestDatabase& db) { db.Query("selec * from T")->Prepare(); }, Kind::IbError,
                  "Token unknown"},
        ErrorCase{"UnknownTable",
                  [](IbTestDatabase& db) { db.Query("select * from NOPE")->Open(); }, Kind::IbError,
                  "NOPE"},
        ErrorCase{"TextTooLong", [](IbTestDatabase& db) { Insert(db, "V", Variant("abcd")); },
                  Kind::IbError, "string right truncation"},
        ErrorCase{"TextTooLongForAnyParameter",
                  [](IbTestDatabase& db) { Insert(db, "V", Variant(std::string(40000, 'x'))); },
                  Kind::DatabaseError, "Parameter 'X'"},
        ErrorCase{"NumberTooBig", [](IbTestDatabase& db) { Insert(db, "S", Variant(100000)); },
                  Kind::ConvertError, "Parameter 'X': '100000' is out of range (-32768 to 32767)"},
        ErrorCase{"NumberBeyondAnyDecimal",
                  [](IbTestDatabase& db) { Insert(db, "I", Variant("-1e40")); }, Kind::ConvertError,
                  "Parameter 'X': '-1e40' has more than 38 digits"},
        ErrorCase{"TextIsNoNumber", [](IbTestDatabase& db) { Insert(db, "I", Variant("abc")); },
                  Kind::ConvertError, "'abc'"},
        ErrorCase{"TextIsNoDate", [](IbTestDatabase& db) { Insert(db, "D", Variant("soon")); },
                  Kind::ConvertError, "'soon'"},
        ErrorCase{"MissingField",
                  [](IbTestDatabase& db) {
                      // T is empty here, so the open query has fields but no row, and the error
                      // comes from the name lookup alone.
                      auto query = db.Query("select I from T");
                      query->Open();
                      query->FieldByName("NOPE");
                  },
                  Kind::DatabaseError, "Field 'NOPE' not found"},
        ErrorCase{"MissingParameter",
                  [](IbTestDatabase& db) { db.Query("select I from T")->ParamByName("NOPE"); },
                  Kind::DatabaseError, "NOPE"},
        ErrorCase{"OpenWithoutRows", [](IbTestDatabase& db) { db.Query("delete from T")->Open(); },
                  Kind::DatabaseError, "ExecSQL"}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

// Another attachment ends this one, as a server shutdown or a broken network would.
TEST(IbLostConnection, RaisesAndReleasesWithoutHanging) {
    IbTestDatabase db;
    db.Exec("create table T (I integer)");
    // Run but not committed, so the shared transaction is active with pending work when the
    // connection is lost.
    auto insert = db.Query("insert into T values (1)");
    insert->ExecSQL();
    // The id must be read through the connection that is to be ended, since current_connection
    // names the one asking.
    const Variant id = [&] {
        auto query = db.Query("select current_connection from rdb$database");
        query->Open();
        return query->Fields(0).AsVariant();
    }();

    // The deletion needs a connection and a transaction of its own, because those of db are about
    // to become unusable.
    IbDatabase killer;
    Connect(killer, db.Path());
    IbTransaction killerTransaction;
    killerTransaction.SetDefaultDatabase(&killer);
    IbQuery kill;
    kill.SetDatabase(&killer);
    kill.SetTransaction(&killerTransaction);
    kill.SetSQL({"delete from mon$attachments where mon$attachment_id = :ID"});
    kill.ParamByName("ID").SetValue(id);
    kill.ExecSQL();
    killerTransaction.Commit();

    // The statement ran successfully before, so what raises now is the lost connection and not its
    // text.
    EXPECT_THROW(insert->ExecSQL(), EIBError);
    EXPECT_THROW(db.Transaction().Commit(), EIBError);
    // Although the commit failed, the transaction must not stay marked as active: destroying an
    // active one commits it, and db is destroyed right after this.
    EXPECT_FALSE(db.Transaction().InTransaction());
}

}  // namespace
}  // namespace quorvane::ib::test
