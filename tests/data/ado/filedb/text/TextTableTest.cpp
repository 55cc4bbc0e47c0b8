// The Text format through SQL: dialects, encodings, schema.ini, type inference, inserts read
// back by the module and by Python's csv module, refusals and bad input.
#include <gtest/gtest.h>

#include "SqlFixture.h"
#include "data/Errors.h"
#include "platform/Utf8.h"
#include "support/TempDir.h"

namespace quorvane::ado::filedb::test {
namespace {

using quorvane::test::ReadFile;
using quorvane::test::TempDir;
using quorvane::test::WriteFile;

// One file, an optional schema.ini and one query. Many queries ask for typeof beside the value,
// because the text of a result alone does not show whether a number or a string was stored.
struct ReadCase {
    const char* Name;
    std::string SchemaIni;  // empty: none
    std::string File;       // the bytes of data.csv
    std::string Sql;
    Rows Expected;
};

class TextRead : public testing::TestWithParam<ReadCase> {};

TEST_P(TextRead, ReturnsRows) {
    TempDir dir;
    WriteFile(dir.File("data.csv"), GetParam().File);
    // An empty text means no schema.ini at all, so those cases run on guessed settings.
    if (!GetParam().SchemaIni.empty()) {
        WriteFile(dir.File("schema.ini"), GetParam().SchemaIni);
    }
    SqlConnection db(TextFolder(dir.Path().string()));
    EXPECT_EQ(db.Query(GetParam().Sql), GetParam().Expected);
}

// When types are guessed, a value becomes a number only if its text survives. So 02134 stays text
// for its leading zero, -12.50 for its last zero, and 12345678901234567 in a column of fractions
// because a double holds whole numbers exactly only up to 9007199254740992. In a column of
// integers that same number is exact and stays one. With MaxScanRows=1 the first row sets the
// type, and later values that do not fit are kept as text. A type declared in schema.ini wins over
// this, so 0042 is read as 42.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextRead,
    testing::Values(
        ReadCase{"InferredTypes",
                 "",
                 "id,price,day,at,name\r\n1,2.5,2024-01-02,2024-01-02 10:11:12,Ann\r\n"
                 "2,3,2024-02-29,2024-03-01T00:00:01,\r\n",
                 "SELECT typeof(id), typeof(price), day, at, typeof(name), name FROM [data.csv]",
                 {{"integer", "real", "2024-01-02", "2024-01-02 10:11:12", "text", "Ann"},
                  {"integer", "real", "2024-02-29", "2024-03-01 00:00:01", "null", "NULL"}}},
        ReadCase{"DeclaredTypes",
                 "",
                 "id,price,day,at,name\n1,2.5,2024-01-02,2024-01-02 10:11,x\n",
                 "SELECT name, type FROM pragma_table_info('data.csv')",
                 {{"id", "INTEGER"},
                  {"price", "DOUBLE"},
                  {"day", "DATE"},
                  {"at", "TIMESTAMP"},
                  {"name", "TEXT"}}},
        ReadCase{"ValueBeyondScannedRowsKeptAsText",
                 "[data.csv]\nMaxScanRows=1\n",
                 "n\n1\nN/A\n",
                 "SELECT typeof(n), n FROM [data.csv]",
                 {{"integer", "1"}, {"text", "N/A"}}},
        ReadCase{"NumbersThatWouldChangeKeepTheirText",
                 "",
                 "acct,zip,amount,big,phone\n40817810099910004312,02134,99999999999999.9999,"
                 "9223372036854775807,+79161234567\n40817810099910004313,12345,1.5,"
                 "92233720368547758070,+74951234567\n",
                 "SELECT typeof(acct), acct, typeof(zip), zip, typeof(amount), amount, "
                 "typeof(big), big, typeof(phone) FROM [data.csv]",
                 {{"text", "40817810099910004312", "text", "02134", "text", "99999999999999.9999",
                   "text", "9223372036854775807", "text"},
                  {"text", "40817810099910004313", "integer", "12345", "real", "1.5", "text",
                   "92233720368547758070", "text"}}},
        ReadCase{
            "ExactNumbersStayNumbers",
            "",
            "i,d,w\n-9223372036854775808,-12.5,12345678901234567\n0,0.000123456789012345,"
            "0\n",
            "SELECT typeof(i), i, typeof(d), d, typeof(w), w FROM [data.csv]",
            {{"integer", "-9223372036854775808", "real", "-12.5", "integer", "12345678901234567"},
             {"integer", "0", "real", "0.000123456789012345", "integer", "0"}}},
        ReadCase{"TrailingZerosOfAFractionStayText",
                 "",
                 "d\n-12.50\n1.0\n",
                 "SELECT typeof(d), d FROM [data.csv]",
                 {{"text", "-12.50"}, {"text", "1.0"}}},
        ReadCase{"AnIntegerADoubleWouldRoundKeepsItsTextInAColumnOfFractions",
                 "",
                 "n\n12345678901234567\n0.5\n",
                 "SELECT typeof(n), n FROM [data.csv]",
                 {{"text", "12345678901234567"}, {"real", "0.5"}}},
        ReadCase{
            "NumberBeyondScannedRowsThatWouldChangeKeptAsText",
            "[data.csv]\nMaxScanRows=1\n",
            "n,c\n1.25,7\n12345678901234567.5,007\n",
            "SELECT typeof(n), n, typeof(c), c FROM [data.csv]",
            {{"real", "1.25", "integer", "7"}, {"text", "12345678901234567.5", "text", "007"}}},
        ReadCase{"DeclaredTypesStillWin",
                 "[data.csv]\nCol1=n Integer\nCol2=d Double\n",
                 "n,d\n0042,1e3\n",
                 "SELECT typeof(n), n, typeof(d), d FROM [data.csv]",
                 {{"integer", "42", "real", "1000.0"}}},
        ReadCase{"SecondNameWithHash", "", "a\n1\n", "SELECT a FROM [data#csv]", {{"1"}}},
        ReadCase{"Utf8WithBom",
                 "",
                 "\xEF\xBB\xBFname\n\xD0\x9F\xD1\x80\xD0\xB8\n",
                 "SELECT name FROM [data.csv]",
                 {{"\xD0\x9F\xD1\x80\xD0\xB8"}}},
        ReadCase{"Cp1251Detected",
                 "",
                 "name\n\xCF\xF0\xE8\n",
                 "SELECT name FROM [data.csv]",
                 {{"\xD0\x9F\xD1\x80\xD0\xB8"}}},
        ReadCase{"OemFromSchemaIni",
                 "[data.csv]\nCharacterSet=OEM\n",
                 "name\n\x8F\xE0\xA8\n",
                 "SELECT name FROM [data.csv]",
                 {{"\xD0\x9F\xD1\x80\xD0\xB8"}}},
        ReadCase{"SchemaIniDialect",
                 "[DATA.CSV]\nColNameHeader=False\nFormat=Delimited(;)\nDecimalSymbol=,\n"
                 "DateTimeFormat=dd.mm.yyyy\nCol1=Id Integer\nCol2=Amount Currency\nCol3=Day Date\n"
                 "Col4=Paid Bit\n",
                 "1;12,5;03.04.2024;1\n2;;31.12.1999;0\n",
                 "SELECT Id, Amount, Day, Paid FROM [data.csv]",
                 {{"1", "12.5", "2024-04-03", "1"}, {"2", "NULL", "1999-12-31", "0"}}},
        ReadCase{"TabDelimitedWithoutHeaderGetsNumberedNames",
                 "[data.csv]\nFormat=TabDelimited\nColNameHeader=False\n",
                 "a\tb\nc\td\n",
                 "SELECT F1, F2 FROM [data.csv]",
                 {{"a", "b"}, {"c", "d"}}},
        ReadCase{"QuotedFieldsAndBlankLines",
                 "",
                 "a,b\r\n\"x,1\",\"line\r\nbreak\"\r\n\r\n",
                 "SELECT a, b FROM [data.csv]",
                 {{"x,1", "line\r\nbreak"}}}),
    [](const auto& param) { return std::string(param.param.Name); });

// Extensions are matched without regard to case, so notes.TXT is a table and keeps its spelling,
// while ignored.dat is left out.
TEST(TextTables, EveryTextFileIsATableUnderBothNames) {
    TempDir dir;
    WriteFile(dir.File("orders.csv"), "a\n");
    WriteFile(dir.File("notes.TXT"), "a\n");
    WriteFile(dir.File("list.tab"), "a\n");
    WriteFile(dir.File("ignored.dat"), "a\n");
    SqlConnection db(TextFolder(dir.Path().string()));
    // The names with # come first because # sorts before the dot in ASCII.
    EXPECT_EQ(db.Query("SELECT name FROM sqlite_schema ORDER BY name"), (Rows{{"list#tab"},
                                                                              {"list.tab"},
                                                                              {"notes#TXT"},
                                                                              {"notes.TXT"},
                                                                              {"orders#csv"},
                                                                              {"orders.csv"}}));
}

TEST(TextTables, AFileOfAnotherExtensionIsRefusedNamingTheExtensionsRead) {
    TempDir dir;
    WriteFile(dir.File("dummy.tsv"), "id\tname\n1\tx\n");
    WriteFile(dir.File("json_each"), "a\n");  // no extension: never taken for SQLite's own names
    SqlConnection db(TextFolder(dir.Path().string()));
    // The folder holds a file named json_each, yet the name still means SQLite's own function,
    // which turns the array into one row with 7.
    EXPECT_EQ(db.Query("SELECT value FROM json_each('[7]')"), (Rows{{"7"}}));
    const std::string refusal =
        dir.File("dummy.tsv") + ": the Text format reads only files named *.csv, *.txt and *.tab";
    // A star, named columns and an insert under the # name must all give the same reason. The
    // message shows the real file name, even where the statement used dummy#tsv.
    for (const char* sql : {"SELECT * FROM [dummy.tsv]", "SELECT id, name FROM [dummy.tsv]",
                            "INSERT INTO [dummy#tsv] (id) VALUES (2)"}) {
        EXPECT_EQ(db.Exec(sql), refusal) << sql;
    }
    // A file that does not exist gets SQLite's usual message instead of the one about extensions.
    EXPECT_EQ(db.Exec("SELECT * FROM [missing.csv]"), "no such table: missing.csv");
}

// The name holds both kinds of quotes, a semicolon and a comment sign. Wherever the name is placed
// in SQL it has to be quoted, or part of it would run as a statement. In the query the inner
// double quotes are doubled, as SQL asks.
TEST(TextTables, FileNamesWithQuotesAreNamesNotSql) {
    TempDir dir;
    WriteFile(dir.File("it's \"x\"); DROP TABLE y; --.csv"), "a\n1\n");
    SqlConnection db(TextFolder(dir.Path().string()));
    EXPECT_EQ(db.Query("SELECT a FROM \"it's \"\"x\"\"); DROP TABLE y; --.csv\""), (Rows{{"1"}}));
}

// a.txt has no section, so the connection's HDR=No and semicolon apply and its columns are named
// F1 and F2. b.txt has a section, and its ColNameHeader=True wins over HDR=No, which makes h a
// column name.
TEST(TextTables, ExtendedPropertiesSetTheDefaultsOfFilesWithoutSchemaIni) {
    TempDir dir;
    WriteFile(dir.File("a.txt"), "1;x\n2;y\n");
    WriteFile(dir.File("b.txt"), "h\n1\n");
    WriteFile(dir.File("schema.ini"), "[b.txt]\nColNameHeader=True\n");
    FileDatabaseOptions options = TextFolder(dir.Path().string());
    options.ExtendedProperties = "Text;HDR=No;FMT=Delimited(;)";
    SqlConnection db(options);
    EXPECT_EQ(db.Query("SELECT F1, F2 FROM [a.txt]"), (Rows{{"1", "x"}, {"2", "y"}}));
    EXPECT_EQ(db.Query("SELECT h FROM [b.txt]"), (Rows{{"1"}}));
}

TEST(TextInsert, RoundTripsThroughTheModuleAndPythonCsv) {
    TempDir dir;
    WriteFile(dir.File("out.csv"), "id;name;amount\r\n");
    WriteFile(dir.File("schema.ini"),
              "[out.csv]\nFormat=Delimited(;)\nCharacterSet=ANSI\nCol1=id Integer\nCol2=name "
              "Text\nCol3=amount Double\n");
    // Holds what makes a CSV field hard: the delimiter, quotes, a line break and a letter outside
    // ASCII. It has no single quote, so it can be put into the SQL text as it is.
    const std::string tricky = "semi;colon \"quoted\"\nnew line \xD0\x96";
    {
        // The block closes the connection before the bytes are read. The query inside it checks
        // that the same connection reads the row back unchanged.
        SqlConnection db(TextFolder(dir.Path().string()));
        ASSERT_EQ(db.Exec("INSERT INTO [out.csv] VALUES (1, '" + tricky +
                          "', 2.25), (2, NULL, NULL), (3, ' pad ', 1e3)"),
                  "");
        EXPECT_EQ(db.Query("SELECT id, name, amount FROM [out.csv] WHERE id = 1"),
                  (Rows{{"1", tricky, "2.25"}}));
    }
    // NULL becomes an empty field, and a value with spaces at its ends is quoted. The line break
    // inside the first row stays a bare LF while the records end with CR LF like the header. The
    // letter takes two bytes in UTF-8 but is written as the one byte C6, as CharacterSet=ANSI
    // means CP1251 here.
    EXPECT_EQ(ReadFile(dir.File("out.csv")),
              "id;name;amount\r\n1;\"semi;colon \"\"quoted\"\"\nnew line "
              "\xC6\";2.25\r\n2;;\r\n3;\" pad \";1000\r\n");
    // The empty newline argument stops Python from changing line ends before its csv module sees
    // them; without it the break inside the quotes could not be compared exactly.
    const std::string python =
        "import csv,sys\n"
        "rows = list(csv.reader(open(sys.argv[1], encoding=\"cp1251\", newline=\"\"), "
        "delimiter=\";\"))\n"
        "print(repr(rows))";
    // Python sees both NULLs as empty strings, because an empty CSV field carries no sign of
    // having been NULL.
    EXPECT_EQ(RunPython(python, dir.File("out.csv")),
              "[['id', 'name', 'amount'], ['1', 'semi;colon \"quoted\"\\nnew line Ж', '2.25'], "
              "['2', '', ''], ['3', ' pad ', '1000']]\n");
}

// Doubles are written in plain notation where people write them so, and read back as the
// same numbers by a reader that guesses the column's type.
TEST(TextInsert, WritesDoublesInPlainNotationThatReadBackAsNumbers) {
    TempDir dir;
    // The 0.5 makes the guessed column one of fractions, so the inserted values are handled as
    // doubles.
    WriteFile(dir.File("n.csv"), "d\n0.5\n");
    {
        SqlConnection db(TextFolder(dir.Path().string()));
        ASSERT_EQ(db.Exec("INSERT INTO [n.csv] VALUES (2e6), (1.5e9), (5e-4), (250000.5), (1e300)"),
                  "");
    }
    // 2e6 is written as 2000000 and 5e-4 as 0.0005. Written out in full, 1e300 would take 301
    // digits, so it keeps its exponent.
    EXPECT_EQ(ReadFile(dir.File("n.csv")),
              "d\n0.5\n2000000\n1500000000\n0.0005\n250000.5\n1e+300\n");
    // A new connection has to guess the types from the bytes just written, which is what another
    // reader of the file would meet.
    SqlConnection db(TextFolder(dir.Path().string()));
    // The condition leaves out the 0.5 that was there before. Whole doubles show .0 because SQLite
    // prints reals that way, and 1e+300 comes back as text since the guess does not take it for a
    // number.
    EXPECT_EQ(db.Query("SELECT typeof(d), d FROM [n.csv] WHERE rowid > 1"),
              (Rows{{"real", "2000000.0"},
                    {"real", "1500000000.0"},
                    {"real", "0.0005"},
                    {"real", "250000.5"},
                    {"text", "1e+300"}}));
}

TEST(TextInsert, WritesTheHeaderIntoAnEmptyFileDescribedBySchemaIni) {
    TempDir dir;
    // A file of zero bytes has no header to read, so the column names can come only from
    // schema.ini.
    WriteFile(dir.File("new.csv"), "");
    WriteFile(dir.File("schema.ini"),
              "[new.csv]\nColNameHeader=True\nCol1=code Integer\nCol2=title Char Width 20\n");
    SqlConnection db(TextFolder(dir.Path().string()));
    // The text 7 is accepted because the column is declared Integer, and the text is turned into a
    // number on the way in.
    ASSERT_EQ(db.Exec("INSERT INTO [new.csv] (code, title) VALUES ('7', 'x')"), "");
    // The header is written before the first row. The empty file has no line end to follow, so CR
    // LF is used.
    EXPECT_EQ(ReadFile(dir.File("new.csv")), "code,title\r\n7,x\r\n");
    // Adding 1 gives 8, so code is read back as a number.
    EXPECT_EQ(db.Query("SELECT code + 1, title FROM [new.csv]"), (Rows{{"8", "x"}}));
}

// The file's own form decides: its lines end with LF, so the new one does too, and its bytes are
// valid UTF-8, so the new letter is written as UTF-8.
TEST(TextInsert, KeepsTheFileLineEndAndUtf8) {
    TempDir dir;
    WriteFile(dir.File("u.csv"), "name,n\n\xD0\x96,1\n");
    SqlConnection db(TextFolder(dir.Path().string()));
    ASSERT_EQ(db.Exec("INSERT INTO [u.csv] VALUES ('\xD0\xAF', 2)"), "");
    EXPECT_EQ(ReadFile(dir.File("u.csv")), "name,n\n\xD0\x96,1\n\xD0\xAF,2\n");
}

// UTF-16 text of ASCII and Cyrillic, little- or big-endian, as Windows programs write it.
std::string Utf16(const std::string& utf8, bool bigEndian = false) {
    // A character beyond U+FFFF becomes two units here, and the loop treats the two like any
    // others. No byte order mark is added; callers that need one put it in front.
    const std::u16string units = platform::Utf8ToUtf16(utf8);
    std::string bytes;
    for (const char16_t unit : units) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        // The braces build a string of exactly two bytes, even when one is NUL, as the high byte
        // of an ASCII letter is. The letter U+0416 gives 16 04 in little-endian order and 04 16 in
        // big-endian.
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// One file as it is found, one insert into it, and both views of the result: the rows through SQL
// and the exact bytes on disk.
struct FileCase {
    const char* Name;
    std::string SchemaIni;           // empty: none
    std::string ExtendedProperties;  // empty: "Text"
    std::string File;                // the bytes of t.csv before the insert
    std::string Insert;
    Rows Expected;             // SELECT * after the insert
    std::string ExpectedFile;  // the bytes of t.csv after it
};

class TextFileAsUsersHaveIt : public testing::TestWithParam<FileCase> {};

// An insert must not change the form of a file. Encoding, byte order, line end and the bytes
// already there have to stay, and the new row has to follow them.
TEST_P(TextFileAsUsersHaveIt, IsReadAndAppendedToInItsOwnForm) {
    TempDir dir;
    WriteFile(dir.File("t.csv"), GetParam().File);
    if (!GetParam().SchemaIni.empty()) {
        WriteFile(dir.File("schema.ini"), GetParam().SchemaIni);
    }
    FileDatabaseOptions options = TextFolder(dir.Path().string());
    // When the case gives nothing, the value set by TextFolder stays in place.
    if (!GetParam().ExtendedProperties.empty()) {
        options.ExtendedProperties = GetParam().ExtendedProperties;
    }
    {
        SqlConnection db(options);
        ASSERT_EQ(db.Exec(GetParam().Insert), "");
        // Read over the connection that wrote the row; the bytes are compared after the block has
        // closed it.
        EXPECT_EQ(db.Query("SELECT * FROM [t.csv]"), GetParam().Expected);
    }
    EXPECT_EQ(ReadFile(dir.File("t.csv")), GetParam().ExpectedFile);
}

// The mark is U+FEFF, so FF FE means that the low byte comes first, and FE FF below that the high
// byte does.
const std::string kLittleEndianMark = "\xFF\xFE";
const std::string kBigEndianMark = "\xFE\xFF";

// An empty file declared Unicode gets a mark and a header before its row, while code page 1200 on
// a file without a mark adds none. The big-endian file lacks a final line end, so one is written
// first, in the same byte order. The same two letters take one byte each in 1252 and 28591 but two
// in 65001. The last case selects from the file it inserts into: the new row must not be read
// again, and a field of 10 MiB must survive.
INSTANTIATE_TEST_SUITE_P(
    Files, TextFileAsUsersHaveIt,
    testing::Values(FileCase{"UnicodeFromSchemaIniIntoAnEmptyFile",
                             "[t.csv]\nCharacterSet=Unicode\nCol1=name Text\nCol2=n Integer\n",
                             "",
                             "",
                             "INSERT INTO [t.csv] VALUES ('\xD0\x96\xD1\x83\xD0\xBA', 1)",
                             {{"\xD0\x96\xD1\x83\xD0\xBA", "1"}},
                             kLittleEndianMark + Utf16("name,n\r\n\xD0\x96\xD1\x83\xD0\xBA,1\r\n")},
                    FileCase{"Utf16LittleEndianByItsMark",
                             "",
                             "",
                             kLittleEndianMark + Utf16("name,n\r\n\xD0\x90,1\r\n"),
                             "INSERT INTO [t.csv] VALUES ('\xD0\xAF', 2)",
                             {{"\xD0\x90", "1"}, {"\xD0\xAF", "2"}},
                             kLittleEndianMark + Utf16("name,n\r\n\xD0\x90,1\r\n\xD0\xAF,2\r\n")},
                    FileCase{"Utf16BigEndianByItsMarkWithoutAFinalLineEnd",
                             "",
                             "",
                             kBigEndianMark + Utf16("name,n\n\xD0\x90,1", true),
                             "INSERT INTO [t.csv] VALUES ('b', 2)",
                             {{"\xD0\x90", "1"}, {"b", "2"}},
                             kBigEndianMark + Utf16("name,n\n\xD0\x90,1\nb,2\n", true)},
                    FileCase{"CodePage1200InExtendedProperties",
                             "",
                             "Text;CharacterSet=1200",
                             Utf16("name\r\nx\r\n"),
                             "INSERT INTO [t.csv] VALUES ('y')",
                             {{"x"}, {"y"}},
                             Utf16("name\r\nx\r\ny\r\n")},
                    FileCase{"CodePage1252",
                             "[t.csv]\nCharacterSet=1252\n",
                             "",
                             "name\n\xE9\n",
                             "INSERT INTO [t.csv] VALUES ('\xC3\xBC')",
                             {{"\xC3\xA9"}, {"\xC3\xBC"}},
                             "name\n\xE9\n\xFC\n"},
                    FileCase{"CodePage28591",
                             "[t.csv]\nCharacterSet=28591\n",
                             "",
                             "name\n\xE9\n",
                             "INSERT INTO [t.csv] VALUES ('\xC3\xBC')",
                             {{"\xC3\xA9"}, {"\xC3\xBC"}},
                             "name\n\xE9\n\xFC\n"},
                    FileCase{"CodePage65001",
                             "[t.csv]\nCharacterSet=65001\n",
                             "",
                             "name\n\xC3\xA9\n",
                             "INSERT INTO [t.csv] VALUES ('\xC3\xBC')",
                             {{"\xC3\xA9"}, {"\xC3\xBC"}},
                             "name\n\xC3\xA9\n\xC3\xBC\n"},
                    FileCase{"HeaderWithALineBreakInQuotes",
                             "",
                             "",
                             "\"first\nname\",n\r\nAnn,1\r\n",
                             "INSERT INTO [t.csv] VALUES ('Bob', 2)",
                             {{"Ann", "1"}, {"Bob", "2"}},
                             "\"first\nname\",n\r\nAnn,1\r\nBob,2\r\n"},
                    FileCase{"FieldOfTenMegabytes",
                             "",
                             "",
                             "id,body\n1," + std::string(10 * 1024 * 1024, 'x') + "\n",
                             "INSERT INTO [t.csv] (id, body) SELECT id + 1, 'short' FROM [t.csv]",
                             {{"1", std::string(10 * 1024 * 1024, 'x')}, {"2", "short"}},
                             "id,body\n1," + std::string(10 * 1024 * 1024, 'x') + "\n2,short\n"}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(TextInsert, WritesUnicodeThatPythonReadsBack) {
    TempDir dir;
    WriteFile(dir.File("schema.ini"), "[u.csv]\nCharacterSet=Unicode\nCol1=name Text\n");
    WriteFile(dir.File("u.csv"), "");
    {
        SqlConnection db(TextFolder(dir.Path().string()));
        // The last character is U+1F600, which UTF-16 stores as a pair of units. The comma makes
        // the field need quotes, so both are checked together.
        ASSERT_EQ(db.Exec("INSERT INTO [u.csv] VALUES ('\xD0\x96, \xE6\x97\xA5\xF0\x9F\x98\x80')"),
                  "");
    }
    // The codec named utf-16 finds the byte order from the mark, so the file must begin with one.
    // Printing through ascii keeps the output the same whatever encoding the console has.
    const std::string python =
        "import csv,sys\n"
        "rows = list(csv.reader(open(sys.argv[1], encoding=\"utf-16\", newline=\"\")))\n"
        "print(ascii(rows))";
    EXPECT_EQ(RunPython(python, dir.File("u.csv")),
              "[['name'], ['\\u0416, \\u65e5\\U0001f600']]\n");
}

// Held and Refused are tried on the same file in turn, so the refusal happens with a good row
// already in place.
struct CharacterSetCase {
    const char* CharacterSet;  // as schema.ini names it
    const char* PythonCodec;
    std::string Held;     // text the character set holds
    std::string Refused;  // text with a character it lacks
    std::string Error;    // after the file's path
};

// Text the file's character set cannot hold is refused, naming the file, the column and the
// character, and the file keeps its rows; what the set can hold is written in it, as Python's
// own codec reads it.
TEST(TextInsert, RefusesCharactersTheFilesCharacterSetLacks) {
    // The message names the first character that does not fit: á comes before ñ and the Japanese
    // letters, which CP1251 lacks too. In the last row CP1252 has the small ß of the street name
    // but not the capital one.
    const CharacterSetCase cases[] = {
        {"ANSI", "cp1251", "Иван", "Gábor ñ 日本",
         "column name: the character 'á' (U+00E1) is not in code page CP1251"},
        {"OEM", "cp866", "Цена", "Цена €",
         "column name: the character '€' (U+20AC) is not in code page CP866"},
        {"1252", "cp1252", "Straße", "Straße ẞ",
         "column name: the character 'ẞ' (U+1E9E) is not in code page CP1252"},
    };
    for (const CharacterSetCase& c : cases) {
        SCOPED_TRACE(c.CharacterSet);
        TempDir dir;
        WriteFile(dir.File("t.csv"), "id,name\r\n");
        WriteFile(dir.File("schema.ini"),
                  std::string("[t.csv]\nCharacterSet=") + c.CharacterSet + "\n");
        SqlConnection db(TextFolder(dir.Path().string()));
        ASSERT_EQ(db.Exec("INSERT INTO [t.csv] VALUES (1, '" + c.Held + "')"), "");
        // The failed insert must leave nothing behind, not even the id that was fine; the Python
        // check below expects the header and row 1 only.
        EXPECT_EQ(db.Exec("INSERT INTO [t.csv] VALUES (2, '" + c.Refused + "')"),
                  dir.File("t.csv") + ": " + c.Error);
        // Python decodes the file with its own codec and sends it out as UTF-8 bytes. Writing to
        // the byte buffer keeps line ends and letters from being changed on the way.
        const std::string python =
            std::string("import sys\nsys.stdout.buffer.write(open(sys.argv[1], encoding=\"") +
            c.PythonCodec + "\", newline=\"\").read().encode())";
        EXPECT_EQ(RunPython(python, dir.File("t.csv")), "id,name\r\n1," + c.Held + "\r\n");
    }
}

// The test puts the path of t.csv and a colon in front of Error, so the cases give just the
// reason.
struct WriteErrorCase {
    const char* Name;
    bool ReadOnly;
    std::string Sql;
    std::string Error;  // after the folder
};

class TextWriteError : public testing::TestWithParam<WriteErrorCase> {};

// The full message and the full content are both compared, so a refusal that had already written
// something would fail.
TEST_P(TextWriteError, IsRefusedAndLeavesTheFile) {
    TempDir dir;
    WriteFile(dir.File("t.csv"), "id,name\n1,a\n");
    SqlConnection db(TextFolder(dir.Path().string(), GetParam().ReadOnly));
    EXPECT_EQ(db.Exec(GetParam().Sql), dir.File("t.csv") + ": " + GetParam().Error);
    EXPECT_EQ(ReadFile(dir.File("t.csv")), "id,name\n1,a\n");
}

// On a read-only source the DELETE is refused for being read-only, although the format could not
// delete rows anyway, so that reason comes first. It also names the table as t#csv and still gets
// the file name t.csv in the message. The integer case needs no schema.ini, as the 1 in the file
// makes id an integer column.
INSTANTIATE_TEST_SUITE_P(
    Refusals, TextWriteError,
    testing::Values(
        WriteErrorCase{"Update", false, "UPDATE [t.csv] SET name = 'b'",
                       "Updating and deleting rows is not supported by the Text format"},
        WriteErrorCase{"Delete", false, "DELETE FROM [t.csv]",
                       "Updating and deleting rows is not supported by the Text format"},
        WriteErrorCase{"BadInteger", false, "INSERT INTO [t.csv] VALUES ('x', 'b')",
                       "column id: 'x' is not a valid integer"},
        WriteErrorCase{"ReadOnlyInsert", true, "INSERT INTO [t.csv] VALUES (2, 'b')",
                       "the data source is opened read-only"},
        WriteErrorCase{"ReadOnlyDelete", true, "DELETE FROM [t#csv]",
                       "the data source is opened read-only"}),
    [](const auto& param) { return std::string(param.param.Name); });

// SchemaIni is used where the file is wrong only under a declared character set, which rules out
// any guess at another encoding.
struct BadFileCase {
    const char* Name;
    std::string File;
    std::string Error;      // after the file's path
    std::string SchemaIni;  // empty: none
};

class TextBadFile : public testing::TestWithParam<BadFileCase> {};

TEST_P(TextBadFile, QueryFailsNamingFileAndRow) {
    TempDir dir;
    WriteFile(dir.File("bad.csv"), GetParam().File);
    WriteFile(dir.File("good.csv"), "a\n1\n");
    if (!GetParam().SchemaIni.empty()) {
        WriteFile(dir.File("schema.ini"), GetParam().SchemaIni);
    }
    SqlConnection db(TextFolder(dir.Path().string(), true));
    // One bad file must not keep the others in its folder from being read. This also shows that
    // the connection works before the failures below.
    EXPECT_EQ(db.Query("SELECT a FROM [good.csv]"), (Rows{{"1"}}));
    // A file refused when it is opened gives its reason whatever columns a statement names.
    for (const char* sql : {"SELECT * FROM [bad.csv]", "SELECT a, b FROM [bad.csv]",
                            "SELECT x.b FROM [good.csv] g JOIN [bad.csv] x ON g.a = x.a"}) {
        EXPECT_EQ(db.Exec(sql), dir.File("bad.csv") + ": " + GetParam().Error) << sql;
    }
}

// Rows are counted as lines, blank ones too: the header, one row and 40 blank lines put the ragged
// record on row 43. A short row that has its line end is an error, not a torn tail. In data rows
// the column is given by name when a byte cannot be decoded, but in the header by number, since
// the name is the very text that fails. The bytes 0x98 and 0x81 have no character in CP1251 and
// CP1252.
INSTANTIATE_TEST_SUITE_P(
    Malformed, TextBadFile,
    testing::Values(
        BadFileCase{"RaggedRowInScan", "a,b\n1,2\n" + std::string(40, '\n') + "3,4,5\n",
                    "row 43: expected 2 fields, found 3", ""},
        BadFileCase{"RaggedRowInFirstRows", "a,b\n1\n", "row 2: expected 2 fields, found 1", ""},
        BadFileCase{"UnterminatedQuote", "a,b\n1,\"x\n",
                    "row 2, column 2: quoted field is not closed before the end of the file", ""},
        BadFileCase{"NulByte", std::string("a,b\n1,\0\n", 8),
                    "row 2, column 2: NUL byte in the text", ""},
        BadFileCase{"InvalidBytesOfTheDeclaredCharacterSet", "a,b\n1,ok\n2,\xFF\xFE\n",
                    "row 3, column b: the bytes are no valid text in the file's character set "
                    "UTF-8",
                    "[bad.csv]\nCharacterSet=65001\n"},
        BadFileCase{"InvalidBytesInTheHeaderOfTheDeclaredCharacterSet", "a,\xC3\n1,2\n",
                    "row 1, column 2: the bytes are no valid text in the file's character set "
                    "UTF-8",
                    "[bad.csv]\nCharacterSet=UTF-8\n"},
        BadFileCase{"ByteWindows1251LeavesUndefined", "a,b\n1,\xC8\n2,\xC8\x98\n",
                    "row 3, column b: the byte 0x98 is no character of code page CP1251",
                    "[bad.csv]\nCharacterSet=1251\n"},
        BadFileCase{"ByteWindows1252LeavesUndefined", "a,b\n1,\xE9\x81\n",
                    "row 2, column b: the byte 0x81 is no character of code page CP1252",
                    "[bad.csv]\nCharacterSet=1252\n"},
        BadFileCase{"Empty", "",
                    "the file is empty: with no header row and no columns in schema.ini, it has "
                    "no columns to read or write",
                    ""}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(TextBadSource, WrongSchemaIniFailsTheQueryNamingIt) {
    TempDir dir;
    WriteFile(dir.File("t.csv"), "a\n1\n");
    WriteFile(dir.File("schema.ini"), "[t.csv]\nFormat=FixedLength\n");
    // Opening the folder succeeds even with a wrong schema.ini; the error comes with the first
    // statement that needs the table.
    SqlConnection db(TextFolder(dir.Path().string()));
    for (const char* sql : {"SELECT * FROM [t.csv]", "SELECT a FROM [t.csv] WHERE a > 0"}) {
        // The message begins with the path of schema.ini and not of t.csv, because that is the
        // file to correct. The second statement names a column and still gets this reason, not one
        // about the column.
        EXPECT_EQ(db.Exec(sql), dir.File("schema.ini") +
                                    ": [t.csv] Format: format 'FixedLength' is not supported "
                                    "(CSVDelimited, TabDelimited, Delimited(x))")
            << sql;
    }
}

// Unlike an error in a file, which Exec gives back as text, a source that cannot be opened at all
// makes the constructor throw.
TEST(TextBadSource, MissingSourcesAndUnknownFormatsRaiseProviderErrors) {
    TempDir dir;
    const std::string missing = dir.File("nowhere");
    try {
        SqlConnection db(TextFolder(missing));
        FAIL() << "no error";
    } catch (const EOleException& error) {
        EXPECT_EQ(error.Message(),
                  "'" + missing + "' is not a valid path: the folder does not exist");
    }
    // Excel and Access want a file, not a folder; Paradox an existing folder.
    for (const auto& [format, source] :
         {std::pair<std::string, std::string>{"Excel 8.0", dir.Path()},
          {"", dir.Path()},
          {"Paradox 7.x", missing}}) {
        // Only the source and Format vary between the three cases. The first two point at a folder
        // that exists, the third at one that does not.
        FileDatabaseOptions options = TextFolder(source);
        options.Format = format;
        // The braces matter: with round brackets the line would declare a new variable named
        // options instead of opening a connection with the one above.
        EXPECT_THROW(SqlConnection{options}, EOleException) << format;
    }
    // The folder is a good one this time, so the unknown format name is the only thing left to
    // refuse.
    FileDatabaseOptions options = TextFolder(dir.Path().string());
    options.Format = "Lotus 1-2-3";
    EXPECT_THROW(SqlConnection{options}, EOleException);
}

}  // namespace
}  // namespace quorvane::ado::filedb::test
