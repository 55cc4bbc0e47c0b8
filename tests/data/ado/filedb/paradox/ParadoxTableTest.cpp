// The Paradox format through SQL, on tables written by pxlib itself: every field type, the
// code page of the file, memos and BLOBs in the record and in the .mb file, inserts read back
// by pxlib, refused writes and damaged .db and .mb files.
#include <gtest/gtest.h>

extern "C" {
#include <paradox.h>
}

#include <cstring>
#include <filesystem>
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

struct FieldSpec {
    const char* Name;
    char Type;
    int Length;
    int Decimals = 0;
};

// A new table written by pxlib (which takes over and frees the field array: it is allocated
// with pxlib's own allocator).
void CreateTable(pxdoc_t* doc, const std::string& path, std::span<const FieldSpec> specs) {
    auto* fields =
        static_cast<pxfield_t*>(doc->malloc(doc, specs.size() * sizeof(pxfield_t), "fields"));
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const std::size_t size = std::strlen(specs[i].Name) + 1;
        fields[i].px_fname = static_cast<char*>(doc->malloc(doc, size, "name"));
        std::memcpy(fields[i].px_fname, specs[i].Name, size);
        fields[i].px_ftype = specs[i].Type;
        fields[i].px_flen = specs[i].Length;
        fields[i].px_fdc = specs[i].Decimals;
    }
    ASSERT_EQ(PX_create_file(doc, fields, static_cast<int>(specs.size()), path.c_str(),
                             pxfFileTypNonIndexDB),
              0);
}

