// Every Firebird type at its extremes, binary and 1 MB values among them (and a row of nulls),
// copied by whole sections from an embedded Firebird database along each path: into embedded
// Firebird, into the Firebird server and back, into PostgreSQL through ODBC and back, into
// SQLite natively and through its ODBC driver and back, and into a Text file. Each value is read
// back by a reader of its own (isql-fb, psql, python3; bytes in hex) and must be the value the
// source holds, or, where a driver itself cannot keep it, the value the README's table of driver
// limits names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <span>
#include <sstream>
#include <string_view>

#include "EngineFixture.h"
#include "data/Errors.h"
#include "data/ado/ConnectionString.h"
#include "support/RunCommand.h"

namespace quorvane::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

struct ValueCase {
    const char* name;      // the column
    const char* firebird;  // its type in Firebird, PostgreSQL and SQLite
    const char* postgres;
    const char* sqlite;
    std::string literal;  // the value in Firebird's SQL; empty when only a parameter gives it
    const char* check;    // for an empty literal: how isql tells the value ({} is the column)
    Variant expected;
};

std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

std::string EveryByte() {
    std::string bytes;
    for (int byte = 0; byte <= 255; ++byte) {
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

// Lower-case hex, as psql's encode() and python3's bytes.hex() print bytes.
std::string Hex(std::string_view bytes) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

// 1 MB of every byte and one more: a period of 257 bytes divides no buffer or segment size, so
// a piece lost, read twice or out of place shows.
constexpr size_t kMegabyte = 1 << 20;
const std::string& BinaryPattern() {
    static const std::string pattern = EveryByte() + '\x80';
    return pattern;
}
std::string MegabyteOfBytes() {
    std::string bytes =
        Repeated(BinaryPattern(), static_cast<int>(kMegabyte / BinaryPattern().size() + 1));
    bytes.resize(kMegabyte);
    return bytes;
}

// Just over 1 MB of text: 10 characters (Cyrillic, CJK, an emoji) in 21 bytes of UTF-8 and 11
// units of UTF-16, lengths prime to every buffer's size, so that characters, surrogate pairs
// among them, fall across buffer boundaries at every offset.
constexpr std::string_view kTextPattern = "Ёлка 漢字 😀 ";
constexpr int kTextPatternChars = 10;
constexpr int kTextRepeats = kMegabyte / kTextPattern.size() + 1;

const std::vector<ValueCase>& Cases() {
    constexpr auto kInt64Min = std::numeric_limits<std::int64_t>::min();
    constexpr auto kInt64Max = std::numeric_limits<std::int64_t>::max();
    static const std::vector<ValueCase> cases = {
        {"SI_MIN", "SMALLINT", "smallint", "INTEGER", "-32768", "", Variant(-32768)},
        {"SI_MAX", "SMALLINT", "smallint", "INTEGER", "32767", "", Variant(32767)},
        {"I_MIN", "INTEGER", "integer", "INTEGER", "-2147483648", "", Variant(-2147483647 - 1)},
        {"I_MAX", "INTEGER", "integer", "INTEGER", "2147483647", "", Variant(2147483647)},
        {"BI_MIN", "BIGINT", "bigint", "INTEGER", "-9223372036854775808", "", Variant(kInt64Min)},
        {"BI_MAX", "BIGINT", "bigint", "INTEGER", "9223372036854775807", "", Variant(kInt64Max)},
        {"N18_MIN", "NUMERIC(18,4)", "numeric(38,10)", "TEXT", "-922337203685477.5808", "",
         Variant(Decimal{kInt64Min, 4})},
        {"N18_MAX", "NUMERIC(18,4)", "numeric(38,10)", "TEXT", "922337203685477.5807", "",
         Variant(Decimal{kInt64Max, 4})},
        {"D9", "DECIMAL(9,2)", "decimal(9,2)", "TEXT", "-9999999.99", "",
         Variant(Decimal{-999999999, 2})},
        {"N4", "NUMERIC(4,1)", "numeric(4,1)", "TEXT", "-999.9", "", Variant(Decimal{-9999, 1})},
        {"DBL_MAX", "DOUBLE PRECISION", "double precision", "REAL", "1.7976931348623157e308", "",
         Variant(std::numeric_limits<double>::max())},
        {"DBL_SUM", "DOUBLE PRECISION", "double precision", "REAL", "0.30000000000000004e0", "",
         Variant(0.1 + 0.2)},
        // Firebird takes no subnormal literal: the smallest positive double is the one whose
        // half is zero.
        {"DBL_SUB", "DOUBLE PRECISION", "double precision", "REAL", "", "{} > 0 AND {} / 2 = 0",
         Variant(std::numeric_limits<double>::denorm_min())},
        {"FLT_MAX", "FLOAT", "real", "REAL", "3.4028234e38", "",
         Variant(WidenSingle(std::numeric_limits<float>::max()))},
        {"FLT_TENTH", "FLOAT", "real", "REAL", "0.15", "", Variant(WidenSingle(0.15F))},
        {"FLT_SUB", "FLOAT", "real", "REAL", "1.4e-45", "",
         Variant(WidenSingle(std::numeric_limits<float>::denorm_min()))},
        {"DT_MIN", "DATE", "date", "TEXT", "'0001-01-01'", "", Variant(Date{1, 1, 1})},
        {"DT_MAX", "DATE", "date", "TEXT", "'9999-12-31'", "", Variant(Date{9999, 12, 31})},
        {"TS_MIN", "TIMESTAMP", "timestamp", "TEXT", "'0001-01-01 00:00:00.0001'", "",
         Variant(Timestamp{{1, 1, 1}, {0, 0, 0, 100}})},
        {"TS_MAX", "TIMESTAMP", "timestamp", "TEXT", "'9999-12-31 23:59:59.9999'", "",
         Variant(Timestamp{{9999, 12, 31}, {23, 59, 59, 999900}})},
        {"TM", "TIME", "time", "TEXT", "'12:34:56.7891'", "", Variant(Time{12, 34, 56, 789100})},
        {"B_TRUE", "BOOLEAN", "boolean", "INTEGER", "TRUE", "", Variant(true)},
        {"B_FALSE", "BOOLEAN", "boolean", "INTEGER", "FALSE", "", Variant(false)},
        {"V_UTF8", "VARCHAR(40) CHARACTER SET UTF8", "varchar(40)", "TEXT",
         "_UTF8 'Привет 漢字 😀 ẞ'", "", Variant("Привет 漢字 😀 ẞ")},
        // 80 000 characters, 260 000 bytes: beyond any VARCHAR and a BLOB segment.
        {"BT_UTF8", "BLOB SUB_TYPE TEXT CHARACTER SET UTF8", "text", "TEXT",
         "RPAD(CAST('' AS BLOB SUB_TYPE TEXT CHARACTER SET UTF8), 80000, 'Жж漢😀')", "",
         Variant(Repeated("Жж漢😀", 20000))},
        // A CHAR of a multi-byte character set holds its n characters, padded with blanks.
        {"C_UTF8", "CHAR(10) CHARACTER SET UTF8", "char(10)", "TEXT", "",
         "{} = _UTF8 'ж' AND CHAR_LENGTH({}) = 10", Variant("ж         ")},
        // Every byte (invalid UTF-8 among them), none, and 1 MB.
        {"BIN_ALL", "BLOB SUB_TYPE BINARY", "bytea", "BLOB", "x'" + Hex(EveryByte()) + "'", "",
         Variant(Binary{EveryByte()})},
        {"BIN_EMPTY", "BLOB SUB_TYPE BINARY", "bytea", "BLOB", "x''", "", Variant(Binary{})},
        {"BIN_1MB", "BLOB SUB_TYPE BINARY", "bytea", "BLOB",
         "RPAD(CAST(x'' AS BLOB SUB_TYPE BINARY), " + std::to_string(kMegabyte) + ", x'" +
             Hex(BinaryPattern()) + "')",
         "", Variant(Binary{MegabyteOfBytes()})},
        {"BT_1MB", "BLOB SUB_TYPE TEXT CHARACTER SET UTF8", "text", "TEXT",
         "RPAD(CAST('' AS BLOB SUB_TYPE TEXT CHARACTER SET UTF8), " +
             std::to_string(kTextRepeats * kTextPatternChars) + ", '" + std::string(kTextPattern) +
             "')",
         "", Variant(Repeated(std::string(kTextPattern), kTextRepeats))},
    };
    return cases;
}

// What a driver leaves of a value it cannot keep, as the README's table of driver limits names
// it: the text python3 reads from the file the driver wrote (nullptr: the value is exact there),
// and the Firebird condition the value meets after the way back through the driver ({} is the
// column).
struct DriverLimit {
    const char* name;
    const char* written;
    const char* back;
};

// SQLite's ODBC driver reads doubles with 15 significant digits (the largest doubles round up
// beyond the range and read as infinity) and writes timestamps to the millisecond.
constexpr DriverLimit kSqliteOdbcLimits[] = {
    {"DBL_MAX", nullptr, "{} > 1.7976931348623157e308"},
    {"DBL_SUM", nullptr, "{} = 0.3e0"},
    {"TS_MIN", "0001-01-01 00:00:00.000", "{} = TIMESTAMP '0001-01-01 00:00:00.0000'"},
    {"TS_MAX", "9999-12-31 23:59:59.999", "{} = TIMESTAMP '9999-12-31 23:59:59.9990'"},
};

using DriverLimits = std::span<const DriverLimit>;

const DriverLimit* LimitOf(DriverLimits limits, const ValueCase& c) {
    const auto found = std::ranges::find_if(
        limits, [&](const DriverLimit& limit) { return std::string(limit.name) == c.name; });
    return found == limits.end() ? nullptr : &*found;
}

using CaseList = std::span<const ValueCase>;

bool IsBinary(const ValueCase& c) {
    return c.expected.Kind() == VariantKind::Binary;
}

// A Text file has no binary type: its every value is text, so binary values stay off that path.
std::vector<ValueCase> TextCases() {
    std::vector<ValueCase> cases;
    std::ranges::copy_if(Cases(), std::back_inserter(cases),
                         [](const ValueCase& c) { return !IsBinary(c); });
    return cases;
}

// The form with each {} replaced by the name.
std::string Named(std::string form, const std::string& name) {
    for (size_t at = form.find("{}"); at != std::string::npos; at = form.find("{}")) {
        form.replace(at, 2, name);
    }
    return form;
}

// "ID,SI_MIN,SI_MAX,..." with each name put in the form ({} is the name), binary columns in
// theirs.
std::string ColumnList(CaseList cases, const std::string& form, const std::string& binaryForm) {
    std::string list = Named(form, "ID");
    for (const ValueCase& c : cases) {
        list += "," + Named(IsBinary(c) ? binaryForm : form, c.name);
    }
    return list;
}

std::string ColumnList(CaseList cases, const std::string& form) {
    return ColumnList(cases, form, form);
}

// CREATE TABLE VALS with the column types of one database.
std::string CreateTable(CaseList cases, const char* ValueCase::*type) {
    std::string sql = "CREATE TABLE VALS (ID INTEGER";
    for (const ValueCase& c : cases) {
        sql += std::string(", ") + c.name + " " + c.*type;
    }
    return sql + ")";
}

// A reader's text in a failure message: its start and length, not megabytes of it.
std::string Shown(const std::string& text) {
    constexpr size_t kShownBytes = 120;
    if (text.size() <= kShownBytes) {
        return text;
    }
    return text.substr(0, kShownBytes) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);) {
        parts.push_back(part);
    }
    return parts;
}

