// Transactions and crashes: rows reach the files at COMMIT and not before, ROLLBACK leaves the
// files as they were, a process killed mid-way leaves files their readers accept, and a torn
// tail is read past, left as it is by readers and repaired by the next write.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "SqlFixture.h"
#include "dbase/DbfBuilder.h"
#include "support/TempDir.h"

namespace quorvane::ado::filedb::test {
namespace {

using quorvane::test::ReadFile;
using quorvane::test::TempDir;
using quorvane::test::WriteFile;

// Dbase picks the sample file, the connection options and the SQL texts together, so one test body
// serves both formats.
struct FormatCase {
    const char* Name;
    bool Dbase;
};

// Both formats start with exactly one committed row, named a. The counts expected in the tests
// build on that 1, so a change to the sample data changes them all.
class Transactions : public testing::TestWithParam<FormatCase> {
  protected:
    void SetUp() override {
        if (GetParam().Dbase) {
            WriteSampleDbf(dir.File("t.dbf"), {{"a", "1", "1", "1", "20240101", "T"}});
            file = dir.File("t.dbf");
            table = "t";
            // The date is in ISO form here, while the builder above takes it as 20240101, the way
            // a DBF file stores dates.
            row = "('x', 2, 2, 2, '2024-01-02', 1)";
        } else {
            WriteFile(dir.File("t.csv"), "NAME,QTY\r\na,1\r\n");
            file = dir.File("t.csv");
            // The brackets are needed because SQL would otherwise read t.csv as table csv of
            // schema t.
            table = "[t.csv]";
            row = "('x', 2)";
        }
    }
    // Built anew on each call, so a test can open a second connection on the same folder and see
    // what really reached the files.
    FileDatabaseOptions Options() const {
        return GetParam().Dbase ? DbaseFolder(dir.Path().string())
                                : TextFolder(dir.Path().string());
    }
    std::string Count(SqlConnection& db) { return db.Query("SELECT count(*) FROM " + table)[0][0]; }