// goods.db in code page 1251 (or another): NAME A20, QTY S, ID +, TOTAL N, PRICE $, DAY D,
// AT T, STAMP @, OK L. Rows: a full one, and one of nulls.
void WriteGoods(const std::string& path, int rows, int codePage = 1251) {
    pxdoc_t* doc = PX_new();
    const FieldSpec fields[9] = {
        {"NAME", pxfAlpha, 20},  {"QTY", pxfShort, 2},       {"ID", pxfAutoInc, 4},
        {"TOTAL", pxfNumber, 8}, {"PRICE", pxfCurrency, 8},  {"DAY", pxfDate, 4},
        {"AT", pxfTime, 4},      {"STAMP", pxfTimestamp, 8}, {"OK", pxfLogical, 1}};
    CreateTable(doc, path, fields);
    PX_set_value(doc, "codepage", codePage);
    PX_set_parameter(doc, "tablename", "goods");
    for (int r = 0; r < rows; ++r) {
        pxval_t values[9] = {};
        pxval_t* pointers[9];
        for (int i = 0; i < 9; ++i) {
            values[i].type = fields[i].Type;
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

// The NAME field of a record as pxlib itself reads it, in the file's code page; records is how
// many the file should hold.
std::string ReadNameWithPxlib(const std::string& path, int record, int records) {
    pxdoc_t* doc = PX_new();
    EXPECT_EQ(PX_open_file(doc, path.c_str()), 0);
    EXPECT_EQ(PX_get_num_records(doc), records);
    std::vector<char> bytes(static_cast<std::size_t>(PX_get_recordsize(doc)));
    std::string text;
    char* name = nullptr;
    if (PX_get_record(doc, record, bytes.data()) != nullptr &&
        PX_get_data_alpha(doc, bytes.data(), 20, &name) == 1) {
        text = name;
        doc->free(doc, name);
    }
    PX_close(doc);
    PX_delete(doc);
    return text;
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
    EXPECT_EQ(ReadNameWithPxlib(dir.File("goods.db"), 2, 4), "\xDF\xEA\xEE\xE2");
}

// Text the file's code page cannot hold is refused, naming the column and the character; what
// it can hold is stored in that code page.
TEST(ParadoxCodePage, RefusesCharactersTheFilesCodePageLacks) {
    TempDir dir;
    WriteGoods(dir.File("goods.db"), 0, 866);
    const std::string before = ReadFile(dir.File("goods.db"));
    SqlConnection db(ParadoxFolder(dir.Path().string()));
    for (const auto& [text, character] :
         {std::pair<std::string, std::string>{"á", "'á' (U+00E1)"}, {"Цена €", "'€' (U+20AC)"}}) {
        EXPECT_EQ(db.Exec("INSERT INTO goods (NAME) VALUES ('" + text + "')"),
                  dir.File("goods.db") + ": column NAME: the character " + character +
                      " is not in code page CP866");
    }
    EXPECT_EQ(ReadFile(dir.File("goods.db")), before);
    ASSERT_EQ(db.Exec("INSERT INTO goods (NAME) VALUES ('Привет')"), "");
    EXPECT_EQ(ReadNameWithPxlib(dir.File("goods.db"), 0, 1), "\x8F\xE0\xA8\xA2\xA5\xE2");
}

struct ParadoxCodePageCase {
    const char* Name;
    int CodePage;        // in the header
    std::string Result;  // NAME of the first row, or the error
};

class ParadoxCodePages : public testing::TestWithParam<ParadoxCodePageCase> {};

// The code page a table's header names by its number decodes its text, HP Roman-8 and Mac Roman
// included; a number no converter knows is an error naming it, and so is a byte the code page
// leaves undefined, naming the row and column.
TEST_P(ParadoxCodePages, DecodeTheTextOfTheTable) {
    TempDir dir;
    WriteGoods(dir.File("goods.db"), 1, GetParam().CodePage);
    SqlConnection db(ParadoxFolder(dir.Path().string(), true));
    if (GetParam().Result.starts_with("unknown")) {
        EXPECT_EQ(db.Exec("SELECT * FROM goods"),
                  dir.File("goods.db") + ": cannot open: " + GetParam().Result);
    } else if (GetParam().Result.starts_with("row")) {
        EXPECT_EQ(db.Exec("SELECT NAME FROM goods"),
                  dir.File("goods.db") + ": " + GetParam().Result);
    } else {
        EXPECT_EQ(db.Query("SELECT NAME FROM goods"), (Rows{{GetParam().Result}}));
    }
}

// The bytes C8 E2 E0 ED of the row's name, as Python's codecs decode them.
INSTANTIATE_TEST_SUITE_P(
    Tables, ParadoxCodePages,
    testing::Values(ParadoxCodePageCase{"Windows1251", 1251, "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD"},
                    ParadoxCodePageCase{"Windows1252", 1252, "\xC3\x88\xC3\xA2\xC3\xA0\xC3\xAD"},
                    ParadoxCodePageCase{"Roman8", 1051, "\xC3\xA0\xC3\xA3\xC3\x81\xC3\x9A"},
                    ParadoxCodePageCase{"MacRoman", 10000,
                                        "\xC2\xBB\xE2\x80\x9A\xE2\x80\xA1\xC3\x8C"},
                    ParadoxCodePageCase{"Unknown", 777, "unknown code page 777"},
                    ParadoxCodePageCase{"ByteTheCodePageLacks", 28598,
                                        "row 1, column NAME: the byte 0xC8 is no character of "
                                        "code page ISO-8859-8"}),
    [](const auto& param) { return std::string(param.param.Name); });

// The 17 bytes Paradox stores a BCD value of the given scale in: the sign and scale, then 32
// digits, the last scale of them after the point; a negative value's digits inverted.
std::string ParadoxBcdBytes(const std::string& text, int scale) {
    const bool negative = text.front() == '-';
    std::string digits = text.substr(negative ? 1 : 0);
    const std::size_t point = digits.find('.');
    std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
    digits = digits.substr(0, point);
    fraction.resize(static_cast<std::size_t>(scale), '0');
    const std::string all =
        std::string(32 - digits.size() - fraction.size(), '0') + digits + fraction;
    std::string bytes(17, '\0');
    bytes[0] = static_cast<char>((negative ? 0x40 : 0xC0) | scale);
    for (std::size_t i = 0; i < 32; ++i) {
        const int nibble = (all[i] - '0') ^ (negative ? 0x0F : 0);
        bytes[1 + i / 2] =
            static_cast<char>(bytes[1 + i / 2] | (i % 2 == 0 ? nibble << 4 : nibble));
    }
    return bytes;
}

// A BCD field as pxlib reads it (in this process's C locale).
std::string ReadBcdWithPxlib(const std::string& path, int record, int field) {
    pxdoc_t* doc = PX_new();
    EXPECT_EQ(PX_open_file(doc, path.c_str()), 0);
    std::vector<char> bytes(static_cast<std::size_t>(PX_get_recordsize(doc)));
    std::string text = "NULL";
    char* value = nullptr;
    if (PX_get_record(doc, record, bytes.data()) != nullptr &&
        PX_get_data_bcd(doc, reinterpret_cast<unsigned char*>(bytes.data()) + 17 * field,
                        PX_get_fields(doc)[field].px_fdc, &value) > 0) {
        text = value;
        doc->free(doc, value);
    }
    PX_close(doc);
    PX_delete(doc);
    return text;
}

struct BcdCase {
    std::string Amount;  // AMOUNT, 2 decimals
    std::string Count;   // COUNT, none
};

// BCD fields read exactly as decimals at their scale, whatever their digits and sign: as pxlib
// reads them where it can (a value without decimals it ends with a point; its text takes the
// locale's decimal point).
TEST(ParadoxBcd, ReadsExactDecimals) {
    TempDir dir;
    const std::string path = dir.File("bcd.db");
    const std::vector<BcdCase> rows = {
        {"12345.67", "42"},
        {"-0.05", "-7"},
        {"123456789012345678901234567890.12", "99999999999999999999999999999999"},
        {"0.00", "0"}};
    pxdoc_t* doc = PX_new();
    const FieldSpec fields[2] = {{"AMOUNT", pxfBCD, 17, 2}, {"COUNT", pxfBCD, 17, 0}};
    CreateTable(doc, path, fields);
    PX_set_value(doc, "codepage", 1252);
    for (std::size_t r = 0; r <= rows.size(); ++r) {
        pxval_t values[2] = {};
        pxval_t* pointers[2] = {&values[0], &values[1]};
        for (auto& value : values) {
            value.type = pxfBCD;
            value.isnull = 1;
        }
        ASSERT_GE(PX_insert_record(doc, pointers), 0);
    }
    const auto headerSize = static_cast<std::size_t>(doc->px_head->px_headersize);
    PX_close(doc);
    PX_delete(doc);
    // The records pxlib wrote as nulls get the values Paradox writes; the last stays null.
    std::string bytes = ReadFile(path);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::size_t record = headerSize + 6 + r * 34;
        bytes.replace(record, 17, ParadoxBcdBytes(rows[r].Amount, 2));
        bytes.replace(record + 17, 17, ParadoxBcdBytes(rows[r].Count, 0));
    }
    WriteFile(path, bytes);
    EXPECT_EQ(ReadBcdWithPxlib(path, 1, 0), "-0.05");
    EXPECT_EQ(ReadBcdWithPxlib(path, 1, 1), "-7.");
    SqlConnection db(ParadoxFolder(dir.Path().string(), true));
    EXPECT_EQ(db.Query("SELECT name, type FROM pragma_table_info('bcd')"),
              (Rows{{"AMOUNT", "DECIMAL(32,2)"}, {"COUNT", "DECIMAL(32,0)"}}));
    // Decimals a double holds exactly reach SQLite as doubles.
    EXPECT_EQ(db.Query("SELECT AMOUNT, COUNT FROM bcd"),
              (Rows{{"12345.67", "42.0"},
                    {"-0.05", "-7.0"},
                    {"123456789012345678901234567890.12", "99999999999999999999999999999999"},
                    {"0.0", "0.0"},
                    {"NULL", "NULL"}}));
}

// notes.db (code page 1251) with its .mb file, both written by pxlib: ID long, NOTE memo with a
// 10-byte leader, DATA BLOB and PIC graphic without a leader. The record layout is fixed, so
// the damage cases below can name the bytes they change.
constexpr std::size_t kNotesRecordSize = 4 + 20 + 10 + 10;
constexpr std::size_t kNotesFirstRecord = 0x800 + 6;  // after the header and the block's head

// The file offset of a field's .mb pointer in record row (1-based).
std::size_t NotesPointer(int row, std::size_t fieldEnd) {
    return kNotesFirstRecord + static_cast<std::size_t>(row - 1) * kNotesRecordSize + fieldEnd - 10;
}
const std::size_t kNotePointer3 = NotesPointer(3, 24);
const std::size_t kNotePointer4 = NotesPointer(4, 24);

// "Пример " in Windows-1251 and UTF-8.
const std::string kExample1251 = "\xCF\xF0\xE8\xEC\xE5\xF0 ";
const std::string kExampleUtf8 = "Пример ";

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

std::string Pattern(std::size_t length) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<char>(i % 251);
    }
    return bytes;
}

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        text += digits[static_cast<unsigned char>(c) >> 4];
        text += digits[static_cast<unsigned char>(c) & 0x0F];
    }
    return text;
}