// Whether a reader's text stands for the case's value: read as the value's kind, FLOAT
// columns at single precision.
bool SameValue(const std::string& text, const ValueCase& c) {
    const Variant read(text);
    const Variant& expected = c.expected;
    try {
        switch (expected.Kind()) {
            case VariantKind::Integer:
                return read.AsInt64() == expected.Get<std::int64_t>();
            case VariantKind::Decimal:
                return read.AsDecimal(expected.Get<Decimal>().Scale) == expected.Get<Decimal>();
            case VariantKind::Double:
                if (std::string(c.firebird) == "FLOAT") {
                    return static_cast<float>(read.AsDouble()) ==
                           static_cast<float>(expected.Get<double>());
                }
                return read.AsDouble() == expected.Get<double>();
            case VariantKind::Date:
                return read.AsDate() == expected.Get<Date>();
            case VariantKind::Time:
                return read.AsTime() == expected.Get<Time>();
            case VariantKind::Timestamp:
                return read.AsTimestamp() == expected.Get<Timestamp>();
            case VariantKind::Boolean:
                return read.AsBoolean() == expected.Get<bool>();
            case VariantKind::Text:
                return text == expected.Get<std::string>();
            case VariantKind::Binary:
                return text == "x" + Hex(expected.Get<Binary>().Bytes);
            default:
                return false;
        }
    } catch (const EConvertError&) {
        return false;
    }
}

