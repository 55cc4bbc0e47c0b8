// With lc_ctype the program's UTF-8 text is stored in the connection's character set and read
// back as UTF-8; without it the bytes pass unchanged.
#include <gtest/gtest.h>

#include "IbTestDatabase.h"
#include "data/Errors.h"
#include "platform/CodePage.h"

namespace quorvane::ib::test {
namespace {

const std::string kCyrillic = "Привет, мир! Ёё";

TEST(IbCharset, Win1251ConnectionRoundTripsCyrillic) {
    IbTestDatabase db("WIN1251");
    db.Exec(
        "create table T (V varchar(20) character set WIN1251, U varchar(20) character set UTF8, "
        "C char(16) character set WIN1251, B blob sub_type text character set WIN1251, "
        "BU blob sub_type text character set UTF8)");
    auto insert = db.Query("insert into T values (:V, :U, :C, :B, :BU)");
    for (int i = 0; i < insert->ParamCount(); ++i) {
        insert->Params(i).SetValue(Variant(kCyrillic));
    }
    insert->ExecSQL();
    db.Transaction().Commit();

    auto select = db.Query("select V, U, C, B, BU from T");
    select->Open();
    for (int i = 0; i < select->FieldCount(); ++i) {
        EXPECT_EQ(select->Fields(i).AsString(), kCyrillic + (i == 2 ? " " : ""))
            << select->Fields(i).Name();
    }
    select->Close();

    IbDatabase raw;
    Connect(raw, db.Path());
    IbTransaction transaction;
    transaction.SetDefaultDatabase(&raw);
    IbQuery query;
    query.SetDatabase(&raw);
    query.SetTransaction(&transaction);
    query.SetSQL({"select V, U from T"});
    query.Open();
    EXPECT_EQ(query.Fields(0).AsString(), platform::Utf8ToCp1251(kCyrillic));
    EXPECT_EQ(query.Fields(1).AsString(), kCyrillic);
}

TEST(IbCharset, UnknownCharsetIsRefusedBeforeConnecting) {
    IbTestDatabase db;
    IbDatabase other;
    other.SetDatabaseName(db.Path());
    other.SetParam("lc_ctype", "KLINGON");
    EXPECT_THROW(other.Open(), EDatabaseError);
    EXPECT_FALSE(other.Connected());
}

}  // namespace
}  // namespace quorvane::ib::test