// The notes: 1 in the leader, 2 null, 3 in a sub-allocated block (with a 40-byte BLOB beside
// it), 4 over a block in single-blob blocks (BLOB and graphic too), 5 in the sub-allocated
// block again.
const std::string kNote3 = Repeat(kExample1251, 14) + "!!";  // 100 bytes
const std::string kNote4 = Repeat("abcdefghij", 500);
const std::string kNote5 = "thirty bytes of text, no more.";
const std::string kData3 = Pattern(40);
const std::string kData4 = Pattern(3000);
const std::string kImage4 = "\x89PNG" + Pattern(2996);

void WriteNotes(const std::string& folder) {
    pxdoc_t* doc = PX_new();
    const FieldSpec fields[4] = {{"ID", pxfLong, 4},
                                 {"NOTE", pxfMemoBLOb, 20},
                                 {"DATA", pxfBLOb, 10},
                                 {"PIC", pxfGraphic, 10}};
    CreateTable(doc, folder + "/notes.db", fields);
    PX_set_value(doc, "codepage", 1251);
    pxblob_t* blob = PX_new_blob(doc);
    ASSERT_EQ(PX_create_blob_file(blob, (folder + "/notes.mb").c_str()), 0);
    // A graphic keeps 8 bytes of its own before the image.
    const std::string picture = std::string(8, '\x01') + kImage4;
    const struct {
        std::string Note, Data, Picture;
    } rows[5] = {{"short", "", ""},
                 {"", "", ""},
                 {kNote3, kData3, ""},
                 {kNote4, kData4, picture},
                 {kNote5, "", ""}};
    int position = 0;
    for (const auto& row : rows) {
        std::string record(kNotesRecordSize, '\0');
        PX_put_data_long(doc, record.data(), 4, position + 1);
        std::size_t offset = 4;
        for (const std::string* value : {&row.Note, &row.Data, &row.Picture}) {
            const int length = offset == 4 ? 20 : 10;
            if (!value->empty()) {
                std::string bytes = *value;
                ASSERT_EQ(PX_put_data_blob(doc, record.data() + offset, length, bytes.data(),
                                           static_cast<int>(bytes.size())),
                          0);
            }
            offset += static_cast<std::size_t>(length);
        }
        PX_put_recordn(doc, record.data(), position++);
    }
    PX_close(doc);
    PX_delete(doc);
}

