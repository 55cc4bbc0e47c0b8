// Real dBase, FoxPro 2 and Visual FoxPro tables of the shared test data, read in place: every
// value of every row as dbfread reads it (the Debian python3-dbfread), with the Visual FoxPro
// types, null flags, varchar lengths and .fpt memos.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "SqlFixture.h"
#include "support/AccessSamples.h"
#include "support/TempDir.h"

namespace quorvane::ado::filedb::test {
namespace {

using quorvane::test::TempDir;

// Prints each record as dbfread reads it, each value as its text as SQLite shows ours (values
// apart by 0x1F, records ended by 0x1E): NULL, 1/0, ISO dates, date-times to the second FoxPro
// shows, decimals exact (as doubles while a double holds them), bytes as x and hex digits, an
// empty text as NULL; the varchar lengths and nulls of _NullFlags applied by the rules of the
// format.
const char* const kDbfread = R"(import datetime, decimal, sys
import dbfread

class Parser(dbfread.FieldParser):
    def parseN(self, field, data):
        text = data.strip().decode("ascii")
        if not text or text.startswith("*"):
            return None
        return decimal.Decimal(text) if field.decimal_count else int(text)

path, encoding = sys.argv[1].split("|")
table = dbfread.DBF(path, encoding=encoding, char_decode_errors="strict", parserclass=Parser)
flags_field = next((f for f in table.fields if f.type == "0"), None)
bits, next_bit = {}, 0
for f in table.fields:
    if f.type == "0":
        continue
    length = null = None
    if f.type in "VQ":
        length, next_bit = next_bit, next_bit + 1
    if f.reserved1 & 2:
        null, next_bit = next_bit, next_bit + 1
    bits[f.name] = (length, null)

def text(value):
    if value is None:
        return "NULL"
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, datetime.datetime):
        seconds = round(value.microsecond / 1e6)
        value = value.replace(microsecond=0) + datetime.timedelta(seconds=seconds)
        return value.strftime("%Y-%m-%d %H:%M:%S")
    if isinstance(value, datetime.date):
        return value.isoformat()
    if isinstance(value, bytes):
        return "x" + value.hex().upper()
    if isinstance(value, decimal.Decimal) and len(value.as_tuple().digits) <= 15:
        value = float(value)
    if isinstance(value, float):
        return repr(value)
    return str(value)

for record in table:
    flags = int.from_bytes(record[flags_field.name], "little") if flags_field else 0
    row = []
    for f in table.fields:
        if f.type == "0":
            continue
        value = record[f.name]
        length, null = bits[f.name]
        if null is not None and flags >> null & 1:
            value = None
        elif length is not None and flags >> length & 1:
            raw = value.encode(encoding) if isinstance(value, str) else value
            value = raw[:raw[-1]].decode(encoding) if f.type == "V" else raw[:raw[-1]]
        if isinstance(value, str) and f.type in "CV":
            value = value.rstrip(" \0") or None
        row.append(text(value))
    sys.stdout.write("\x1f".join(row) + "\x1e")
)";

struct SampleTable {
    const char* Name;
    const char* CharacterSet;  // for a table without a code-page mark; empty: none given
    const char* Encoding;      // dbfread's name of the table's code page
    std::size_t Rows;
};

class DbaseSamples : public testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::is_directory(quorvane::test::DbaseSamples())) {
            const char* ci = std::getenv("CI");
            if (ci != nullptr && std::string(ci) == "true") {
                FAIL() << "the dBase sample files are missing: " << quorvane::test::DbaseSamples();
            }
            GTEST_SKIP() << "the dBase sample files are not here: "
                         << quorvane::test::DbaseSamples();
        }
    }
};

class FoxProSample : public DbaseSamples, public testing::WithParamInterface<SampleTable> {};

TEST_P(FoxProSample, ReadsEveryValueAsDbfreadDoes) {
    const SampleTable& table = GetParam();
    const std::string folder = quorvane::test::DbaseSamples().string();
    FileDatabaseOptions options = DbaseFolder(folder, true);
    if (*table.CharacterSet != '\0') {
        options.ExtendedProperties += std::string(";CharacterSet=") + table.CharacterSet;
    }
    SqlConnection db(options);
    std::string ours;
    for (const auto& row : db.Query(std::string("SELECT * FROM [") + table.Name + "]")) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            ours += (i > 0 ? "\x1f" : "") + row[i];
        }
        ours += '\x1e';
    }
    TempDir dir;
    const std::string theirs =
        RunPythonScript(dir, kDbfread, folder + "/" + table.Name + ".dbf|" + table.Encoding);
    EXPECT_EQ(ours, theirs);
    EXPECT_EQ(std::count(ours.begin(), ours.end(), '\x1e'), static_cast<long>(table.Rows));
}

// The Visual FoxPro types as columns (the null flags are none), and writes refused, not garbled.
TEST_F(DbaseSamples, VisualFoxProTablesHaveTheirTypesAndAreReadOnly) {
    const std::string folder = quorvane::test::DbaseSamples().string();
    SqlConnection db(DbaseFolder(folder));
    EXPECT_EQ(
        db.Query("SELECT name, type FROM pragma_table_info('dbase_31') WHERE cid IN "
                 "(0, 5, 9) OR name = '_NullFlags'"),
        (Rows{
            {"PRODUCTID", "INTEGER"}, {"UNITPRICE", "DECIMAL(19,4)"}, {"DISCONTINU", "BOOLEAN"}}));
    EXPECT_EQ(db.Query("SELECT type FROM pragma_table_info('calls') WHERE name = 'CALL_DATE'"),
              (Rows{{"TIMESTAMP"}}));
    EXPECT_EQ(db.Query("SELECT UNITPRICE, typeof(UNITPRICE) FROM dbase_31 WHERE PRODUCTID = 5"),
              (Rows{{"21.35", "real"}}));
    EXPECT_EQ(db.Exec("DELETE FROM dbase_31"),
              folder +
                  "/dbase_31.dbf: field PRODUCTID is of type 'I', which this program reads "
                  "but does not write");
}

INSTANTIATE_TEST_SUITE_P(Tables, FoxProSample,
                         testing::Values(SampleTable{"dbase_f5", "850", "cp850", 975},
                                         SampleTable{"dbase_30", "", "cp1252", 34},
                                         SampleTable{"dbase_31", "", "cp1252", 77},
                                         SampleTable{"dbase_32", "", "cp1252", 1},
                                         SampleTable{"calls", "", "cp1252", 16}),
                         [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace quorvane::ado::filedb::test
