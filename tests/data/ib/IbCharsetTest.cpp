// Text crosses a Firebird connection unchanged whatever its character set: with lc_ctype the
// program's UTF-8 text is stored in the connection's character set; without it (NONE) in each
// column's own, Windows-1251 for a column of NONE. Text a character set cannot hold is an error
// naming the parameter and the character, never a '?'.
#include <gtest/gtest.h>

#include <map>

#include "IbTestDatabase.h"
#include "data/Errors.h"

namespace quorvane::ib::test {
namespace {

const std::string kCyrillic = "Привет, мир! Ёё";
// kCyrillic as Windows-1251 stores it.
const std::string kCyrillicCp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xA8\xB8";
// A CHAR(10) value with its padding: ten characters, whatever the bytes per character.
const std::string kChar = "Ёж        ";

// A second connection to a test database, with a character set and a transaction of its own.
struct Connection {
    Connection(const std::string& path, const std::string& lcCtype) {
        Connect(database, path, lcCtype);
        transaction.SetDefaultDatabase(&database);
    }
    std::unique_ptr<IbQuery> Query(const std::string& sql) {
        return NewQuery(database, transaction, sql);
    }
    IbDatabase database;
    IbTransaction transaction;
};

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

    // Without lc_ctype each column is read in its own character set.
    Connection none(db.Path(), "");
    auto query = none.Query("select V, U, cast(V as varchar(20) character set octets) from T");
    query->Open();
    EXPECT_EQ(query->Fields(0).AsString(), kCyrillic);
    EXPECT_EQ(query->Fields(1).AsString(), kCyrillic);
    EXPECT_EQ(query->Fields(2).AsString(), kCyrillicCp1251);
}

// A literal in a statement's text is text of the connection's character set like any value.
TEST(IbCharset, LiteralsTravelInTheConnectionsCodePage) {
    IbTestDatabase db("UTF8", "WIN1251");
    db.Exec("create table T (ID integer, V varchar(20))");
    int id = 0;
    for (const char* lcCtype : {"", "WIN1251", "UTF8"}) {
        SCOPED_TRACE(lcCtype);
        const std::string row = std::to_string(++id);
        Connection connection(db.Path(), lcCtype);
        connection.Query("insert into T values (" + row + ", '" + kCyrillic + "')")->ExecSQL();
        connection.transaction.Commit();
        EXPECT_EQ(db.Scalar("select V from T where ID = " + row).AsString(), kCyrillic);
        auto select = connection.Query("select '" + kCyrillic + "' from rdb$database");
        select->Open();
        EXPECT_EQ(select->Fields(0).AsString(), kCyrillic);
    }
}

TEST(IbCharset, UnknownCharsetIsRefusedBeforeConnecting) {
    IbTestDatabase db;
    IbDatabase other;
    other.SetDatabaseName(db.Path());
    other.SetParam("lc_ctype", "KLINGON");
    EXPECT_THROW(other.Open(), EDatabaseError);
    EXPECT_FALSE(other.Connected());
}

// One side of a copy: the database's default character set and the connection's lc_ctype
// ("" for none).
struct Side {
    const char* Database;
    const char* Connection;
};

struct CopyCase {
    Side Source;
    Side Target;
};

std::string SideName(const Side& side) {
    return std::string(side.Database) + "_" + (*side.Connection == '\0' ? "NONE" : side.Connection);
}

std::string CaseName(const testing::TestParamInfo<CopyCase>& info) {
    return SideName(info.param.Source) + "_to_" + SideName(info.param.Target);
}

// Databases of both default character sets, each with a source row written through a UTF8
// connection and an empty target table.
class IbCharsetMatrix : public testing::TestWithParam<CopyCase> {
  protected:
    static void SetUpTestSuite() {
        for (const char* charset : {"UTF8", "WIN1251"}) {
            auto db = std::make_unique<IbTestDatabase>("UTF8", charset);
            db->Exec("create table S (V varchar(20), C char(10), B blob sub_type text)");
            db->Exec(
                "create table T (ID integer, V varchar(20), C char(10), B blob sub_type text)");
            auto insert = db->Query("insert into S values (:V, :C, :B)");
            insert->Params(0).SetValue(Variant(kCyrillic));
            insert->Params(1).SetValue(Variant(std::string("Ёж")));
            insert->Params(2).SetValue(Variant(kCyrillic));
            insert->ExecSQL();
            db->Transaction().Commit();
            databases_[charset] = std::move(db);
        }
    }
    static void TearDownTestSuite() { databases_.clear(); }

