// The Paradox format through SQL, on tables written by pxlib itself: every field type, the
// code page of the file, inserts read back by pxlib, refused writes and damaged files.
#include <gtest/gtest.h>

extern "C" {
#include <paradox.h>
}

#include <cstring>
#include <span>
#include <vector>

#include "SqlFixture.h"
#include "data/Errors.h"
#include "support/TempDir.h"

namespace quorvane::ado::filedb::test {
namespace {

using quorvane::test::ReadFile;
using quorvane::test::TempDir;
using quorvane::test::WriteFile;

FileDatabaseOptions ParadoxFolder(const std::string& folder, bool readOnly = false) {
    FileDatabaseOptions options;
    options.Format = "Paradox 7.x";
    options.ExtendedProperties = "Paradox 7.x";
    options.DataSource = folder;
    options.ReadOnly = readOnly;
    return options;
}

// Paradox day numbers count from 0001-01-01 as day 1.
long ParadoxDay(int year, int month, int day) {
    return PX_GregorianToSdn(year, month, day) - 1721425;
}

// goods.db in code page 1251: NAME A20, QTY S, ID +, TOTAL N, PRICE $, DAY D, AT T,
// STAMP @, OK L. Rows: a full one, and one of nulls.
void WriteGoods(const std::string& path, int rows) {
    pxdoc_t* doc = PX_new();
    pxfield_t fields[9] = {{const_cast<char*>("NAME"), pxfAlpha, 20, 0},
                           {const_cast<char*>("QTY"), pxfShort, 2, 0},
                           {const_cast<char*>("ID"), pxfAutoInc, 4, 0},
                           {const_cast<char*>("TOTAL"), pxfNumber, 8, 0},
                           {const_cast<char*>("PRICE"), pxfCurrency, 8, 0},
                           {const_cast<char*>("DAY"), pxfDate, 4, 0},
                           {const_cast<char*>("AT"), pxfTime, 4, 0},
                           {const_cast<char*>("STAMP"), pxfTimestamp, 8, 0},
                           {const_cast<char*>("OK"), pxfLogical, 1, 0}};
    // pxlib takes over the field array and frees it: give it a copy of its own.
    auto* owned = static_cast<pxfield_t*>(doc->malloc(doc, sizeof fields, "fields"));
    std::memcpy(owned, fields, sizeof fields);
    for (auto& field : std::span(owned, 9)) {
        const std::string name = field.px_fname;
        field.px_fname = static_cast<char*>(doc->malloc(doc, name.size() + 1, "name"));
        std::memcpy(field.px_fname, name.c_str(), name.size() + 1);
    }
    ASSERT_EQ(PX_create_file(doc, owned, 9, path.c_str(), pxfFileTypNonIndexDB), 0);
    PX_set_value(doc, "codepage", 1251);
    PX_set_parameter(doc, "tablename", "goods");
    for (int r = 0; r < rows; ++r) {
        pxval_t values[9] = {};
        pxval_t* pointers[9];
        for (int i = 0; i < 9; ++i) {
            values[i].type = fields[i].px_ftype;
            values[i].isnull = r % 2 == 1 && i != 2;  // an autoincrement is never null
            pointers[i] = &values[i];
        }
        char name[] = "\xC8\xE2\xE0\xED";  // "Иван" in Windows-1251
        values[0].value.str.val = name;
        values[0].value.str.len = 4;
        values[1].value.lval = -7;
        values[2].value.lval = r + 1;
        values[3].value.dval = 2.5;
        values[4].value.dval = 12.75;
        values[5].value.lval = ParadoxDay(2024, 2, 29);
        values[6].value.lval = (13 * 3600 + 45 * 60 + 30) * 1000;
        values[7].value.dval =
            (static_cast<double>(ParadoxDay(1999, 12, 31)) * 86400.0 + 3600.0) * 1000.0;
        values[8].value.lval = 1;
        ASSERT_GE(PX_insert_record(doc, pointers), 0);
    }
    PX_close(doc);
    PX_delete(doc);
}

class ParadoxTest : public testing::Test {
  protected:
    void SetUp() override { WriteGoods(dir.File("goods.db"), 2); }
    TempDir dir;
};

TEST_F(ParadoxTest, ReadsEveryFieldTypeInTheFilesCodePage) {
    SqlConnection db(ParadoxFolder(dir.Path().string(), true));
    EXPECT_EQ(db.Query("SELECT name, type FROM pragma_table_info('goods')"),
              (Rows{{"NAME", "TEXT"},
                    {"QTY", "INTEGER"},
                    {"ID", "INTEGER"},
                    {"TOTAL", "DOUBLE"},
                    {"PRICE", "DOUBLE"},
                    {"DAY", "DATE"},
                    {"AT", "TEXT"},
                    {"STAMP", "TIMESTAMP"},
                    {"OK", "BOOLEAN"}}));
    EXPECT_EQ(db.Query("SELECT rowid, * FROM goods"),
              (Rows{{"1", "Иван", "-7", "1", "2.5", "12.75", "2024-02-29", "13:45:30",
                     "1999-12-31 01:00:00", "1"},
                    {"2", "NULL", "NULL", "2", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}}));
}

TEST_F(ParadoxTest, InsertsAreAppendedAndReadAgain) {
    {
        SqlConnection db(ParadoxFolder(dir.Path().string()));
        ASSERT_EQ(db.Exec("BEGIN; INSERT INTO goods VALUES ('Яков', 3, 3, -1.5, 0.1, "
                          "'2000-01-01', '23:59:59', '2000-01-01 12:30:00', 0); "
                          "INSERT INTO goods (NAME) VALUES ('x'); COMMIT"),
                  "");
    }
    SqlConnection db(ParadoxFolder(dir.Path().string(), true));
    EXPECT_EQ(db.Query("SELECT NAME, QTY, DAY, AT, STAMP, OK FROM goods WHERE rowid > 2"),
              (Rows{{"Яков", "3", "2000-01-01", "23:59:59", "2000-01-01 12:30:00", "0"},
                    {"x", "NULL", "NULL", "NULL", "NULL", "NULL"}}));
    // pxlib itself reads the new record, the name in the file's code page.
    pxdoc_t* doc = PX_new();
    ASSERT_EQ(PX_open_file(doc, dir.File("goods.db").c_str()), 0);
    EXPECT_EQ(PX_get_num_records(doc), 4);
    std::vector<char> record(static_cast<std::size_t>(PX_get_recordsize(doc)));
    ASSERT_NE(PX_get_record(doc, 2, record.data()), nullptr);
    char* name = nullptr;
    ASSERT_EQ(PX_get_data_alpha(doc, record.data(), 20, &name), 1);
    EXPECT_EQ(std::string(name), "\xDF\xEA\xEE\xE2");
    doc->free(doc, name);
    PX_close(doc);
    PX_delete(doc);
}

// pxlib writes a memo that fits the field's leader into the .db file; a longer one belongs in
// the .mb file, which is refused by name (pxlib crashes on existing .mb files).
TEST(ParadoxMemo, ReadsTheLeaderAndRefusesTheMbFile) {
    TempDir dir;
    pxdoc_t* doc = PX_new();
    auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, 2 * sizeof(pxfield_t), "fields"));
    const char* names[] = {"ID", "NOTE"};
    for (int i = 0; i < 2; ++i) {
        fields[i].px_fname = static_cast<char*>(doc->malloc(doc, 5, "name"));
        std::memcpy(fields[i].px_fname, names[i], std::strlen(names[i]) + 1);
        fields[i].px_fdc = 0;
    }
    fields[0].px_ftype = pxfLong;
    fields[0].px_flen = 4;
    fields[1].px_ftype = pxfMemoBLOb;
    fields[1].px_flen = 20;  // a leader of 10 bytes and the .mb pointer
    ASSERT_EQ(PX_create_file(doc, fields, 2, dir.File("notes.db").c_str(), pxfFileTypNonIndexDB),
              0);
    // pxlib crashes writing a memo without a .mb file: the records are laid out here, the
    // memo field as its leader, then the .mb offset, the length and a modifier.
    int position = 0;
    for (const std::string text : {"short", "", "longer than ten"}) {
        std::vector<char> record(24, '\0');
        PX_put_data_long(doc, record.data(), 4, static_cast<int>(text.size()));
        std::memcpy(record.data() + 4, text.data(), std::min<std::size_t>(text.size(), 10));
        const auto length = static_cast<std::uint32_t>(text.size());
        std::memcpy(record.data() + 4 + 10 + 4, &length, 4);
        PX_put_recordn(doc, record.data(), position++);
    }
    PX_close(doc);
    PX_delete(doc);
    SqlConnection db(ParadoxFolder(dir.Path().string(), true));
    EXPECT_EQ(db.Query("SELECT ID, NOTE FROM notes LIMIT 2"),
              (Rows{{"5", "short"}, {"0", "NULL"}}));
    EXPECT_EQ(db.Exec("SELECT NOTE FROM notes"),
              dir.File("notes.db") +
                  ": row 3, column NOTE: the value is kept in the .mb file, which cannot be read");
}