// The rows of the table as a reader printed them, a line per row, values split by '|', bytes as
// "x" and their hex (so that no text, not even an empty one, passes for bytes); the first row
// holds every case's value, the second row nulls (nullText).
void ExpectRows(const std::string& printed, const std::string& nullText, CaseList cases,
                DriverLimits limits = {}) {
    const std::vector<std::string> lines = Split(printed, '\n');
    ASSERT_EQ(lines.size(), 2u) << Shown(printed);
    const std::vector<std::string> values = Split(lines[0], '|');
    std::vector<std::string> nulls = Split(lines[1], '|');
    nulls.resize(cases.size() + 1);
    ASSERT_EQ(values.size(), cases.size() + 1) << Shown(lines[0]);
    for (size_t i = 0; i < cases.size(); ++i) {
        const DriverLimit* limit = LimitOf(limits, cases[i]);
        if (limit != nullptr && limit->written != nullptr) {
            EXPECT_EQ(values[i + 1], limit->written) << cases[i].name;
        } else {
            EXPECT_TRUE(SameValue(values[i + 1], cases[i]))
                << cases[i].name << " arrived as " << Shown(values[i + 1]);
        }
        EXPECT_EQ(nulls[i + 1], nullText) << cases[i].name;
    }
}

enum class Path { Firebird, FirebirdServer, PostgreSql, Sqlite, SqliteOdbc, Text };