    static IbTestDatabase& Database(const Side& side) { return *databases_.at(side.Database); }
    static inline std::map<std::string, std::unique_ptr<IbTestDatabase>> databases_;
    static inline int nextId_ = 0;
};

TEST_P(IbCharsetMatrix, TextArrivesUnchanged) {
    const CopyCase& copy = GetParam();
    Connection source(Database(copy.Source).Path(), copy.Source.Connection);
    Connection target(Database(copy.Target).Path(), copy.Target.Connection);
    const std::string id = std::to_string(++nextId_);

    auto read = source.Query("select V, C, B from S");
    read->Open();
    EXPECT_EQ(read->Fields(0).AsString(), kCyrillic);
    EXPECT_EQ(read->Fields(1).AsString(), kChar);
    EXPECT_EQ(read->Fields(2).AsString(), kCyrillic);
    auto write = target.Query("insert into T values (" + id + ", :V, :C, :B)");
    for (int i = 0; i < 3; ++i) {
        write->Params(i).SetValue(read->Fields(i).AsVariant());
    }
    write->ExecSQL();
    target.transaction.Commit();

    // Read back through a UTF8 connection, and as the bytes the column holds.
    IbTestDatabase& stored = Database(copy.Target);
    const std::string where = " from T where ID = " + id;
    EXPECT_EQ(stored.Scalar("select V" + where).AsString(), kCyrillic);
    EXPECT_EQ(stored.Scalar("select C" + where).AsString(), kChar);
    EXPECT_EQ(stored.Scalar("select B" + where).AsString(), kCyrillic);
    EXPECT_EQ(
        stored.Scalar("select cast(V as varchar(80) character set octets)" + where).AsString(),
        std::string(copy.Target.Database) == "UTF8" ? kCyrillic : kCyrillicCp1251);
}

std::vector<CopyCase> EveryCopy() {
    std::vector<CopyCase> cases;
    const Side sides[] = {{"UTF8", "UTF8"},    {"UTF8", "WIN1251"},    {"UTF8", ""},
                          {"WIN1251", "UTF8"}, {"WIN1251", "WIN1251"}, {"WIN1251", ""}};
    for (const Side& source : sides) {
        for (const Side& target : sides) {
            cases.push_back({source, target});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sides, IbCharsetMatrix, testing::ValuesIn(EveryCopy()), CaseName);

struct Unrepresentable {
    Side Target;
    std::string Error;  // empty: the text is stored unchanged
};

class IbUnrepresentable : public testing::TestWithParam<Unrepresentable> {};

// Characters a target's character set lacks are refused before anything is stored.
TEST_P(IbUnrepresentable, IsAnErrorNamingParameterAndCharacter) {
    const std::string text = "漢字 😀 ẞ";
    const Unrepresentable& c = GetParam();
    IbTestDatabase db("UTF8", c.Target.Database);
    db.Exec("create table T (V varchar(20), B blob sub_type text)");
    Connection target(db.Path(), c.Target.Connection);
    auto write = target.Query("insert into T values (:V, :B)");
    write->Params(0).SetValue(Variant(text));
    write->Params(1).SetValue(Variant(text));
    if (c.Error.empty()) {
        write->ExecSQL();
        target.transaction.Commit();
        EXPECT_EQ(db.Scalar("select V from T").AsString(), text);
        EXPECT_EQ(db.Scalar("select B from T").AsString(), text);
        return;
    }
    try {
        write->ExecSQL();
        ADD_FAILURE() << "the text was stored";
    } catch (const Exception& error) {
        EXPECT_NE(error.Message().find(c.Error), std::string::npos) << error.Message();
    }
    target.transaction.Rollback();
    EXPECT_EQ(db.Scalar("select count(*) from T").AsInt64(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, IbUnrepresentable,
    testing::Values(
        Unrepresentable{{"UTF8", "WIN1251"},
                        "Parameter 'V': the character '漢' (U+6F22) is not in code page CP1251"},
        Unrepresentable{{"WIN1251", "WIN1251"},
                        "Parameter 'V': the character '漢' (U+6F22) is not in code page CP1251"},
        Unrepresentable{{"WIN1251", ""},
                        "Parameter 'V': the character '漢' (U+6F22) is not in code page CP1251"},
        Unrepresentable{{"WIN1251", "UTF8"}, "Cannot transliterate character"},
        Unrepresentable{{"UTF8", ""}, ""}, Unrepresentable{{"UTF8", "UTF8"}, ""}),
    [](const auto& param) { return SideName(param.param.Target); });

// Binary values and OCTETS columns are bytes, not text: no character set changes them.
TEST(IbCharset, BinaryValuesKeepTheirBytesWithoutACharacterSet) {
    IbTestDatabase db("UTF8", "WIN1251");
    db.Exec(
        "create table T (O varchar(8) character set octets, B blob sub_type binary, "
        "N varchar(8) character set NONE)");
    const std::string bytes("\xFF\x00\x98\xD0", 4);
    Connection none(db.Path(), "");
    auto write = none.Query("insert into T values (:O, :B, :N)");
    for (int i = 0; i < 3; ++i) {
        write->Params(i).SetValue(Variant(Binary{bytes}));
    }
    write->ExecSQL();
    none.transaction.Commit();
    auto read = none.Query("select O, B, cast(N as varchar(8) character set octets) from T");
    read->Open();
    EXPECT_EQ(read->Fields(0).AsString(), bytes);
    EXPECT_EQ(read->Fields(1).AsVariant().Get<Binary>().Bytes, bytes);
    EXPECT_EQ(read->Fields(2).AsString(), bytes);
}

}  // namespace
}  // namespace quorvane::ib::test