struct ParadoxRefusal {
    const char* Name;
    std::string Sql;
    std::string Error;  // after the file's path
};

class ParadoxRefusals : public ParadoxTest, public testing::WithParamInterface<ParadoxRefusal> {};

TEST_P(ParadoxRefusals, LeaveTheFileUnchanged) {
    const std::string before = ReadFile(dir.File("goods.db"));
    {
        SqlConnection db(ParadoxFolder(dir.Path().string()));
        EXPECT_EQ(db.Exec(GetParam().Sql), dir.File("goods.db") + ": " + GetParam().Error);
    }
    EXPECT_EQ(ReadFile(dir.File("goods.db")), before);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ParadoxRefusals,
    testing::Values(
        ParadoxRefusal{"TextTooLong", "INSERT INTO goods (NAME) VALUES ('twenty-one characters')",
                       "column NAME: 'twenty-one characters' is longer than the field's 20 bytes"},
        ParadoxRefusal{"ShortTooLarge", "INSERT INTO goods (QTY) VALUES (40000)",
                       "column QTY: 40000 does not fit a short field"},
        ParadoxRefusal{"BadTime", "INSERT INTO goods (AT) VALUES ('25:00')",
                       "column AT: '25:00' is not a valid time"},
        ParadoxRefusal{"Update", "UPDATE goods SET QTY = 1",
                       "only INSERT is supported on Paradox tables, not UPDATE or DELETE"},
        ParadoxRefusal{"Delete", "DELETE FROM goods",
                       "only INSERT is supported on Paradox tables, not UPDATE or DELETE"}),
    [](const auto& param) { return std::string(param.param.Name); });