class ExactValuesFixture : public EngineFixture {
  protected:
    // The source database (written through a UTF8 connection): the values in row 1, nulls in row 2.
    std::string Source() {
        ib::test::IbTestDatabase& db =
            *firebird_.emplace_back(std::make_unique<ib::test::IbTestDatabase>("UTF8"));
        db.Exec(CreateTable(Cases(), &ValueCase::firebird));
        std::string values = "1";
        for (const ValueCase& c : Cases()) {
            values += ", " + (c.literal.empty() ? std::string("NULL") : c.literal);
        }
        db.Exec("INSERT INTO VALS (" + ColumnList(Cases(), "{}") + ") VALUES (" + values + ")");
        db.Exec("INSERT INTO VALS (ID) VALUES (2)");
        for (const ValueCase& c : Cases()) {
            if (c.literal.empty()) {
                auto query =
                    db.Query(std::string("UPDATE VALS SET ") + c.name + " = :V WHERE ID = 1");
                query->ParamByName("V").SetValue(c.expected);
                query->ExecSQL();
                db.Transaction().Commit();
            }
        }
        return db.Path();
    }

    // An empty table VALS in a new database, closed so that isql-fb may open it later.
    std::string FirebirdTarget() {
        ib::test::IbTestDatabase& db =
            *firebird_.emplace_back(std::make_unique<ib::test::IbTestDatabase>());
        db.Exec(CreateTable(cases_, &ValueCase::firebird));
        db.Database().Close();
        return db.Path();
    }

    // An empty table VALS in a new SQLite file.
    std::string SqliteTarget() {
        const std::string path =
            folders_.emplace_back(std::make_unique<TempDir>())->File("values.db");
        RunCommand("sqlite3 '" + path + "' '" + CreateTable(cases_, &ValueCase::sqlite) + "'");
        return path;
    }

    // One side of a section: its INI lines and the table it reads or writes.
    struct Side {
        std::vector<std::string> lines;
        std::string table;
    };

    static Side FirebirdSide(const std::string& role, const std::string& path,
                             const std::string& password = "masterkey") {
        return {{role + " Data Path=" + path, role + "Type=InterBase",
                 "user_name_" + role + "=SYSDBA", "Password" + role + "=" + password},
                "VALS"};
    }

