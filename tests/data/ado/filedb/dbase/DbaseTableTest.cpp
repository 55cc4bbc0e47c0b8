// The dBase format through SQL: field types, code page, deleted records, memo fields, writes
// read back by shapelib itself, and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "DbfBuilder.h"
#include "SqlFixture.h"
#include "data/Errors.h"
#include "data/ado/filedb/dbase/DbaseCodePage.h"
#include "support/TempDir.h"

namespace quorvane::ado::filedb::test {
namespace {

using quorvane::test::ReadFile;
using quorvane::test::TempDir;
using quorvane::test::WriteFile;

// The same four letters as a table in CP1251 stores them, one byte each, and as SQL gives and
// takes them, two bytes each.
const std::string kIvanCp1251 = "\xC8\xE2\xE0\xED";
const std::string kIvanUtf8 = "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD";

class DbaseTest : public testing::Test {
  protected:
    // Written anew for each test, since several change or damage it. The three records are a full
    // one, one marked deleted, and one with just a name, whose empty fields read as NULL.
    void SetUp() override {
        WriteSampleDbf(dir.File("Goods.dbf"),
                       {{kIvanCp1251, "3", "12.50", "0.2500", "20240102", "T"},
                        {"*deleted*", "9", "9", "9", "20000101", "F"},
                        {"b", "", "", "", "", ""}});
    }
    TempDir dir;
};

TEST_F(DbaseTest, ReadsEveryFieldTypeAndSkipsDeletedRecords) {
    SqlConnection db(DbaseFolder(dir.Path().string()));
    // The rowid is the record's number in the file, counted from 1 with deleted records included,
    // so the rows are 1 and 3. The query says goods where the file is Goods.dbf: the case of a
    // table name does not matter.
    EXPECT_EQ(db.Query("SELECT rowid, NAME, QTY, typeof(QTY), PRICE, RATE, DAY, OK FROM goods"),
              (Rows{{"1", kIvanUtf8, "3", "integer", "12.5", "0.25", "2024-01-02", "1"},
                    {"3", "b", "NULL", "null", "NULL", "NULL", "NULL", "NULL"}}));
    // Declared types follow the field's type and decimals: PRICE becomes a decimal with two
    // places, RATE a DOUBLE and the logical field a BOOLEAN.
    EXPECT_EQ(db.Query("SELECT name, type FROM pragma_table_info('Goods')"),
              (Rows{{"NAME", "TEXT"},
                    {"QTY", "INTEGER"},
                    {"PRICE", "DECIMAL(10,2)"},
                    {"RATE", "DOUBLE"},
                    {"DAY", "DATE"},
                    {"OK", "BOOLEAN"}}));
}

TEST_F(DbaseTest, WritesAreReadBackByShapelib) {
    {
        // The block closes the connection before shapelib opens the file, so what is checked is
        // what the file holds after closing.
        SqlConnection db(DbaseFolder(dir.Path().string()));
        ASSERT_EQ(
            db.Exec(
                "INSERT INTO Goods VALUES ('\xD0\xAF', 42, '1234567.89', 1.5, '2023-12-31', 0)"),
            "");
        // Computes from the stored value, so QTY goes from 3 to 4; the name is matched in UTF-8
        // though the file holds CP1251.
        ASSERT_EQ(db.Exec("UPDATE Goods SET QTY = QTY + 1, PRICE = 0.05 WHERE NAME = '" +
                          kIvanUtf8 + "'"),
                  "");
        ASSERT_EQ(db.Exec("DELETE FROM Goods WHERE NAME = 'b'"), "");
        EXPECT_EQ(db.Query("SELECT NAME, QTY, PRICE FROM Goods ORDER BY rowid"),
                  (Rows{{kIvanUtf8, "4", "0.05"}, {"\xD0\xAF", "42", "1234567.89"}}));
    }
    // Shapelib shows the records as stored, with the deleted flag first. The deleted "b" is still
    // there, marked with an asterisk, and the new record follows as the fourth. Numbers are filled
    // to the field's decimals, so 1.5 is stored as 1.5000, while the letter inserted as two UTF-8
    // bytes is the single byte DF.
    EXPECT_EQ(ReadDbfWithShapelib(dir.File("Goods.dbf")),
              (std::vector<std::vector<std::string>>{
                  {" ", kIvanCp1251, "4", "0.05", "0.2500", "20240102", "T"},
                  {"*", "*deleted*", "9", "9", "9", "20000101", "F"},
                  {"*", "b", "NULL", "NULL", "NULL", "NULL", "NULL"},
                  {" ", "\xDF", "42", "1234567.89", "1.5000", "20231231", "F"}}));
    // The end mark has to be the last byte again after a record was appended.
    const std::string bytes = ReadFile(dir.File("Goods.dbf"));
    EXPECT_EQ(bytes.back(), '\x1A');
}

// Inserts committed together are appended by our own writes; the file holds the bytes shapelib
// writes for the same values itself, empty fields and the end mark included.
TEST_F(DbaseTest, AppendedRecordsAreTheBytesShapelibWrites) {
    const std::string ours = dir.File("Goods.dbf");
    const std::string theirs = dir.File("Theirs.dbf");
    // Copied before the inserts, so both files start from the same three records and differ by the
    // appended ones alone.
    WriteFile(theirs, ReadFile(ours));
    {
        SqlConnection db(DbaseFolder(dir.Path().string()));
        // One transaction for both inserts, so that they reach the file together at the commit.
        ASSERT_EQ(db.Exec("BEGIN"), "");
        ASSERT_EQ(db.Exec("INSERT INTO Goods VALUES ('\xD0\xAF', -42, '1234567.89', 1.5, "
                          "'2023-12-31', 1)"),
                  "");
        ASSERT_EQ(db.Exec("INSERT INTO Goods (NAME) VALUES (NULL)"), "");
        ASSERT_EQ(db.Exec("COMMIT"), "");
    }
    // Shapelib counts records from 0 and includes deleted ones: the file holds 0 to 2, and the new
    // records are 3 and 4.
    DBFHandle dbf = DBFOpen(theirs.c_str(), "rb+");
    ASSERT_NE(dbf, nullptr);
    DBFWriteStringAttribute(dbf, 3, 0, "\xDF");
    DBFWriteIntegerAttribute(dbf, 3, 1, -42);
    DBFWriteDoubleAttribute(dbf, 3, 2, 1234567.89);
    DBFWriteDoubleAttribute(dbf, 3, 3, 1.5);
    // Passed through a string because the function takes a pointer to non-const data.
    std::string day = "20231231";
    DBFWriteAttributeDirectly(dbf, 3, 4, day.data());
    DBFWriteLogicalAttribute(dbf, 3, 5, 'T');
    // The second insert gives a null NAME and leaves out the other columns, which matches a null
    // in all six fields.
    for (int field = 0; field < 6; ++field) {
        DBFWriteNULLAttribute(dbf, 4, field);
    }
    // Closing writes out the pending record and the header; comparing earlier could miss them.
    DBFClose(dbf);
    // Whole files are compared, header included, so a wrong record count or a missing end mark
    // would show too.
    EXPECT_EQ(ReadFile(ours), ReadFile(theirs));
}

struct DbaseWriteError {
    const char* Name;
    std::string Sql;
    std::string Error;  // after the file's path
};

// Takes the sample table from DbaseTest and adds the parameter beside it.
class DbaseRefusal : public DbaseTest, public testing::WithParamInterface<DbaseWriteError> {};

TEST_P(DbaseRefusal, LeavesTheFileUnchanged) {
    const std::string before = ReadFile(dir.File("Goods.dbf"));
    {
        // The case's name decides how the connection is opened: "ReadOnly" alone gets a read-only
        // data source, so its DELETE is refused for that reason.
        SqlConnection db(
            DbaseFolder(dir.Path().string(), std::string(GetParam().Name) == "ReadOnly"));
        EXPECT_EQ(db.Exec(GetParam().Sql), dir.File("Goods.dbf") + ": " + GetParam().Error);
    }
    // Read after the block has closed the connection, so that bytes written on closing would count
    // as a change.
    EXPECT_EQ(ReadFile(dir.File("Goods.dbf")), before);
}

// The values lie just past the limits: 11 characters for 10 bytes, 9 digits for a width of 8,
// February 30 in a leap year. The code-page errors name the first character that does not fit: in
// the UPDATE, 'Я' is in CP1251 and passes, so '日' is named.
INSTANTIATE_TEST_SUITE_P(
    Values, DbaseRefusal,
    testing::Values(
        DbaseWriteError{"TextTooLong", "INSERT INTO Goods (NAME) VALUES ('eleven char')",
                        "column NAME: 'eleven char' is longer than the field's 10 bytes"},
        DbaseWriteError{"NumberTooWide", "UPDATE Goods SET QTY = 123456789",
                        "column QTY: '123456789' does not fit the field's width of 8"},
        DbaseWriteError{"BadDate", "INSERT INTO Goods (DAY) VALUES ('2024-02-30')",
                        "column DAY: '2024-02-30' is not a valid date"},
        DbaseWriteError{"InsertOutsideTheCodePage",
                        "INSERT INTO Goods (NAME) VALUES ('Gábor ñ 日本')",
                        "column NAME: the character 'á' (U+00E1) is not in code page CP1251"},
        DbaseWriteError{"UpdateOutsideTheCodePage", "UPDATE Goods SET NAME = 'Я 日本'",
                        "column NAME: the character '日' (U+65E5) is not in code page CP1251"},
        DbaseWriteError{"ReadOnly", "DELETE FROM Goods", "the data source is opened read-only"}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(DbaseMemo, ReadsTheDbtFileAndNamesItWhenMissing) {
    TempDir dir;
    DBFHandle dbf = DBFCreate(dir.File("notes.dbf").c_str());
    DBFAddField(dbf, "ID", FTInteger, 4, 0);
    // A memo field holds no text itself but the number of a block in the .dbt file, written as
    // digits.
    DBFAddNativeFieldType(dbf, "BODY", 'M', 10, 0);
    DBFWriteIntegerAttribute(dbf, 0, 0, 1);
    DBFWriteAttributeDirectly(dbf, 0, 1, const_cast<char*>("1"));
    DBFWriteIntegerAttribute(dbf, 1, 0, 2);
    // An empty block number means that the record has no memo, and BODY reads as NULL.
    DBFWriteStringAttribute(dbf, 1, 1, "");
    DBFClose(dbf);
    // Block 0 is the file's header, 512 bytes long, so the memo text added after it starts at 1 *
    // 512 and is the block 1 that the first record points to. Two 0x1A bytes end the text.
    std::string dbt(512, '\0');
    dbt[0] = 2;
    dbt += "long memo text\x1A\x1A";
    WriteFile(dir.File("notes.dbt"), dbt);
    {
        SqlConnection db(DbaseFolder(dir.Path().string(), true));
        EXPECT_EQ(db.Query("SELECT ID, BODY FROM notes"),
                  (Rows{{"1", "long memo text"}, {"2", "NULL"}}));
    }
    // Removed after the first connection is closed; the new one below must notice that the file is
    // gone.
    std::filesystem::remove(dir.File("notes.dbt"));
    SqlConnection db(DbaseFolder(dir.Path().string(), true));
    // The missing memo file is no error until a memo is wanted: ID still reads, while selecting
    // BODY fails at row 1.
    EXPECT_EQ(db.Query("SELECT ID FROM notes"), (Rows{{"1"}, {"2"}}));
    EXPECT_EQ(db.Exec("SELECT BODY FROM notes"), dir.File("notes.dbf") +
                                                     ": row 1, column BODY: memo file " +
                                                     dir.File("notes.dbt") + " is missing");
}

// An N field wider than 18 digits holds numbers beyond 64 bits: they read and write exactly.
TEST(DbaseWideNumber, ReadsAndWritesValuesBeyondSixtyFourBits) {
    TempDir dir;
    DBFHandle dbf = DBFCreate(dir.File("wide.dbf").c_str());
    DBFAddNativeFieldType(dbf, "BIG", 'N', 20, 0);
    // Written as text, because shapelib's integer function takes an int. This is the lowest 64-bit
    // value and fills the 20 characters with its sign; the next value, twenty nines, is beyond
    // even an unsigned 64-bit number.
    DBFWriteAttributeDirectly(dbf, 0, 0, const_cast<char*>("-9223372036854775808"));
    DBFWriteAttributeDirectly(dbf, 1, 0, const_cast<char*>("99999999999999999999"));
    DBFClose(dbf);
    {
        SqlConnection db(DbaseFolder(dir.Path().string()));
        EXPECT_EQ(db.Query("SELECT BIG FROM wide ORDER BY rowid"),
                  (Rows{{"-9223372036854775808"}, {"99999999999999999999"}}));
        // Quoted, since SQLite would turn a bare literal of this size into a double and lose
        // digits. The field has no decimals, so .4 is rounded away and 19 digits with the sign
        // fill the width of 20.
        ASSERT_EQ(db.Exec("INSERT INTO wide VALUES ('-9999999999999999999.4')"), "");
    }
    EXPECT_EQ(ReadDbfWithShapelib(dir.File("wide.dbf")),
              (std::vector<std::vector<std::string>>{{" ", "-9223372036854775808"},
                                                     {" ", "99999999999999999999"},
                                                     {" ", "-9999999999999999999"}}));
}

struct BlankCase {
    const char* Name;
    std::string Day;  // the bytes of the D field
    std::string Ok;   // of the L field
    Rows Expected;    // DAY, OK
};

class DbaseBlanks : public testing::TestWithParam<BlankCase> {};

// dBase and FoxPro leave an empty date as blanks (or zeroes) and an empty logical as a blank or
// '?': they read as NULL, as dBase and dbfread show them.
TEST_P(DbaseBlanks, ReadAsNull) {
    TempDir dir;
    WriteSampleDbf(dir.File("t.dbf"), {{"x", "1", "1", "1", "20240102", "T"}});
    std::string bytes = ReadFile(dir.File("t.dbf"));
    // A record takes 50 bytes: the deleted flag and 49 bytes of fields.
    const std::size_t record = bytes.size() - 1 - 50;  // the one record before the end mark
    // The 1 steps over the deleted flag and 40 over NAME, QTY, PRICE and RATE; DAY takes 8 bytes,
    // which puts OK at 48. The bytes are patched in place so that they reach the reader exactly as
    // given.
    bytes.replace(record + 1 + 40, 8, GetParam().Day);
    bytes.replace(record + 1 + 48, 1, GetParam().Ok);
    WriteFile(dir.File("t.dbf"), bytes);
    SqlConnection db(DbaseFolder(dir.Path().string(), true));
    EXPECT_EQ(db.Query("SELECT DAY, OK FROM t"), GetParam().Expected);
}

// The last two cases are the counterpart: a lower-case t and an N are real values, and February 29
// of a leap year is a real date, so none of them may turn into NULL.
INSTANTIATE_TEST_SUITE_P(
    Fields, DbaseBlanks,
    testing::Values(BlankCase{"BlankDateAndLogical", "        ", " ", {{"NULL", "NULL"}}},
                    BlankCase{"ZeroDateUnknownLogical", "00000000", "?", {{"NULL", "NULL"}}},
                    BlankCase{"LowerCaseTrue", "20240229", "t", {{"2024-02-29", "1"}}},
                    BlankCase{"YesAndNo", "19991231", "N", {{"1999-12-31", "0"}}}),
    [](const auto& param) { return std::string(param.param.Name); });

// A Visual FoxPro table: ID I, N I that may be null, V V(10) that may be null, and the null
// flags (N's null bit, then V's length bit and null bit). Each row: the ID, N, V's stored bytes
// and the flags byte.
std::string VisualFoxProTable(const std::vector<std::tuple<int, int, std::string, char>>& rows) {
    struct Field {
        const char* Name;
        char Type;
        unsigned char Width;
        unsigned char Flags;
    };
    const Field fields[4] = {
        {"ID", 'I', 4, 0}, {"N", 'I', 4, 0x02}, {"V", 'V', 10, 0x02}, {"_NullFlags", '0', 1, 0x05}};
    // 32 bytes of header, four descriptors of 32, the terminator and 263 zero bytes make 424, or
    // 0x1A8: bytes 8 and 9 get A8 and 01, low byte first. The 263 must match the zeros appended
    // below.
    const int headerLength = 32 + 4 * 32 + 1 + 263;
    std::string bytes(32, '\0');
    bytes[0] = 0x30;
    // Only the lowest byte of the record count is filled in, so a table can have at most 255 rows.
    bytes[4] = static_cast<char>(rows.size());
    bytes[8] = static_cast<char>(headerLength & 0xFF);
    bytes[9] = static_cast<char>(headerLength >> 8);
    bytes[10] = 20;  // the deleted flag and 4 + 4 + 10 + 1
    bytes[29] = 0x03;
    // Starts at 1 because the deleted flag comes first in a record: ID is at 1, N at 5, V at 9 and
    // the null flags at 19, which ends the record at 20.
    int offset = 1;
    for (const Field& field : fields) {
        std::string descriptor(32, '\0');
        // The name goes over the zeros, which then end it.
        descriptor.replace(0, std::strlen(field.Name), field.Name);
        descriptor[11] = field.Type;
        descriptor[12] = static_cast<char>(offset);
        descriptor[16] = static_cast<char>(field.Width);
        descriptor[18] = static_cast<char>(field.Flags);
        bytes += descriptor;
        offset += field.Width;
    }
    bytes += '\r' + std::string(263, '\0');
    // Low byte first, negative numbers in two's complement: -7 becomes F9 FF FF FF.
    const auto int32 = [](int value) {
        std::string out(4, '\0');
        for (int i = 0; i < 4; ++i) {
            out[static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
        }
        return out;
    };
    for (const auto& [id, n, v, flags] : rows) {
        // V has to come as exactly 10 bytes; a shorter or longer value would move the flags byte
        // and the records after it.
        bytes += " " + int32(id) + int32(n) + v + std::string(1, flags);
    }
    return bytes + "\x1A";
}

// The null flags give a field's null and a varchar's length; the flags field is no column.
TEST(DbaseVisualFoxPro, NullFlagsGiveNullsAndVarcharLengths) {
    TempDir dir;
    // In row 1, flags 02 set V's length bit, so its last byte, 3, is the length and "abc" the
    // value. Row 2 has 05, the null bits of N and V. Row 3 has no flag: N is a real 0 and V uses
    // its full 10 bytes. Row 4 has a length of 0, and the empty V shows as NULL.
    WriteFile(dir.File("vfp.dbf"),
              VisualFoxProTable({{1, 5, std::string("abc\0\0\0\0\0\0\x03", 10), '\x02'},
                                 {2, 0, std::string(10, ' '), '\x05'},
                                 {3, 0, "0123456789", '\x00'},
                                 {4, -7, std::string("\0\0\0\0\0\0\0\0\0\0", 10), '\x02'}}));
    SqlConnection db(DbaseFolder(dir.Path().string(), true));
    EXPECT_EQ(db.Query("SELECT * FROM vfp"), (Rows{{"1", "5", "abc"},
                                                   {"2", "NULL", "NULL"},
                                                   {"3", "0", "0123456789"},
                                                   {"4", "-7", "NULL"}}));
}

struct CodePageCase {
    const char* Table;                      // as DBFGetCodePage gives it
    std::optional<std::string> Connection;  // the code page CharacterSet names
    const char* Expected;                   // or the error
};

class DbaseCodePages : public testing::TestWithParam<CodePageCase> {};

TEST_P(DbaseCodePages, MapToIconvNames) {
    // A case expects either a name or an error, both held in Expected: a returned name is compared
    // here, a thrown message in the handler.
    try {
        EXPECT_EQ(DbaseCodePage(GetParam().Table, GetParam().Connection), GetParam().Expected);
    } catch (const EOleException& error) {
        EXPECT_EQ(error.Message(), GetParam().Expected);
    }
}

// Shared with the test that reaches the same error through a connection; 0x69 is the 105 of
// LDID/105.
const char* const kMazovia =
    "the code-page mark 0x69 (Mazovia, code page 620) is not one this program can read; name the "
    "table's code page in a .cpg file or with CharacterSet in Extended Properties";

// The cases fix who wins. CharacterSet overrides LDID/87 and serves where the table has no mark or
// an unreadable one, but LDID/101 stays CP866 and a table marked UTF-8 stays UTF-8. With neither a
// mark nor a CharacterSet the result is CP1251.
INSTANTIATE_TEST_SUITE_P(
    Names, DbaseCodePages,
    testing::Values(
        CodePageCase{"LDID/201", std::nullopt, "CP1251"},
        CodePageCase{"LDID/87", std::nullopt, "CP1251"},
        CodePageCase{"LDID/87", "CP1252", "CP1252"}, CodePageCase{"LDID/38", std::nullopt, "CP866"},
        CodePageCase{"LDID/101", "CP1252", "CP866"}, CodePageCase{"LDID/3", std::nullopt, "CP1252"},
        CodePageCase{"LDID/100", std::nullopt, "CP852"},
        CodePageCase{"LDID/105", std::nullopt, kMazovia},
        CodePageCase{"LDID/105", "CP852", "CP852"},
        CodePageCase{"LDID/254", std::nullopt,
                     "the code-page mark 0xFE is not one this program can read; name "
                     "the table's code page in a .cpg file or with CharacterSet in "
                     "Extended Properties"},
        CodePageCase{"UTF-8", "CP866", "UTF-8"}, CodePageCase{"1251", std::nullopt, "CP1251"},
        CodePageCase{"ANSI 1250", std::nullopt, "CP1250"}, CodePageCase{"", std::nullopt, "CP1251"},
        CodePageCase{"", "CP850", "CP850"}));

// A table's code-page mark through the connection: a mark no converter reads is named in an
// error naming the table, and read in the code page CharacterSet gives.
TEST(DbaseCodePageMark, IsNamedUnlessTheConnectionGivesTheCodePage) {
    TempDir dir;
    WriteSampleDbf(dir.File("t.dbf"), {{"\x86\x8D", "1", "1", "1", "20240102", "T"}});
    std::string bytes = ReadFile(dir.File("t.dbf"));
    // Byte 29 of the header is the code-page mark.
    bytes[29] = '\x69';
    WriteFile(dir.File("t.dbf"), bytes);
    {
        SqlConnection db(DbaseFolder(dir.Path().string(), true));
        // Connecting succeeds with such a table in the folder; the error comes from the statement
        // that uses it.
        EXPECT_EQ(db.Exec("SELECT * FROM t"), dir.File("t.dbf") + ": cannot open: " + kMazovia);
    }
    FileDatabaseOptions options = DbaseFolder(dir.Path().string(), true);
    // Added after the format and a semicolon; the bare number 852 is enough to name CP852, in
    // which the bytes 86 8D are the two letters expected below.
    options.ExtendedProperties += ";CharacterSet=852";
    SqlConnection db(options);
    EXPECT_EQ(db.Query("SELECT NAME FROM t"), (Rows{{"\xC4\x87\xC5\xB9"}}));  // "ćŹ"
}

// A table's text reads in the code page its mark names; a byte that code page leaves undefined
// is an error naming the table, row and column.
TEST(DbaseCodePageMark, ReadsDefinedBytesAndRefusesUndefinedOnes) {
    // The marks C9, 03 and 26 stand for CP1251, CP1252 and CP866. Byte 98 occurs under two of
    // them: a letter in CP866, undefined in CP1251. The failing names start with a defined byte,
    // so the error has to point to the second one.
    const struct {
        char Mark;
        std::string Name;    // the bytes of NAME in the second row
        std::string Result;  // NAME read, or the error after the table's path
    } cases[] = {
        {'\xC9', "\xC8\xE2\xE0\xED", kIvanUtf8},
        {'\x03', "\xE9\xFC", "\xC3\xA9\xC3\xBC"},
        {'\x26', "\x8F\x98", "\xD0\x9F\xD0\xA8"},
        {'\xC9', "\xC8\x98",
         "row 2, column NAME: the byte 0x98 is no character of code page CP1251"},
        {'\x03', "\xE9\x81",
         "row 2, column NAME: the byte 0x81 is no character of code page CP1252"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Result);
        TempDir dir;
        // The first row is plain ASCII and reads under each mark, so the error must count on to
        // row 2.
        WriteSampleDbf(dir.File("t.dbf"), {{"a", "1", "1", "1", "20240102", "T"},
                                           {c.Name, "2", "1", "1", "20240102", "T"}});
        std::string bytes = ReadFile(dir.File("t.dbf"));
        bytes[29] = c.Mark;
        WriteFile(dir.File("t.dbf"), bytes);
        SqlConnection db(DbaseFolder(dir.Path().string(), true));
        // A result that starts with "row" is an error text; the others are names to be read.
        if (c.Result.starts_with("row")) {
            EXPECT_EQ(db.Exec("SELECT NAME FROM t"), dir.File("t.dbf") + ": " + c.Result);
        } else {
            EXPECT_EQ(db.Query("SELECT NAME FROM t WHERE QTY = 2"), (Rows{{c.Result}}));
        }
    }
}

TEST(DbaseCpgFile, NamesTheCodePageOfTheTable) {
    TempDir dir;
    // Given a code page by name, shapelib writes it to u.cpg beside the table; the ASSERT below
    // makes sure of that before the test relies on it.
    DBFHandle dbf = DBFCreateEx(dir.File("u.dbf").c_str(), "UTF-8");
    DBFAddField(dbf, "NAME", FTString, 12, 0);
    DBFWriteStringAttribute(dbf, 0, 0, kIvanUtf8.c_str());
    DBFClose(dbf);
    ASSERT_EQ(ReadFile(dir.File("u.cpg")), "UTF-8");
    {
        SqlConnection db(DbaseFolder(dir.Path().string()));
        EXPECT_EQ(db.Query("SELECT NAME FROM u"), (Rows{{kIvanUtf8}}));
        ASSERT_EQ(db.Exec("INSERT INTO u VALUES ('\xD0\xAF')"), "");
    }
    // The second record's NAME, as column 0 is the deleted flag. It keeps its two UTF-8 bytes,
    // where CP1251 would have stored the single byte DF.
    EXPECT_EQ(ReadDbfWithShapelib(dir.File("u.dbf"))[1][1], "\xD0\xAF");
}

TEST(DbaseCpgFile, AnUnknownCodePageIsAClearError) {
    TempDir dir;
    // No records are needed, since the code page is already refused when the table is opened.
    WriteSampleDbf(dir.File("t.dbf"), {});
    WriteFile(dir.File("t.cpg"), "KLINGON");
    SqlConnection db(DbaseFolder(dir.Path().string(), true));
    // The message shows the name in lower case, not as the .cpg file spells it.
    EXPECT_EQ(db.Exec("SELECT * FROM t"),
              dir.File("t.dbf") + ": cannot open: unknown code page 'klingon'");
}

struct CorruptCase {
    const char* Name;
    std::size_t Offset;  // where the damage goes (the bytes are replaced), or the length kept
    std::string Bytes;   // empty: the file is cut at Offset
    std::string Error;
};

class DbaseCorrupt : public DbaseTest, public testing::WithParamInterface<CorruptCase> {};

TEST_P(DbaseCorrupt, FailsWithAClearError) {
    std::string bytes = ReadFile(dir.File("Goods.dbf"));
    if (GetParam().Bytes.empty()) {
        bytes.resize(GetParam().Offset);
    } else {
        bytes.replace(GetParam().Offset, GetParam().Bytes.size(), GetParam().Bytes);
    }
    WriteFile(dir.File("Goods.dbf"), bytes);
    // A sound table beside the damaged one: the connection must still open and read it, and the
    // damage must show only when Goods itself is used.
    WriteSampleDbf(dir.File("fine.dbf"), {{"x", "1", "1", "1", "20240101", "T"}});
    SqlConnection db(DbaseFolder(dir.Path().string(), true));
    EXPECT_EQ(db.Query("SELECT NAME FROM fine"), (Rows{{"x"}}));
    EXPECT_EQ(db.Exec("SELECT * FROM Goods"),
              dir.File("Goods.dbf") + ": damaged file: " + GetParam().Error);
}

// The offsets follow the header's layout. FF 7F at 8 makes the header length 32767, far more than
// the file; 5 at 10 replaces the record length of 50; 32 + 11 is the type byte of the first
// descriptor, NAME; 32 + 6 * 32 = 224 is the terminator after the six descriptors. A cut at 20
// leaves less than the 32 bytes a header takes.
INSTANTIATE_TEST_SUITE_P(
    Damage, DbaseCorrupt,
    testing::Values(CorruptCase{"Truncated", 20, "", "the file is shorter than a dBase header"},
                    CorruptCase{"HeaderLongerThanFile", 8, "\xFF\x7F",
                                "the header length or record length is invalid"},
                    CorruptCase{"RecordLengthWrong", 10, "\x05",
                                "the record length 5 does not match the fields (50)"},
                    CorruptCase{"UnknownFieldType", 32 + 11, "X",
                                "field NAME has the unsupported type 'X'"},
                    CorruptCase{"NoTerminator", 32 + 6 * 32, "\x01",
                                "the field descriptors are not terminated"}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace quorvane::ado::filedb::test