struct ParadoxDamage {
    const char* Name;
    std::size_t Offset;  // where the damage goes, or the length kept
    std::string Bytes;   // empty: the file is cut at Offset
    std::string Error;   // after the file's path
};

class ParadoxDamaged : public ParadoxTest, public testing::WithParamInterface<ParadoxDamage> {};

TEST_P(ParadoxDamaged, IsAClearErrorNamingTheFile) {
    std::string bytes = ReadFile(dir.File("goods.db"));
    if (GetParam().Bytes.empty()) {
        bytes.resize(GetParam().Offset);
    } else {
        bytes.replace(GetParam().Offset, GetParam().Bytes.size(), GetParam().Bytes);
    }
    WriteFile(dir.File("goods.db"), bytes);
    WriteGoods(dir.File("fine.db"), 1);
    SqlConnection db(ParadoxFolder(dir.Path().string(), true));
    EXPECT_EQ(db.Query("SELECT QTY FROM fine"), (Rows{{"-7"}}));
    EXPECT_EQ(db.Exec("SELECT * FROM goods"), dir.File("goods.db") + ": " + GetParam().Error);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ParadoxDamaged,
    testing::Values(ParadoxDamage{"Empty", 0, "",
                                  "damaged file: the file is shorter than a Paradox header"},
                    ParadoxDamage{"HeaderCut", 60, "",
                                  "damaged file: the file is shorter than a Paradox header"},
                    ParadoxDamage{"DataCut", 3000, "",
                                  "damaged file: the file is shorter than its header says"},
                    ParadoxDamage{"NotATable", 0, std::string(120, 'x'),
                                  "damaged file: the header's sizes are invalid"},
                    ParadoxDamage{"Encrypted", 0x5C, "\x01\x02\x03\x04",
                                  "cannot open: the table is password-protected"}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace quorvane::ado::filedb::test