class ParadoxMemoTest : public testing::Test {
  protected:
    void SetUp() override { WriteNotes(dir.Path().string()); }
    TempDir dir;
};

TEST_F(ParadoxMemoTest, ReadsMemosAndBlobsFromTheLeaderAndTheMbFile) {
    SqlConnection db(ParadoxFolder(dir.Path().string(), true));
    EXPECT_EQ(db.Query("SELECT ID, NOTE, typeof(DATA), hex(DATA), hex(PIC) FROM notes"),
              (Rows{{"1", "short", "null", "", ""},
                    {"2", "NULL", "null", "", ""},
                    {"3", Repeat(kExampleUtf8, 14) + "!!", "blob", Hex(kData3), ""},
                    {"4", kNote4, "blob", Hex(kData4), Hex(kImage4)},
                    {"5", kNote5, "null", "", ""}}));
}

// Tables from case-blind file systems name their .mb file in capitals.
TEST_F(ParadoxMemoTest, FindsTheMbFileInCapitals) {
    std::filesystem::rename(dir.File("notes.mb"), dir.File("notes.MB"));
    SqlConnection db(ParadoxFolder(dir.Path().string(), true));
    EXPECT_EQ(db.Query("SELECT NOTE FROM notes WHERE ID = 5"), (Rows{{kNote5}}));
}