    static Side UdlSide(const std::string& role, const std::string& connection,
                        const std::string& table) {
        return {{role + "Type=UDL", role + "Udl=" + connection}, table};
    }

    // Runs one section and expects it to succeed.
    void Copy(const Side& source, const Side& target) {
        std::vector<std::string> lines = source.lines;
        lines.insert(lines.end(), target.lines.begin(), target.lines.end());
        lines.push_back("SourceSQL1=SELECT " + ColumnList(cases_, "{}") + " FROM " + source.table +
                        " ORDER BY ID");
        lines.push_back("TargetSQL1=INSERT INTO " + target.table + " (" + ColumnList(cases_, "{}") +
                        ")");
        lines.push_back("TargetSQL2=VALUES (" + ColumnList(cases_, ":{}") + ")");
        const auto section = MakeSection(lines);
        section->Run(observer_);
        ASSERT_EQ(section->ErrorState, RunError::None) << ::testing::PrintToString(Log());
    }

    // isql-fb compares each value of the target with the case's literal (or check) itself.
    void ExpectFirebird(const std::string& path, const std::string& password = "masterkey",
                        DriverLimits limits = {}) {
        std::string select = "SELECT ID";
        for (const ValueCase& c : cases_) {
            const DriverLimit* limit = LimitOf(limits, c);
            std::string same = limit != nullptr ? limit->back : c.check;
            if (same.empty()) {
                same = "{} IS NOT DISTINCT FROM CAST(" + c.literal + " AS " + c.firebird + ")";
            }
            // A different BLOB shows its length: its bytes may break isql's lines.
            const std::string shown = std::string_view(c.firebird).starts_with("BLOB")
                                          ? std::string("'length ' || OCTET_LENGTH(") + c.name + ")"
                                          : std::string("CAST(") + c.name + " AS VARCHAR(60))";
            select += std::string(", IIF(ID = 2, IIF(") + c.name +
                      " IS NULL, '<null>', 'value'), IIF(" + Named(same, c.name) + ", 'same', " +
                      shown + "))";
        }
        const std::string script =
            folders_.emplace_back(std::make_unique<TempDir>())->File("check.sql");
        WriteFile(script, "CONNECT '" + path + "' USER 'SYSDBA' PASSWORD '" + password +
                              "';\nSET LIST ON;\n" + select + " FROM VALS ORDER BY ID;\n");
        std::string printed;
        for (const std::string& line :
             Split(RunCommand("isql-fb -q -i '" + script + "' 2>&1"), '\n')) {
            const size_t space = line.find(' ');
            if (space != std::string::npos) {
                const std::string value = line.substr(line.find_first_not_of(' ', space));
                printed +=
                    line.starts_with("ID ") ? (printed.empty() ? "" : "\n") + value : "|" + value;
            }
        }
        const std::vector<std::string> rows = Split(printed, '\n');
        ASSERT_EQ(rows.size(), 2u) << printed;
        const std::vector<std::string> values = Split(rows[0], '|');
        const std::vector<std::string> nulls = Split(rows[1], '|');
        ASSERT_EQ(values.size(), cases_.size() + 1) << printed;
        ASSERT_EQ(nulls.size(), cases_.size() + 1) << printed;
        for (size_t i = 0; i < cases_.size(); ++i) {
            EXPECT_EQ(values[i + 1], "same") << cases_[i].name;
            EXPECT_EQ(nulls[i + 1], "<null>") << cases_[i].name;
        }
    }

    // The values a path carries: every case, or those of its types.
    std::vector<ValueCase> cases_ = Cases();
};

// psql's connection settings taken from the ODBC connection string of the test server.
class PostgreSql {
  public:
    explicit PostgreSql(const std::string& odbc)
        : table_("exact_values_" + std::to_string(getpid())) {
        const auto settings = ado::ConnectionString::Parse(odbc);
        setenv("PGPASSWORD", settings.Value("Pwd").c_str(), 1);
        psql_ = "psql -X -q -A -t -F '|' -P null='<null>' -h '" + settings.Value("Server") +
                "' -p '" + settings.Value("Port") + "' -U '" + settings.Value("Uid") + "' -d '" +
                settings.Value("Database") + "' -c ";
        Run("DROP TABLE IF EXISTS " + table_);
        std::string create = CreateTable(Cases(), &ValueCase::postgres);
        create.replace(create.find("VALS"), 4, table_);
        Run(create);
    }
    ~PostgreSql() { Run("DROP TABLE IF EXISTS " + table_); }