    TempDir dir;
    std::string file;
    std::string table;
    std::string row;
};

// The counts run 1 at the start, 3 inside the first transaction, 1 after ROLLBACK, 3 after COMMIT
// and 4 after the single insert. The raw bytes are compared beside them, since a count alone
// cannot tell pending rows from written ones.
TEST_P(Transactions, RowsReachTheFileAtCommitAndRollbackLeavesItAsItWas) {
    const std::string before = ReadFile(file);
    SqlConnection db(Options());
    ASSERT_EQ(db.Exec("BEGIN"), "");
    ASSERT_EQ(db.Exec("INSERT INTO " + table + " VALUES " + row + ", " + row), "");
    EXPECT_EQ(Count(db), "3");  // the transaction sees its own rows
    // The count is already 3 while the bytes are the old ones, so the two rows are held outside
    // the file until COMMIT.
    EXPECT_EQ(ReadFile(file), before);
    ASSERT_EQ(db.Exec("ROLLBACK"), "");
    EXPECT_EQ(Count(db), "1");
    EXPECT_EQ(ReadFile(file), before);

    ASSERT_EQ(db.Exec("BEGIN"), "");
    ASSERT_EQ(db.Exec("INSERT INTO " + table + " VALUES " + row), "");
    // Two separate statements this time, where the first transaction used one statement with two
    // rows. One COMMIT has to bring both.
    ASSERT_EQ(db.Exec("INSERT INTO " + table + " VALUES " + row), "");
    EXPECT_EQ(ReadFile(file), before);
    ASSERT_EQ(db.Exec("COMMIT"), "");
    EXPECT_NE(ReadFile(file), before);
    EXPECT_EQ(Count(db), "3");

    // Outside a transaction every statement commits by itself.
    const std::string committed = ReadFile(file);
    ASSERT_EQ(db.Exec("INSERT INTO " + table + " VALUES " + row), "");
    EXPECT_GT(ReadFile(file).size(), committed.size());
    // A fresh connection knows nothing of what the first one holds in memory, so 4 shows that the
    // rows are in the file.
    SqlConnection other(Options());
    EXPECT_EQ(Count(other), "4");
}

// A statement that fails halfway must take back its own earlier rows, while the transaction and
// the statements before it stay valid and can still be committed.
TEST_P(Transactions, AFailedStatementInsideATransactionLeavesNoneOfItsRows) {
    SqlConnection db(Options());
    ASSERT_EQ(db.Exec("BEGIN"), "");
    ASSERT_EQ(db.Exec("INSERT INTO " + table + " VALUES " + row), "");
    // The word many stands where a number is needed. It is in the second row of the statement, so
    // a good row has already been accepted when the failure comes.
    const std::string bad =
        GetParam().Dbase ? "('y', 'many', 1, 1, '2024-01-01', 1)" : "('y', 'many')";
    EXPECT_NE(db.Exec("INSERT INTO " + table + " VALUES " + row + ", " + bad), "");
    if (GetParam().Dbase) {
        ASSERT_EQ(db.Exec("UPDATE t SET QTY = 7"), "");
        // Row a gets 8 and then row x gets text, which a number field refuses. The 8 given to row
        // a has to be undone along with it.
        EXPECT_NE(db.Exec("UPDATE t SET QTY = CASE WHEN NAME = 'a' THEN 8 ELSE 'bad' END"), "");
        ASSERT_EQ(db.Exec("DELETE FROM t WHERE NAME = 'x'"), "");
        // QTY is 7 and not 8, which shows that the failed UPDATE left no trace while the one
        // before it still holds.
        EXPECT_EQ(db.Query("SELECT NAME, QTY FROM t"), (Rows{{"a", "7"}}));
    }
    ASSERT_EQ(db.Exec("COMMIT"), "");
    SqlConnection other(Options());
    // For text the file has row a and the one good insert, so 2. For dBase the DELETE removed that
    // insert again, so 1.
    EXPECT_EQ(Count(other), GetParam().Dbase ? "1" : "2");
}

TEST_P(Transactions, AKilledProcessLeavesOnlyCommittedRows) {
    // The fork comes before the parent opens a connection, so parent and child never share an open
    // one.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SqlConnection db(Options());
        // Run outside a transaction, so it is committed at once. This is the second of the two
        // rows expected at the end.
        db.Exec("INSERT INTO " + table + " VALUES " + row);
        db.Exec("BEGIN");
        for (int i = 0; i < 100; ++i) {
            db.Exec("INSERT INTO " + table + " VALUES " + row);
        }
        // SIGKILL cannot be caught and ends the process on the spot, so no destructor runs and the
        // connection gets no chance to roll back or tidy up.
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Makes sure that the child really died from a signal; had it ended in some other way, the
    // count below would say nothing about a crash.
    ASSERT_TRUE(WIFSIGNALED(status));
    SqlConnection db(Options());
    // The sample row and the committed insert make 2; none of the 100 rows of the open transaction
    // may appear.
    EXPECT_EQ(Count(db), "2");
}

INSTANTIATE_TEST_SUITE_P(Formats, Transactions,
                         testing::Values(FormatCase{"Text", false}, FormatCase{"dBase", true}),
                         [](const auto& param) { return std::string(param.param.Name); });

// A file is a table under t.csv and under t#csv. If each name kept pending rows of its own, the
// query would miss the row added under the other name, and COMMIT could lose the order of the
// rows.
TEST(TransactionsSharedNames, BothNamesOfAFileShareOneTransaction) {
    TempDir dir;
    WriteFile(dir.File("t.csv"), "n\n");
    SqlConnection db(TextFolder(dir.Path().string()));
    ASSERT_EQ(db.Exec("BEGIN; INSERT INTO [t.csv] VALUES (1); INSERT INTO [t#csv] VALUES (2);"),
              "");
    EXPECT_EQ(db.Query("SELECT n FROM [t#csv]"), (Rows{{"1"}, {"2"}}));
    ASSERT_EQ(db.Exec("COMMIT"), "");
    EXPECT_EQ(ReadFile(dir.File("t.csv")), "n\n1\n2\n");
}

// Before and After are compared as raw bytes, so line ends and leftovers count as much as the
// records.
struct TornCsvCase {
    const char* Name;
    std::string Before;
    std::string After;  // after appending the row 5,6
};

class TornCsv : public testing::TestWithParam<TornCsvCase> {};

TEST_P(TornCsv, IsLeftByReadersAndRepairedByTheNextWrite) {
    TempDir dir;
    WriteFile(dir.File("t.csv"), GetParam().Before);
    const FileState before = AgedFileState(dir.File("t.csv"));
    // A connection that may write must leave the torn tail alone as well, as long as it only
    // reads. What the query returns is not checked here, only the state of the file.
    for (const bool readOnly : {true, false}) {
        SqlConnection reader(TextFolder(dir.Path().string(), readOnly));
        reader.Query("SELECT * FROM [t.csv]");
    }
    EXPECT_EQ(CurrentFileState(dir.File("t.csv")), before);
    SqlConnection db(TextFolder(dir.Path().string()));
    ASSERT_EQ(db.Exec("INSERT INTO [t.csv] VALUES (5, 6)"), "");
    EXPECT_EQ(ReadFile(dir.File("t.csv")), GetParam().After);
}

// Unfinished records, whether an open quote, one field of two or a block of 4 NULs, are cut back
// to the last whole record before 5,6 is added. The record 3,4 has both its fields, so it is kept
// and given the line end it lacks. A header without a line end shows no style to copy, and then CR
// LF is written.
INSTANTIATE_TEST_SUITE_P(
    Tails, TornCsv,
    testing::Values(TornCsvCase{"UnclosedQuote", "a,b\r\n1,2\r\n3,\"x", "a,b\r\n1,2\r\n5,6\r\n"},
                    TornCsvCase{"TooFewFields", "a,b\r\n1,2\r\n3", "a,b\r\n1,2\r\n5,6\r\n"},
                    TornCsvCase{"ZeroFilledBlock", std::string("a,b\r\n1,2\r\n\0\0\0\0", 14),
                                "a,b\r\n1,2\r\n5,6\r\n"},
                    TornCsvCase{"WholeRecordWithoutLineEndIsKept", "a,b\r\n1,2\r\n3,4",
                                "a,b\r\n1,2\r\n3,4\r\n5,6\r\n"},
                    TornCsvCase{"HeaderOnlyWithoutLineEnd", "a,b", "a,b\r\n5,6\r\n"}),
    [](const auto& param) { return std::string(param.param.Name); });

// The tail here is an open quote followed by 2 MiB of text, too much to be cut as the rest of one
// torn write. The insert is refused and the file stays the same byte for byte.
TEST(TornCsvLong, AMalformedEndLongerThanARecordIsLeftAndNotAppendedTo) {
    TempDir dir;
    std::string bytes = "a,b\n";
    for (int i = 0; i < 30; ++i) {
        bytes += "1,2\n";
    }
    bytes += "3,\"" + std::string(2 * 1024 * 1024, 'x');
    WriteFile(dir.File("t.csv"), bytes);
    SqlConnection db(TextFolder(dir.Path().string()));
    EXPECT_EQ(db.Exec("INSERT INTO [t.csv] VALUES (5, 6)"),
              dir.File("t.csv") +
                  ": the file ends with an incomplete record, so no rows are appended to it");
    EXPECT_EQ(ReadFile(dir.File("t.csv")), bytes);
}

// The damage is applied in the order cut, header count, appended bytes. An empty WriteError means
// that the insert must succeed and leave a well-formed file.
struct TornDbfCase {
    const char* Name;
    int CutBytes;            // bytes removed from the end of a file of three records and its 0x1A
    int HeaderCount;         // the record count written into the header
    std::string Appended;    // bytes then appended
    std::size_t Records;     // the records read
    std::string WriteError;  // of the insert that follows, after the file's path; empty: none
};

class TornDbf : public testing::TestWithParam<TornDbfCase> {};

// Readers read the records the header counts and the file holds, and leave the file as it is;
// the next write cuts what a torn write of ours leaves and appends after the counted records,
// and refuses a file with other bytes after them.
TEST_P(TornDbf, IsReadAsCountedAndRepairedOnlyByTheNextWrite) {
    TempDir dir;
    const std::string path = dir.File("t.dbf");
    WriteSampleDbf(path, {{"a", "1", "1", "1", "20240101", "T"},
                          {"b", "2", "2", "2", "20240101", "T"},
                          {"c", "3", "3", "3", "20240101", "T"}});
    std::string bytes = ReadFile(path);
    // The file ends with the 0x1A mark, so a cut of 1 takes just the mark, and a cut of 10 takes
    // the mark and 9 bytes of the third record.
    bytes.resize(bytes.size() - static_cast<std::size_t>(GetParam().CutBytes));
    // The header holds the record count in four bytes from offset 4, lowest byte first. The counts
    // used here are tiny, so setting the first of the four is enough.
    bytes[4] = static_cast<char>(GetParam().HeaderCount);
    WriteFile(path, bytes + GetParam().Appended);
    const FileState before = AgedFileState(path);
    for (const bool readOnly : {true, false}) {
        SqlConnection reader(DbaseFolder(dir.Path().string(), readOnly));
        EXPECT_EQ(reader.Query("SELECT count(*) FROM t")[0][0], std::to_string(GetParam().Records));
    }
    EXPECT_EQ(CurrentFileState(path), before);
    SqlConnection db(DbaseFolder(dir.Path().string()));
    const std::string error = db.Exec("INSERT INTO t (NAME) VALUES ('new')");
    if (!GetParam().WriteError.empty()) {
        EXPECT_EQ(error, path + ": " + GetParam().WriteError);
        EXPECT_EQ(CurrentFileState(path), before);
        // A refused file has no repair to check; the state compared above already shows that the
        // insert wrote nothing.
        return;
    }
    ASSERT_EQ(error, "");
    const std::string repaired = ReadFile(path);
    // Header length, two bytes with the low one first. The casts keep bytes above 0x7F from
    // turning negative: 0xE1 and 0x00 must give 225, not -31.
    const auto headerLength = static_cast<std::size_t>(
        static_cast<unsigned char>(repaired[8]) | (static_cast<unsigned char>(repaired[9]) << 8));
    const auto recordLength = static_cast<std::size_t>(
        static_cast<unsigned char>(repaired[10]) | (static_cast<unsigned char>(repaired[11]) << 8));
    EXPECT_EQ(static_cast<std::size_t>(repaired[4]), GetParam().Records + 1);
    // The exact size shows that nothing of a torn or uncounted record is left behind. With
    // LastRecordTorn it is the header, three records and one end mark.
    EXPECT_EQ(repaired.size(), headerLength + (GetParam().Records + 1) * recordLength + 1);
    EXPECT_EQ(repaired.back(), '\x1A');
    // A second, independent reader has to accept the repaired file. NAME is at index 1 of the rows
    // it returns.
    const auto records = ReadDbfWithShapelib(path);
    ASSERT_EQ(records.size(), GetParam().Records + 1);
    EXPECT_EQ(records.back()[1], "new");
}

// The records read are those that are both counted and whole: a torn third record gives 2, and so
// does a whole third one that the header does not count. The insert then takes the place of that
// third record. In the last case the end mark and the 13 bytes of text make the 14 bytes in the
// message.
INSTANTIATE_TEST_SUITE_P(
    Tails, TornDbf,
    testing::Values(TornDbfCase{"Intact", 0, 3, "", 3, ""},
                    TornDbfCase{"EndMarkMissing", 1, 3, "", 3, ""},
                    TornDbfCase{"LastRecordTorn", 10, 3, "", 2, ""},
                    TornDbfCase{"UncountedRecordAppended", 0, 2, "", 2, ""},
                    TornDbfCase{"UncountedRecordWithoutEndMark", 1, 2, "", 2, ""},
                    TornDbfCase{
                        "BytesAfterTheEndMark", 0, 3, "trailing junk", 3,
                        "the file holds 14 bytes after its 3 records that are no records of ours; "
                        "they are left as they are and nothing is written"}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace quorvane::ado::filedb::test
