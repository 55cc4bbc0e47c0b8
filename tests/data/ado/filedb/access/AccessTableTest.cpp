// The Access format through SQL, on the sample files of the shared test data (a Jet 4, a Jet 3
// and an ACE 12 file), read in place: nulls apart from empty texts, dates far from today,
// currency as exact decimals, memo fields, a non-ASCII table name, and every write refused.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "SqlFixture.h"
#include "data/Errors.h"
#include "support/AccessSamples.h"
#include "support/TempDir.h"

namespace quorvane::ado::filedb::test {
namespace {

using quorvane::test::ReadFile;
using quorvane::test::TempDir;
using quorvane::test::WriteFile;

// The shared sample files sit beside the project (../shared/testdata/access from its root, as
// the build configured it); QUORVANE_ACCESS_TESTDATA names another folder.
std::string SampleFolder() {
    return quorvane::test::AccessSamples().string();
}

// Sets the path alone; the format, extended properties and read-only flag keep the values a new
// FileDatabaseOptions has.
FileDatabaseOptions AccessFile(const std::string& file) {
    FileDatabaseOptions options;
    options.DataSource = file;
    return options;
}

class AccessTest : public testing::Test {
  protected:
    // Without the samples a developer's run skips these tests, but a run with CI set to exactly
    // "true" fails, so a build server cannot pass by quietly testing nothing. Either way gtest
    // does not go on to the test body.
    void SetUp() override {
        if (!std::filesystem::is_directory(SampleFolder())) {
            const char* ci = std::getenv("CI");
            if (ci != nullptr && std::string(ci) == "true") {
                FAIL() << "the Access sample files are missing: " << SampleFolder();
            }
            GTEST_SKIP() << "the Access sample files are not here: " << SampleFolder();
        }
    }
    std::string Sample(const std::string& name) const { return SampleFolder() + "/" + name; }
};

TEST_F(AccessTest, ReadsAJet4FileWithDatesFarFromTodayAndMemos) {
    SqlConnection db(AccessFile(Sample("DateTestDatabase.mdb")));
    // The declared types are checked apart from the values: TimeCol, a time by its name, is
    // declared TIMESTAMP like the two other date columns.
    EXPECT_EQ(db.Query("SELECT name, type FROM pragma_table_info('DateTest')"),
              (Rows{{"IDCol", "INTEGER"},
                    {"DateTimeCol", "TIMESTAMP"},
                    {"DateCol", "TIMESTAMP"},
                    {"TimeCol", "TIMESTAMP"},
                    {"LongTextCol", "TEXT"},
                    {"ShortTextCol", "TEXT"}}));
    // The years run from 0632 to 9999, the early ones padded to four digits, and the line break
    // inside the text must come back as CR LF.
    EXPECT_EQ(db.Query("SELECT IDCol, DateTimeCol, DateCol, LongTextCol FROM DateTest "
                       "WHERE IDCol IN (2, 3, 4, 6)"),
              (Rows{{"2", "9999-01-01 00:00:00", "9999-01-01 00:00:00", "Year 9999"},
                    {"3", "1898-01-01 00:00:00", "1899-01-01 00:00:00", "Pre-1900 years"},
                    {"4", "0632-01-01 00:00:00", "0633-01-01 00:00:00", "Pre-1000 years"},
                    {"6", "2021-12-02 00:00:00", "2021-12-02 00:00:00", "New line\r\nin field"}}));
}

TEST_F(AccessTest, ReadsAJet3FileWithCurrencyNullsAndANonAsciiTableName) {
    SqlConnection db(AccessFile(Sample("nwind.mdb")));
    // SQLite sorts names by their bytes, so "Order Details" comes before "Orders" (a space is
    // below 's').
    EXPECT_EQ(db.Query("SELECT name FROM sqlite_master ORDER BY name"), (Rows{{"Categories"},
                                                                              {"Customers"},
                                                                              {"Employees"},
                                                                              {"Order Details"},
                                                                              {"Orders"},
                                                                              {"Products"},
                                                                              {"Shippers"},
                                                                              {"Suppliers"},
                                                                              {"Umsätze"}}));
    EXPECT_EQ(db.Query("SELECT name, type FROM pragma_table_info('Orders') WHERE name IN "
                       "('OrderID', 'OrderDate', 'Freight', 'ShipRegion')"),
              (Rows{{"OrderID", "INTEGER"},
                    {"OrderDate", "TIMESTAMP"},
                    {"Freight", "DECIMAL(19,4)"},
                    {"ShipRegion", "TEXT"}}));
    // The ORDER BY settles the row order, which the IN list does not. Freight has a scale of 4 but
    // shows as 32.38, without trailing zeros, and the two rows cover a null and a filled
    // ShipRegion.
    EXPECT_EQ(db.Query("SELECT OrderID, CustomerID, OrderDate, Freight, ShipRegion FROM Orders "
                       "WHERE OrderID IN (10330, 10248) ORDER BY OrderID"),
              (Rows{{"10248", "VINET", "1994-08-04 00:00:00", "32.38", "NULL"},
                    {"10330", "LILAS", "1994-11-16 00:00:00", "12.75", "Lara"}}));
    // COUNT(ShipRegion) passes over nulls, so 830 - 323 = 507 rows are null; the sum of 0 shows
    // that no row holds an empty text in place of a null.
    EXPECT_EQ(db.Query("SELECT COUNT(*), COUNT(ShipRegion), SUM(ShipRegion = '') FROM Orders"),
              (Rows{{"830", "323", "0"}}));
    EXPECT_EQ(db.Query("SELECT COUNT(*) FROM [Umsätze]"), (Rows{{"830"}}));
}

// A Single reads as the double of its shortest text: 0.15 and not 0.15000000596046448.
TEST_F(AccessTest, ReadsSinglesByTheirShortestText) {
    SqlConnection db(AccessFile(Sample("nwind.mdb")));
    // The IN list compares doubles exactly: a Single widened bit by bit would be
    // 0.15000000596046448, would not equal 0.15, and its rows would be missing from the result.
    EXPECT_EQ(db.Query("SELECT Discount, typeof(Discount), COUNT(*) FROM [Order Details] "
                       "WHERE Discount IN (0, 0.05, 0.1, 0.15, 0.2, 0.25) GROUP BY Discount"),
              (Rows{{"0.0", "real", "1317"},
                    {"0.05", "real", "185"},
                    {"0.1", "real", "173"},
                    {"0.15", "real", "157"},
                    {"0.2", "real", "161"},
                    {"0.25", "real", "154"}}));
    // The six groups above add up to 2147 rows, so 8 of the 2155 have a discount outside the list;
    // this count makes sure they are read as well.
    EXPECT_EQ(db.Query("SELECT COUNT(*) FROM [Order Details]"), (Rows{{"2155"}}));
}

TEST_F(AccessTest, ReadsAnAce12FileWithCurrencyAsExactDecimals) {
    SqlConnection db(AccessFile(Sample("ASampleDatabase.accdb")));
    // Cost reaches SQLite as a real, whose text has a decimal point even for a whole amount: 2450
    // shows as 2450.0.
    EXPECT_EQ(db.Query("SELECT [Asset No], Acquired, Cost, typeof(Cost), Comments "
                       "FROM [Asset Items] LIMIT 2"),
              (Rows{{"30050", "1997-09-02 00:00:00", "1995.5", "real", "NULL"},
                    {"30051", "1997-09-02 00:00:00", "2450.0", "real", "NULL"}}));
}

// An OLE object is read as the bytes mdb-export gives, kept in the row or in long-value pages.
TEST_F(AccessTest, ReadsOleObjectsAsBinaryValues) {
    const std::string file = Sample("test2V2000.mdb");
    SqlConnection db(AccessFile(file));
    // The value is fetched as type, length and hex digits because Query returns text cut at the
    // first zero byte, which raw binary may well contain.
    const Rows ours = db.Query(
        "SELECT typeof(RESERVED_BINARY_DATA), length(RESERVED_BINARY_DATA), "
        "hex(RESERVED_BINARY_DATA) FROM MSP_PROJECTS WHERE PROJ_ID = 1");
    // Fatal on a wrong row count, because the checks below index the first row.
    ASSERT_EQ(ours.size(), 1u);
    EXPECT_EQ(ours[0][0], "blob");
    EXPECT_EQ(ours[0][1], "22970");
    // mdb-export is the independent reader. The script finds the column by its name in the header
    // line and takes the first data line, which has to be the project with PROJ_ID 1. It prints
    // without a newline, since the text must equal SQLite's hex digits exactly.
    const std::string theirs =
        RunCommand("mdb-export -b hex -Q -d '|' '" + file +
                   "' MSP_PROJECTS | /usr/bin/python3 -c 'import sys; lines = "
                   "sys.stdin.read().split(\"\\n\"); "
                   "i = lines[0].split(\"|\").index(\"RESERVED_BINARY_DATA\"); "
                   "print(lines[1].split(\"|\")[i], "
                   "end=\"\")'");
    EXPECT_EQ(ours[0][2], theirs);
}

// Date/Time Extended values read as timestamps (as the text column beside them shows them); one
// with more digits of a second than a timestamp holds is an error naming it, and the other
// columns read.
TEST_F(AccessTest, ReadsDateTimeExtendedColumnsAsTimestamps) {
    const std::string file = Sample("extDateTestV2019.accdb");
    SqlConnection db(AccessFile(file));
    EXPECT_EQ(db.Query("SELECT type FROM pragma_table_info('Table1') WHERE name = 'DateExt'"),
              (Rows{{"TIMESTAMP"}}));
    // LIMIT 5 stops before row 6, whose DateExt is an error. DateExtStr shows the same moments in
    // US notation: "12:45:00.0000000 PM" stands beside 12:45:00, and the AM value beside 01:45:00.
    EXPECT_EQ(db.Query("SELECT ID, DateExt, DateExtStr FROM Table1 LIMIT 5"),
              (Rows{{"1", "2020-06-17 00:00:00", "6/17/2020"},
                    {"2", "2021-06-14 00:00:00", "6/14/2021"},
                    {"3", "2021-06-14 12:45:00", "6/14/2021 12:45:00.0000000 PM"},
                    {"4", "2021-06-14 01:45:00", "6/14/2021 1:45:00.0000000 AM"},
                    {"5", "NULL", "NULL"}}));
    // Without a LIMIT the scan gets to row 6 and fails there, and Exec returns that message. The
    // query below leaves DateExt out and so reads row 6 and those after it.
    EXPECT_EQ(db.Exec("SELECT DateExt FROM Table1"),
              file +
                  ", table Table1: row 6, column DateExt: "
                  "'0000000000000737954:0000000819123456789:7' has more digits of a second "
                  "than a timestamp holds (6)");
    // Rows of the second page (their offsets flagged) and a calculated column read too.
    EXPECT_EQ(db.Query("SELECT ID, DateNormal, DateNormalCalc FROM Table1 WHERE ID > 4"),
              (Rows{{"5", "NULL", "NULL"},
                    {"6", "2021-06-14 22:45:12", "2021-06-14 22:45:12"},
                    {"9", "1265-06-14 12:45:00", "1265-06-14 12:45:00"},
                    {"7", "1765-06-14 12:45:00", "1765-06-14 12:45:00"},
                    {"8", "0100-06-14 12:45:00", "0100-06-14 12:45:00"}}));
}

TEST_F(AccessTest, RefusesEveryWrite) {
    SqlConnection db(AccessFile(Sample("nwind.mdb")));
    // One text serves the three statements: insert, update and delete must be refused with the
    // same message, which names the file and the table. The sample is opened in place, so a write
    // that got through would change the shared file.
    const std::string refusal = Sample("nwind.mdb") +
                                ", table Shippers: Access databases are read-only here: no "
                                "library on this system writes them";
    EXPECT_EQ(db.Exec("INSERT INTO Shippers (ShipperID) VALUES (99)"), refusal);
    EXPECT_EQ(db.Exec("UPDATE Shippers SET Phone = 'x'"), refusal);
    EXPECT_EQ(db.Exec("DELETE FROM Shippers"), refusal);
}

struct BadAccessFile {
    const char* Name;
    // A string rather than a char pointer, so that the contents may hold zero bytes.
    std::string Bytes;
};

// Not based on AccessTest: the files are made by the test itself, so it runs even where the
// samples are absent.
class AccessDamage : public testing::TestWithParam<BadAccessFile> {};

TEST_P(AccessDamage, IsAClearErrorNamingTheFile) {
    TempDir dir;
    const std::string path = dir.File("bad.mdb");
    // "Missing" and "Empty" have the same empty bytes; the name tells them apart. "Missing" is
    // never written, while "Empty" becomes a file of length zero.
    if (std::string(GetParam().Name) != "Missing") {
        WriteFile(path, GetParam().Bytes);
    }
    try {
        // No statement is run: the connection itself must refuse the file while attaching it.
        SqlConnection db(AccessFile(path));
        FAIL() << "no error";
    } catch (const EOleException& error) {
        // Finding the prefix at position 0 means the message starts with the path; the reason
        // after it differs by case and is not checked.
        EXPECT_EQ(error.Message().rfind(path + ": ", 0), 0u) << error.Message();
    }
}

// The length 20 is needed because the header starts with a zero byte, where a plain C string would
// end: 4 bytes, the 15 of "Standard Jet DB" and a closing zero. With the 200 zeros after it the
// file has 220 bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, AccessDamage,
    testing::Values(BadAccessFile{"Missing", ""}, BadAccessFile{"Empty", ""},
                    BadAccessFile{"Text", std::string(5000, 'x')},
                    BadAccessFile{"HeaderOnly", std::string("\0\x01\0\0Standard Jet DB\0", 20) +
                                                    std::string(200, '\0')}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace quorvane::ado::filedb::test

namespace quorvane::ado::filedb::test {
namespace {

// What the process writes on its standard output and error while it lives, caught in a file.
class CapturedOutput {
  public:
    // The duplicates keep the real output and error streams reachable while descriptors 1 and 2
    // point to the file. The flush comes first, or text buffered before the capture would end up
    // in it.
    CapturedOutput() : savedOut_(dup(1)), savedErr_(dup(2)) {
        std::fflush(nullptr);
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Both descriptors share one open file and so one write position; output and errors follow
        // each other instead of overwriting.
        dup2(fd, 1);
        dup2(fd, 2);
        ::close(fd);
    }
    // Puts the streams back when a test leaves before calling Text; after Text it does nothing.
    ~CapturedOutput() { Restore(); }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // Ends the capture before reading, so buffered text reaches the file and gtest's own messages
    // go to the real output again. What is printed after this call is not caught.
    std::string Text() {
        Restore();
        return ReadFile(file_);
    }

  private:
    void Restore() {
        // A negative descriptor marks streams already restored, which lets Text and the destructor
        // both call this.
        if (savedOut_ < 0) {
            return;
        }
        // Flushed while the file is still in place; later, the caught text would go to the real
        // output.
        std::fflush(nullptr);
        dup2(savedOut_, 1);
        dup2(savedErr_, 2);
        ::close(savedOut_);
        ::close(savedErr_);
        savedOut_ = savedErr_ = -1;
    }

    // Declared before file_, whose initializer uses it; members are built in the order of
    // declaration.
    TempDir dir_;
    std::string file_ = dir_.File("output.txt");
    int savedOut_;
    int savedErr_;
};

// The error a statement ends with, whether the connection or the statement raises it.
std::string ErrorOf(const std::string& file, const std::string& sql) {
    try {
        SqlConnection db(AccessFile(file));
        return db.Exec(sql);
    } catch (const EOleException& error) {
        return error.Message();
    }
}

struct CutFile {
    const char* Name;
    std::uintmax_t Bytes;  // the first bytes of nwind.mdb kept
    // Starts with its own punctuation, as some errors name the list of tables between the path and
    // the reason.
    std::string Error;     // after the file's name
};

// AccessTest is already a gtest fixture, so the parameter comes from WithParamInterface; its SetUp
// still skips or fails when the samples are absent.
class AccessCutShort : public AccessTest, public testing::WithParamInterface<CutFile> {};

// A file cut short is damaged whatever table is read, and mdbtools says nothing of it.
TEST_P(AccessCutShort, IsADamagedFileNotAShortTable) {
    TempDir dir;
    const std::string path = dir.File("cut.mdb");
    std::filesystem::copy_file(Sample("nwind.mdb"), path);
    // The copy may take over the sample's permissions; if those are read-only, the resize below
    // needs the owner's write bit added.
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    std::filesystem::resize_file(path, GetParam().Bytes);
    // Starts once the cut file is ready, so that what it catches comes from opening and reading
    // the database.
    CapturedOutput output;
    const std::string error = ErrorOf(path, "SELECT * FROM Orders");
    EXPECT_EQ(output.Text(), "");
    EXPECT_EQ(error.rfind(path + GetParam().Error, 0), 0u) << error;
}

// With 2048-byte pages, 1000000 bytes are 488 pages and 576 bytes over, refused by the size alone.
// 841 * 2048 and 4096 are whole pages, numbered 0 to 840 and 0 to 1, so those cuts show when page
// 841 or page 2 is asked for.
INSTANTIATE_TEST_SUITE_P(
    Nwind, AccessCutShort,
    testing::Values(
        CutFile{"InsideAPage", 1000000,
                ": damaged file: the file is 1000000 bytes, not a whole number of 2048-byte "
                "pages"},
        CutFile{"BetweenPages", 841 * 2048,
                ", the list of tables: damaged file: page 841 lies past the end of the file "
                "(841 pages)"},
        CutFile{"BeforeTheListOfTables", 4096,
                ", the list of tables: damaged file: page 2 lies past the end of the file (2 "
                "pages)"},
        CutFile{"InsideTheFirstPage", 1000,
                ": damaged file: the file is 1000 bytes, shorter than one page"}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST_F(AccessTest, AFileThatCannotBeReadSaysWhyAndNamesIt) {
    TempDir dir;
    const std::string folder = dir.File("folder.mdb");
    std::filesystem::create_directory(folder);
    EXPECT_EQ(ErrorOf(folder, "SELECT 1"), folder + ": cannot open: it is a folder");
    const std::string missing = dir.File("missing.mdb");
    // The reason is the system's own text, so the expected message is built with strerror and not
    // spelled out.
    EXPECT_EQ(ErrorOf(missing, "SELECT 1"), missing + ": cannot open: " + std::strerror(ENOENT));
    if (geteuid() != 0) {  // root reads any file whatever its permissions
        const std::string locked = dir.File("locked.mdb");
        // A sound database is copied, which leaves the permissions as the one reason for the
        // error.
        std::filesystem::copy_file(Sample("nwind.mdb"), locked);
        std::filesystem::permissions(locked, std::filesystem::perms::none);
        EXPECT_EQ(ErrorOf(locked, "SELECT 1"), locked + ": cannot open: " + std::strerror(EACCES));
    }
}

}  // namespace
}  // namespace quorvane::ado::filedb::test