    const std::string& Table() const { return table_; }
    std::string Run(const std::string& sql) const {
        return RunCommand(psql_ + "\"" + sql + "\" 2>&1");
    }

  private:
    std::string table_;
    std::string psql_;
};

// An empty table VALS in a database of the Firebird server on the loopback address, dropped
// again at the end.
class FirebirdServer {
  public:
    FirebirdServer(const std::string& host, const std::string& port)
        : file_(Env("QUORVANE_TEST_FB_DIR") + "/exact-values-" + std::to_string(getpid()) + ".fdb"),
          name_(host + "/" + port + ":" + file_),
          password_(Env("QUORVANE_TEST_FB_PASSWORD")) {
        std::filesystem::remove(file_);
        ib::IbDatabase database;
        database.SetDatabaseName(name_);
        database.SetParam("user_name", "SYSDBA");
        database.SetParam("password", password_);
        database.SetParam("force_write", "0");
        database.Create();
        ib::test::Execute(database, CreateTable(Cases(), &ValueCase::firebird));
    }
    ~FirebirdServer() {
        std::error_code ignored;
        std::filesystem::remove(file_, ignored);
    }

    const std::string& Name() const { return name_; }
    const std::string& Password() const { return password_; }

  private:
    static std::string Env(const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr ? std::string() : value;
    }

    std::string file_;
    std::string name_;
    std::string password_;
};

// Prints a SQLite file's table VALS (ID order) as python3's sqlite3 module reads it: a line per
// row, values split by '|', doubles in their shortest exact form, blobs as x and their hex, nulls
// as <null>.
std::string ReadSqlite(const std::string& path) {
    return RunCommand(
        "python3 -c 'import sqlite3, sys\n"
        "for row in sqlite3.connect(sys.argv[1]).execute(\"SELECT * FROM VALS ORDER BY ID\"):\n"
        "    print(\"|\".join(\"<null>\" if v is None else repr(v) if isinstance(v, float) else "
        "\"x\" + v.hex() if isinstance(v, bytes) else str(v) for v in row))' '" +
        path + "'");
}

class ExactValuesTest : public ExactValuesFixture, public ::testing::WithParamInterface<Path> {};

