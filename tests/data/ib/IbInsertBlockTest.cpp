// A block of inserts writes what its INSERT alone writes, row by row and in order, for every
// type a block declares; a failed block writes nothing and keeps its rows; a statement a block
// cannot carry gets no block.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "IbTestDatabase.h"
#include "data/Errors.h"
#include "data/ib/IbInsertBlock.h"
#include "support/RunCommand.h"

namespace quorvane::ib::test {
namespace {

// Each row is written to two tables with the same columns, once by a plain insert and once through
// IbInsertBlock, and isql-fb must print both tables alike. A block is built on a prepared query:
// Add takes the row standing in the query's parameters, and Execute writes the collected rows in
// that query's transaction. A second fixture makes Execute fail on a small table, and the last
// test offers statements that give a capacity of 0.
constexpr const char* kColumns =
    "(ID integer not null, SI smallint, I integer, BI bigint, N42 numeric(4,2), N93 numeric(9,3), "
    "N184 numeric(18,4), D42 decimal(4,2), F float, DP double precision, DT date, TM time, "
    "TS timestamp, B boolean, C char(5), VU varchar(20) character set UTF8, "
    "VW varchar(20) character set WIN1251, VO varchar(8) character set OCTETS)";
constexpr const char* kInsert =
    "insert into %T (ID, SI, I, BI, N42, N93, N184, D42, F, DP, DT, TM, TS, B, C, VU, VW, VO)\n"
    "values (:ID, :SI, :I, :BI, :N42, :N93, :N184, :D42, :F, :DP, :DT, :TM, :TS, :B, :C, :VU,\n"
    ":VW, :VO) -- a comment ends the text";

std::string Insert(const std::string& table) {
    std::string text = kInsert;
    text.replace(text.find("%T"), 2, table);
    return text;
}

// Row r's values, every tenth row all nulls but its ID; extremes in the first rows.
void SetRow(IbQuery& insert, int r) {
    const bool nulls = r % 10 == 9;
    const auto set = [&](const char* name, Variant value) {
        insert.ParamByName(name).SetValue(nulls ? Variant() : std::move(value));
    };
    // ID is set directly because its column is not null, while rows 9, 19 and so on turn the other
    // values to null. The day is at most 28, so dates are valid in any month: row 58 gives
    // 1958-11-03. The explicit length of 3 in VO keeps its leading zero byte, where a plain C
    // string would end.
    insert.ParamByName("ID").SetValue(r);
    set("SI", r == 0 ? -32768 : r - 100);
    set("I", r == 1 ? 2147483647 : r * 1000);
    set("BI", r == 0 ? Variant(std::numeric_limits<std::int64_t>::min())
                     : Variant(std::int64_t{r} * std::int64_t{10000000000}));
    set("N42", Decimal{r * 7 - 99, 2});
    set("N93", Decimal{r * 123457, 3});
    set("N184", Decimal{Int128{r} * 1234567890123LL, 4});
    set("D42", Decimal{r * 3, 2});
    set("F", 0.15 * r);
    set("DP", r == 2 ? 1.7976931348623157e308 : 1.0 / (r + 1));
    set("DT", Date{1900 + r, 1 + r % 12, 1 + r % 28});
    set("TM", Time{r % 24, r % 60, 59, r * 100});
    set("TS", Timestamp{{2026, 12, 31}, {23, 59, r % 60, 999900}});
    set("B", r % 2 == 0);
    set("C", r % 3 == 0 ? std::string("ab") : std::string("abcde"));
    set("VU", "Ёж " + std::to_string(r) + " 漢字");
    set("VW", "Москва " + std::to_string(r));
    set("VO", Binary{std::string("\x00\xff\x01", 3) + std::to_string(r % 100)});
}

// The table as isql-fb prints it, ordered by ID: an independent reader of what was stored.
std::string Dump(const std::string& path, const std::string& table) {
    // The shell's printf fills the two %s with path and table. With list on, isql prints one
    // column per line beside its name, which the row count relies on, and 2>&1 puts error messages
    // into the text too.
    return quorvane::test::RunCommand(
        "printf 'connect \"%s\" user SYSDBA;\\nset list on;\\nselect * from %s order "
        "by ID;\\n' '" +
        path + "' '" + table + "' | isql-fb -q -ch UTF8 2>&1");
}

class IbInsertBlockTest : public ::testing::TestWithParam<const char*> {
  protected:
    IbInsertBlockTest() : db(GetParam()) {
        db.Exec(std::string("create table SINGLE ") + kColumns);
        db.Exec(std::string("create table BLOCKED ") + kColumns);
    }
    IbTestDatabase db;
};

TEST_P(IbInsertBlockTest, WritesEveryRowAsTheInsertAloneWritesIt) {
    auto single = db.Query(Insert("SINGLE"));
    auto insert = db.Query(Insert("BLOCKED"));
    insert->Prepare();
    IbInsertBlock block(*insert, 20);
    ASSERT_EQ(block.Capacity(), 20u);
    // 60 is a multiple of the capacity 20, so Execute runs after rows 19, 39 and 59 and no partly
    // filled block is left at the end.
    constexpr int kRows = 60;
    for (int r = 0; r < kRows; ++r) {
        SetRow(*single, r);
        single->ExecSQL();
        SetRow(*insert, r);
        block.Add();
        if (block.Full()) {
            block.Execute();
            EXPECT_EQ(block.Size(), 0u);
        }
    }
    // Both queries share this transaction, so one commit makes both tables visible to isql-fb,
    // which reads them from another process.
    db.Transaction().Commit();
    const std::string path = db.Path();
    db.Database().Close();
    const std::string singleRows = Dump(path, "SINGLE");
    // Two prints of the same error could compare equal as well, so the ID lines are counted first:
    // there must be 60 before the comparison means anything.
    std::size_t rows = 0;
    for (std::size_t at = singleRows.find("\nID "); at != std::string::npos;
         at = singleRows.find("\nID ", at + 1)) {
        ++rows;
    }
    ASSERT_EQ(rows, static_cast<std::size_t>(kRows)) << singleRows;
    EXPECT_EQ(Dump(path, "BLOCKED"), singleRows);
}

INSTANTIATE_TEST_SUITE_P(Connections, IbInsertBlockTest, ::testing::Values("UTF8", ""),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             // gtest does not accept an empty test name, so the connection without
                             // a character set gets a word instead.
                             return std::string(param.param).empty() ? "NoCharset" : param.param;
                         });

class IbInsertBlockFailureTest : public ::testing::Test {
  protected:
    // The rows of T the test's own transaction sees.
    Variant Rows() {
        // Scalar would not do here: it reads in another transaction, where rows that a failed
        // block had written but not committed would not show.
        auto count = db.Query("select count(*) from T");
        count->Open();
        return count->Fields(0).AsVariant();
    }
    IbTestDatabase db{"UTF8"};
};

TEST_F(IbInsertBlockFailureTest, AFailedBlockWritesNoRowAndKeepsThemAll) {
    db.Exec("create table T (ID integer not null primary key, NAME varchar(5))");
    auto insert = db.Query("insert into T (ID, NAME) values (:ID, :NAME)");
    insert->Prepare();
    IbInsertBlock block(*insert, 4);
    ASSERT_EQ(block.Capacity(), 4u);
    // Row 3 repeats the key of row 1 for the server to refuse; then a text too long for the
    // column, and one too long for the block's own parameter.
    const std::vector<std::vector<Variant>> blocks = {
        {1, "a", 2, "b", 1, "c", 4, "d"},
        {5, "e", 6, "too long", 7, "g", 8, "h"},
        {9, "i", 10, std::string(100, 'x'), 11, "k", 12, "l"},
    };
    for (const auto& rows : blocks) {
        for (std::size_t r = 0; r < rows.size(); r += 2) {
            insert->ParamByName("ID").SetValue(rows[r]);
            insert->ParamByName("NAME").SetValue(rows[r + 1]);
            block.Add();
        }
        EXPECT_THROW(block.Execute(), EDatabaseError);
        EXPECT_EQ(block.Size(), 4u);
        EXPECT_EQ(Rows(), Variant(0)) << rows[0].AsString();
        // Rows count from 0. In the first block the parameters hold 4 and d, the last row added,
        // and Restore(2) brings back 1 and c.
        block.Restore(2);
        EXPECT_EQ(insert->ParamByName("ID").Value(), rows[4]);
        EXPECT_EQ(insert->ParamByName("NAME").Value(), rows[5]);
        // A failed Execute keeps its rows, so without this the next four would be added to a full
        // block.
        block.Clear();
    }
    // The block is still good for rows the server takes.
    for (int id = 20; id < 24; ++id) {
        insert->ParamByName("ID").SetValue(id);
        insert->ParamByName("NAME").SetValue("ok");
        block.Add();
    }
    block.Execute();
    EXPECT_EQ(Rows(), Variant(4));
}

TEST_F(IbInsertBlockFailureTest, AStatementABlockCannotCarryGetsNone) {
    db.Exec("create table T (ID integer, NOTE blob sub_type text)");
    for (const char* sql :
         {"update T set ID = :ID", "insert into T (ID, NOTE) values (:ID, :NOTE)",
          "insert into T (ID) values (:ID) returning ID", "select ID from T where ID = :ID"}) {
        auto query = db.Query(sql);
        query->Prepare();
        // The constructor does not throw for these statements; a caller learns from the capacity
        // of 0 that it has to execute them without a block.
        EXPECT_EQ(IbInsertBlock(*query, 20).Capacity(), 0u) << sql;
    }
}

}  // namespace
}  // namespace quorvane::ib::test