// Values that fit the leader, and columns not asked for, never open the .mb file.
TEST_F(ParadoxMemoTest, OpensTheMbFileOnlyForAValueKeptThere) {
    std::filesystem::remove(dir.File("notes.mb"));
    SqlConnection db(ParadoxFolder(dir.Path().string(), true));
    EXPECT_EQ(db.Query("SELECT ID, NOTE FROM notes LIMIT 2"),
              (Rows{{"1", "short"}, {"2", "NULL"}}));
    EXPECT_EQ(db.Query("SELECT count(ID) FROM notes"), (Rows{{"5"}}));
    EXPECT_EQ(db.Exec("SELECT NOTE FROM notes"), dir.File("notes.db") +
                                                     ": row 3, column NOTE: memo file " +
                                                     dir.File("notes.mb") + " is missing");
}

TEST_F(ParadoxMemoTest, InsertsMemosThatFitTheRecordAndRefusesLongerOnes) {
    const std::string mb = ReadFile(dir.File("notes.mb"));
    {
        SqlConnection db(ParadoxFolder(dir.Path().string()));
        ASSERT_EQ(db.Exec("INSERT INTO notes (ID, NOTE) VALUES (6, 'Привет'), (7, '')"), "");
        const std::string before = ReadFile(dir.File("notes.db"));
        EXPECT_EQ(db.Exec("INSERT INTO notes (ID, NOTE) VALUES (8, 'eleven char')"),
                  dir.File("notes.db") +
                      ": column NOTE: the memo is longer than the 10 bytes the table keeps in "
                      "the record; longer memos would go to the .mb file, which cannot be "
                      "written");
        EXPECT_EQ(ReadFile(dir.File("notes.db")), before);
    }
    EXPECT_EQ(ReadFile(dir.File("notes.mb")), mb);
    SqlConnection db(ParadoxFolder(dir.Path().string(), true));
    EXPECT_EQ(db.Query("SELECT ID, NOTE FROM notes WHERE ID > 5"),
              (Rows{{"6", "Привет"}, {"7", "NULL"}}));
    // pxlib reads the new memo, in the file's code page.
    pxdoc_t* doc = PX_new();
    ASSERT_EQ(PX_open_file(doc, dir.File("notes.db").c_str()), 0);
    std::vector<char> record(kNotesRecordSize);
    ASSERT_NE(PX_get_record(doc, 5, record.data()), nullptr);
    int modifier = 0;
    int size = 0;
    char* text = nullptr;
    ASSERT_EQ(PX_get_data_blob(doc, record.data() + 4, 20, &modifier, &size, &text), 1);
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(size)), "\xCF\xF0\xE8\xE2\xE5\xF2");
    doc->free(doc, text);
    PX_close(doc);
    PX_delete(doc);
}

struct MbDamage {
    const char* Name;
    bool InTable;        // the damage is in notes.db (a pointer) rather than notes.mb
    std::size_t Offset;  // where the damage goes, or the length kept
    std::string Bytes;   // empty: the file is cut at Offset
    int Row;             // the row the error names
    std::string Error;   // after "notes.mb: row <n>, column NOTE: damaged file: "
};

class ParadoxMbDamaged : public ParadoxMemoTest, public testing::WithParamInterface<MbDamage> {};