TEST_P(ExactValuesTest, EveryValueArrivesUnchanged) {
    const std::string source = Source();
    switch (GetParam()) {
        case Path::Firebird: {
            const std::string target = FirebirdTarget();
            Copy(FirebirdSide("Source", source), FirebirdSide("Target", target));
            ExpectFirebird(target);
            break;
        }
        case Path::PostgreSql: {
            const char* odbc = std::getenv("QUORVANE_TEST_PG_ODBC");
            if (odbc == nullptr || *odbc == '\0') {
                GTEST_SKIP() << "QUORVANE_TEST_PG_ODBC is not set: start the server with "
                                "scripts/servers/postgresql.sh";
            }
            const PostgreSql server(odbc);
            Copy(FirebirdSide("Source", source), UdlSide("Target", odbc, server.Table()));
            ExpectRows(server.Run("SELECT " + ColumnList(cases_, "{}", "'x' || encode({}, 'hex')") +
                                  " FROM " + server.Table() + " ORDER BY ID"),
                       "<null>", cases_);
            const std::string back = FirebirdTarget();
            Copy(UdlSide("Source", odbc, server.Table()), FirebirdSide("Target", back));
            ExpectFirebird(back);
            break;
        }
        case Path::FirebirdServer: {
            const char* host = std::getenv("QUORVANE_TEST_FB_HOST");
            if (host == nullptr || *host == '\0') {
                GTEST_SKIP() << "QUORVANE_TEST_FB_HOST is not set: start the server with "
                                "scripts/servers/firebird.sh";
            }
            const FirebirdServer server(host, std::getenv("QUORVANE_TEST_FB_PORT"));
            Copy(FirebirdSide("Source", source),
                 FirebirdSide("Target", server.Name(), server.Password()));
            ExpectFirebird(server.Name(), server.Password());
            const std::string back = FirebirdTarget();
            Copy(FirebirdSide("Source", server.Name(), server.Password()),
                 FirebirdSide("Target", back));
            ExpectFirebird(back);
            break;
        }
        case Path::Sqlite: {
            const std::string target = SqliteTarget();
            Copy(FirebirdSide("Source", source),
                 UdlSide("Target", "Provider=SQLite;Data Source=" + target, "VALS"));
            ExpectRows(ReadSqlite(target), "<null>", cases_);
            break;
        }
        case Path::SqliteOdbc: {
            const std::string target = SqliteTarget();
            const std::string odbc = "Driver=SQLite3;Database=" + target;
            Copy(FirebirdSide("Source", source), UdlSide("Target", odbc, "VALS"));
            ExpectRows(ReadSqlite(target), "<null>", cases_, kSqliteOdbcLimits);
            const std::string back = FirebirdTarget();
            Copy(UdlSide("Source", odbc, "VALS"), FirebirdSide("Target", back));
            ExpectFirebird(back, "masterkey", kSqliteOdbcLimits);
            break;
        }
        case Path::Text: {
            cases_ = TextCases();
            const TempDir& folder = *folders_.emplace_back(std::make_unique<TempDir>());
            WriteFile(folder.File("vals.csv"), ColumnList(cases_, "{}") + "\r\n");
            Copy(FirebirdSide("Source", source), {{"Target Data Path=" + folder.Path().string(),
                                                   "TargetType=Text", "PasswordTarget="},
                                                  "[vals.csv]"});
            ExpectRows(RunCommand("python3 -c 'import csv, sys\n"
                                  "csv.field_size_limit(1 << 30)\n"
                                  "for row in list(csv.reader(open(sys.argv[1], newline=\"\", "
                                  "encoding=\"utf-8\")))[1:]:\n"
                                  "    print(\"|\".join(row))' '" +
                                  folder.File("vals.csv") + "'"),
                       "", cases_);
            break;
        }
    }
}

std::string PathName(const ::testing::TestParamInfo<Path>& param) {
    switch (param.param) {
        case Path::Firebird:
            return "Firebird";
        case Path::FirebirdServer:
            return "FirebirdServer";
        case Path::PostgreSql:
            return "PostgreSql";
        case Path::Sqlite:
            return "Sqlite";
        case Path::SqliteOdbc:
            return "SqliteOdbc";
        case Path::Text:
            return "Text";
    }
    return "?";
}

INSTANTIATE_TEST_SUITE_P(Paths, ExactValuesTest,
                         ::testing::Values(Path::Firebird, Path::FirebirdServer, Path::PostgreSql,
                                           Path::Sqlite, Path::SqliteOdbc, Path::Text),
                         PathName);

// A value outside the target column's range is an error naming the column and the value; the
// other rows arrive.
TEST_F(ExactValuesFixture, AValueOutsideTheColumnsRangeIsNamed) {
    const std::string source = Source();
    auto& db = *firebird_.emplace_back(std::make_unique<ib::test::IbTestDatabase>());
    db.Exec("CREATE TABLE NARROW (ID INTEGER, N18_MIN NUMERIC(9,2))");
    std::vector<std::string> lines = FirebirdSide("Source", source).lines;
    for (const std::string& line : FirebirdSide("Target", db.Path()).lines) {
        lines.push_back(line);
    }
    lines.push_back("SourceSQL1=SELECT ID, N18_MIN FROM VALS ORDER BY ID");
    lines.push_back("TargetSQL1=INSERT INTO NARROW (ID, N18_MIN) VALUES (:ID, :N18_MIN)");
    MakeSection(lines)->Run(observer_);

    EXPECT_THAT(Log(), Contains(HasSubstr("Parameter 'N18_MIN': '-922337203685477.5808' is out of "
                                          "range (-21474836.48 to 21474836.47)")));
    EXPECT_EQ(db.Scalar("SELECT LIST(ID) FROM NARROW"), Variant("2"));
}

}  // namespace
}  // namespace quorvane::test