TEST_P(ParadoxMbDamaged, IsAClearErrorNamingTheMbFile) {
    const MbDamage& damage = GetParam();
    const std::string file = dir.File(damage.InTable ? "notes.db" : "notes.mb");
    std::string bytes = ReadFile(file);
    if (damage.Bytes.empty()) {
        bytes.resize(damage.Offset);
    } else {
        bytes.replace(damage.Offset, damage.Bytes.size(), damage.Bytes);
    }
    WriteFile(file, bytes);
    SqlConnection db(ParadoxFolder(dir.Path().string(), true));
    EXPECT_EQ(db.Exec("SELECT NOTE FROM notes"),
              dir.File("notes.mb") + ": row " + std::to_string(damage.Row) +
                  ", column NOTE: damaged file: " + damage.Error);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Files, ParadoxMbDamaged,
    testing::Values(
        MbDamage{"Empty", false, 0, "", 3, "the file is shorter than its header block"},
        MbDamage{"HeaderCut", false, 100, "", 3, "the file is shorter than its header block"},
        MbDamage{"NoHeaderBlock", false, 0, "\x07", 3,
                 "the file does not start with a .mb header block"},
        MbDamage{"PointerPastTheEnd", false, 4096, "", 3,
                 "the value's pointer (offset 4096) is past the end of the file (4096 bytes)"},
        MbDamage{"PointerIntoTheHeader", true, kNotePointer3, "\x3F\x00\x00\x00"s, 3,
                 "the value's pointer names the header block"},
        MbDamage{"PointerInsideABlock", true, kNotePointer3, "\x3F\x11"s, 3,
                 "the value's pointer (offset 4352) is not at the start of a block"},
        MbDamage{"FreeBlock", false, 4096, "\x04", 3,
                 "the block at offset 4096 is of type 4, not a block of values"},
        MbDamage{"IndexOutsideTheTable", true, kNotePointer3, "\x40", 3,
                 "entry 64 is outside the 64 entries of the block at offset 4096"},
        MbDamage{"EmptyEntry", false, 4096 + 12 + 63 * 5, "\x00\x00"s, 3,
                 "entry 63 of the block at offset 4096 is empty"},
        MbDamage{"BadRemainder", false, 4096 + 12 + 63 * 5 + 4, "\x11", 3,
                 "entry 63 of the block at offset 4096 has an invalid length remainder 17"},
        MbDamage{"EntryLengthDisagrees", false, 4096 + 12 + 63 * 5 + 1, "\x08", 3,
                 "entry 63 of the block at offset 4096 holds 116 bytes, the pointer says 100"},
        MbDamage{"EntryOutsideTheBlock", false, 4096 + 12 + 63 * 5, "\xFF", 3,
                 "entry 63 of the block at offset 4096 lies outside the block's data area"},
        MbDamage{"EntryOverTheTable", false, 4096 + 12 + 63 * 5, "\x02", 3,
                 "entry 63 of the block at offset 4096 lies outside the block's data area"},
        MbDamage{"SubAllocatedBlockCut", false, 4096 + 200, "", 3,
                 "the block at offset 4096 is cut short by the end of the file"},
        MbDamage{"SingleBlockNamedByIndex", true, kNotePointer4, "\x00"s, 4,
                 "the block at offset 8192 holds a single value, but the pointer names its "
                 "entry 0"},
        MbDamage{"SingleLengthSays4GB", false, 8192 + 3, "\xFF\xFF\xFF\xFF", 4,
                 "the block at offset 8192 holds 4294967295 bytes, the pointer says 5000"},
        MbDamage{"PointerLengthSays4GB", true, kNotePointer4 + 4, "\xFF\xFF\xFF\xFF", 4,
                 "the block at offset 8192 holds 5000 bytes, the pointer says 4294967295"},
        MbDamage{"SingleBlockCut", false, 8192 + 4000, "", 4,
                 "the value of 5000 bytes in the block at offset 8192 runs past the end of the "
                 "file"}),
    [](const auto& param) { return std::string(param.param.Name); });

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
                                  "cannot open: the table is password-protected"},
                    ParadoxDamage{"KeyInTheOldPlace", 0x25, "\x01\x02\x03\x04",
                                  "cannot open: the table is password-protected"},
                    ParadoxDamage{"UnknownVersion", 0x39, "\x0E",
                                  "damaged file: unknown Paradox file version 14"},
                    // The field descriptions follow the 0x78-byte header: TOTAL is the fourth.
                    ParadoxDamage{"NumberFieldTooShort", 0x7F, "\x02",
                                  "damaged file: field TOTAL is 2 bytes long, its type takes 8"},
                    // The first data block follows the 2048-byte header.
                    ParadoxDamage{"BlockChainLoops", 0x800, std::string("\x01\x00", 2),
                                  "damaged file: the chain of data blocks is broken"},
                    ParadoxDamage{"BlockChainLeavesTheFile", 0x800, std::string("\x20\x00", 2),
                                  "damaged file: the chain of data blocks is broken"},
                    ParadoxDamage{"BlockClaimsTooManyRecords", 0x804, std::string("\x00\x7F", 2),
                                  "damaged file: data block 1 claims more records than it holds"}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace quorvane::ado::filedb::test
