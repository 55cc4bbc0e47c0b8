// Whole section runs against real databases: every pair of kinds, the failure exits, the
// commit rules, the stop request, the protocol lines and the field macros.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "EngineFixture.h"
#include "data/ib/IbTestDatabase.h"
#include "engine/RunObserver.h"
#include "session/SectionRuns.h"
#include "support/TempDir.h"

namespace quorvane::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The kinds of database a run is tried with. Sqlite and OdbcSqlite use the same kind of file and
// differ in the connection string that opens it.
enum class Kind { Firebird, Text, Dbase, Sqlite, OdbcSqlite };

// These texts end up in test names, where GoogleTest accepts only letters, digits and underscores.
const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Firebird:
            return "Firebird";
        case Kind::Text:
            return "Text";
        case Kind::Dbase:
            return "dBase";
        case Kind::Sqlite:
            return "SQLite";
        case Kind::OdbcSqlite:
            return "OdbcSqlite";
    }
    return "?";
}

struct PairCase {
    Kind source;
    Kind target;
};

// Text and Dbase, for example, give the test name TextTodBase.
std::string PrintPair(const ::testing::TestParamInfo<PairCase>& info) {
    return std::string(KindName(info.param.source)) + "To" + KindName(info.param.target);
}

class TransferPairTest : public EngineFixture, public ::testing::WithParamInterface<PairCase> {
  protected:
    // The INI lines of one side ("Source" or "Target") and how to read the target back.
    struct Side {
        std::vector<std::string> lines;
        // The table as a statement must write it; a text file needs brackets, as in [people.csv].
        std::string table;
        std::string path;
        // Empty for Firebird, which is read back by its path instead.
        std::string connection;  // the ADO connection string to read it back with
    };

    // Creates a PEOPLE table of the given kind and returns the INI lines that point one side at
    // it. The side's name is built into the keys, so "Source" gives "Source Data Path=" and
    // "user_name_Source=". The braces below fill Side in the order lines, table, path, connection.
    Side MakeSide(Kind kind, const std::string& side, bool withRows) {
        const std::string pathKey = side + " Data Path=";
        const std::string typeKey = side + "Type=";
        const std::string udlKey = side + "Udl=";
        switch (kind) {
            case Kind::Firebird: {
                const std::string path = FirebirdPeople(withRows);
                return {{pathKey + path, typeKey + "InterBase", "user_name_" + side + "=SYSDBA",
                         "Password" + side + "=masterkey"},
                        "PEOPLE",
                        path,
                        ""};
            }
            case Kind::Text: {
                const std::string path = TextPeople(withRows);
                // The empty password line is needed: without the key the section would use its
                // default password "1".
                return {{pathKey + path, typeKey + "Text", "Password" + side + "="},
                        "[people.csv]",
                        path,
                        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path +
                            ";Extended Properties=Text"};
            }
            case Kind::Dbase: {
                // There is no variant with rows, so withRows has no effect here and dBase can
                // serve only as a target in this test.
                const std::string path = DbasePeople();
                return {{pathKey + path, typeKey + "dBase 5.0", "Password" + side + "="},
                        "people",
                        path,
                        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path +
                            ";Extended Properties=dBase 5.0"};
            }
            case Kind::Sqlite: {
                const std::string path = SqlitePeople(withRows);
                const std::string connection = "Provider=SQLite;Data Source=" + path;
                // A UDL side has no data path line, because the connection string already names
                // the file.
                return {{typeKey + "UDL", udlKey + connection}, "people", path, connection};
            }
            case Kind::OdbcSqlite: {
                const std::string path = SqlitePeople(withRows);
                // Without a Provider the string is a plain ODBC one, which takes the run through
                // the SQLite ODBC driver.
                const std::string connection = "Driver=SQLite3;Database=" + path;
                return {{typeKey + "UDL", udlKey + connection}, "people", path, connection};
            }
        }
        return {};
    }
};

// Runs one source kind into one target kind with the same statements, then reads the target back
// with a reader that does not depend on the section. Because all pairs must end with the same
// rows, a value that changes on its way through one kind of database shows up as a difference.
TEST_P(TransferPairTest, CopiesEveryRowAndReportsTheCount) {
    const Side source = MakeSide(GetParam().source, "Source", true);
    const Side target = MakeSide(GetParam().target, "Target", false);
    // The keys of the two sides differ by name, so their lines can stand together in one section.
    std::vector<std::string> lines = source.lines;
    lines.insert(lines.end(), target.lines.begin(), target.lines.end());
    // Each statement is spread over two numbered keys, which also checks that the lines are joined
    // into one statement.
    lines.push_back("SourceSQL1=SELECT ID, NAME, AMOUNT, BORN FROM " + source.table);
    lines.push_back("SourceSQL2=ORDER BY ID");
    lines.push_back("TargetSQL1=INSERT INTO " + target.table + " (ID, NAME, AMOUNT, BORN)");
    lines.push_back("TargetSQL2=VALUES (:ID, :NAME, :AMOUNT, :BORN)");
    const auto section = MakeSection(lines);

    section->Run(observer_);

    // The error state alone does not say what went wrong, so a failure prints the log.
    EXPECT_EQ(section->ErrorState, RunError::None) << ::testing::PrintToString(Log());
    EXPECT_THAT(Events(), ElementsAre("Started 0", "DoneCount 0 3", "Stopped 0"));
    // The target decides the reader, since a Firebird side leaves its connection string empty.
    const RowTexts rows = GetParam().target == Kind::Firebird
                              ? ReadFirebird(target.path)
                              : ReadAdo(target.connection, target.table);
    EXPECT_EQ(rows, ExpectedPeople());
    EXPECT_THAT(Log(), Contains("[S] START SourceSQL"));
    EXPECT_THAT(Log(), Contains("[S] START TargetSQL"));
}

// Every kind appears as a target at least once. dBase is missing as a source because its table
// starts empty and would have no rows to copy.
INSTANTIATE_TEST_SUITE_P(
    Pairs, TransferPairTest,
    ::testing::Values(PairCase{Kind::Firebird, Kind::Firebird},
                      PairCase{Kind::Firebird, Kind::Text}, PairCase{Kind::Firebird, Kind::Dbase},
                      PairCase{Kind::Firebird, Kind::Sqlite},
                      PairCase{Kind::Firebird, Kind::OdbcSqlite},
                      PairCase{Kind::Text, Kind::Firebird}, PairCase{Kind::Sqlite, Kind::Firebird},
                      PairCase{Kind::Text, Kind::Text}, PairCase{Kind::Text, Kind::Dbase},
                      PairCase{Kind::Text, Kind::Sqlite}, PairCase{Kind::OdbcSqlite, Kind::Text}),
    PrintPair);

class TransferTest : public EngineFixture {
  protected:
    // Builds the lines of a Firebird-to-Firebird section without type keys, relying on InterBase
    // being the default kind. The caller adds at least the target statement through extra. The
    // source is ordered by ID, so tests can rely on which row comes first.
    std::vector<std::string> FirebirdToFirebird(const std::string& source,
                                                const std::string& target,
                                                std::vector<std::string> extra) {
        std::vector<std::string> lines = {
            "Source Data Path=" + source, "Target Data Path=" + target,
            "SourceSQL1=SELECT ID, NAME, AMOUNT, BORN FROM PEOPLE ORDER BY ID"};
        lines.insert(lines.end(), extra.begin(), extra.end());
        return lines;
    }

    // Counts log lines equal to the whole text; a line that merely contains it is not counted.
    int CountLines(const std::string& text) {
        const auto log = Log();
        return static_cast<int>(std::count(log.begin(), log.end(), text));
    }
};

// R yields 0 to 49 and is joined with itself, so the source gives 50 * 50 = 2500 rows with IDs
// from 1 to 49 * 50 + 49 + 1 = 2500. With a commit every 1000 rows, the progress lines come at
// 1000 and 2000, and the last 500 rows must still be stored when the run ends.
TEST_F(TransferTest, FirebirdToFirebirdCommitsRetainingEveryNRows) {
    const std::string source = FirebirdPeople(false);
    const std::string target = FirebirdPeople(false);
    const auto section = MakeSection(
        {"Source Data Path=" + source, "Target Data Path=" + target,
         "SourceSQL1=WITH RECURSIVE R (N) AS (SELECT 0 FROM RDB$DATABASE UNION ALL",
         "SourceSQL2=SELECT N + 1 FROM R WHERE N < 49)",
         "SourceSQL3=SELECT A.N * 50 + B.N + 1 AS ID, 'n' AS NAME FROM R A CROSS JOIN R B",
         "Target_AutoCommit=1", "Target_AutoCommitRecs=1000",
         "TargetSQL1=INSERT INTO PEOPLE (ID, NAME) VALUES (:ID, :NAME)"});

    section->Run(observer_);

    EXPECT_EQ(section->ErrorState, RunError::None);
    EXPECT_EQ(CountLines("Processed 1000 records..."), 1);
    EXPECT_EQ(CountLines("Processed 2000 records..."), 1);
    EXPECT_THAT(Events(), ElementsAre("Started 0", "DoneCount 0 2500", "Stopped 0"));
    EXPECT_EQ(ReadFirebird(target).size(), 2500u);
}

TEST_F(TransferTest, FirebirdToFirebirdSkipsEachRowThatViolatesAConstraintAndDumpsIt) {
    const std::string source = FirebirdPeople(false);
    for (int id = 1; id <= 5; ++id) {
        // back() is the database that FirebirdPeople made last, so the source has to be filled
        // before the target is created below.
        firebird_.back()->Exec("INSERT INTO PEOPLE (ID, NAME) VALUES (" + std::to_string(id) +
                               ", 'n')");
    }
    const std::string target = FirebirdPeople(false);
    // Of the IDs 1 to 5 the target now refuses 2 and 4, so three rows can be stored.
    firebird_.back()->Exec("ALTER TABLE PEOPLE ADD CONSTRAINT NOT_2_4 CHECK (ID NOT IN (2, 4))");
    const auto section = MakeSection(FirebirdToFirebird(
        source, target, {"TargetSQL1=INSERT INTO PEOPLE (ID, NAME) VALUES (:ID, :NAME)"}));

    const RunSummary summary = section->Run(observer_);

    EXPECT_EQ(section->ErrorState, RunError::ExceptionCaught);
    // A refused row does not end the loop: the count of stored rows is reported as done, and the
    // run as a whole still ends as failed.
    EXPECT_THAT(Events(), ElementsAre("Started 0", "DoneCount 0 3", "Failed 0"));
    EXPECT_EQ(ReadFirebird(target), (RowTexts{"1|n|null", "3|n|null", "5|n|null"}));
    // Each skipped row's error is followed by the row's parameters.
    std::vector<std::string> skipped;
    const auto log = Log();
    for (auto line = log.begin(); line != log.end(); ++line) {
        if (line->starts_with("[S] Exception: IB_Target Execute SQL->")) {
            // An error on the last line of the log would have no line after it, so this must hold
            // before the next line is read.
            ASSERT_NE(line + 1, log.end());
            skipped.push_back(*(line + 1));
        }
    }
    EXPECT_THAT(skipped, ElementsAre("[S] ParamCount=2; ID:=2; NAME:=n; ",
                                     "[S] ParamCount=2; ID:=4; NAME:=n; "));
    // The summary keeps the failures' lines as logged: each error with its row.
    ASSERT_EQ(summary.FailureLines.size(), 4u);
    EXPECT_EQ(summary.FailureLines[0], summary.FirstError);
    EXPECT_EQ(summary.FailureLines[1], skipped[0]);
    EXPECT_TRUE(summary.FailureLines[2].starts_with("[S] Exception: IB_Target Execute SQL->"));
    EXPECT_EQ(summary.FailureLines[3], skipped[1]);
}

// The target's disk fills up under a Firebird-to-Firebird run: the section ends at once with
// one line for the error, reports the rows committed, and the target holds exactly those, a
// gap-free run from the first (rows tried after the disk came back could leave none).
TEST_F(TransferTest, FirebirdToFirebirdEndsAtOnceWhenTheTargetsDiskIsFull) {
    test::TempDir disk;
    // Mounting needs rights that a test run may not have, in which case the test is skipped and
    // does not fail.
    if (::mount("tmpfs", disk.Path().c_str(), "tmpfs", 0, "size=3m") != 0) {
        GTEST_SKIP() << "no small disk can be mounted here";
    }
    const std::string target = disk.File("target.fdb");
    {
        // The target has to lie on the small disk, so it is created here and not by
        // FirebirdPeople. The block destroys this database object before the section opens the
        // file.
        ib::IbDatabase database;
        database.SetDatabaseName(target);
        database.SetParam("user_name", "SYSDBA");
        database.Create();
        ib::test::Execute(database,
                          "CREATE TABLE PEOPLE (ID INTEGER, NAME VARCHAR(250), AMOUNT INTEGER)");
    }
    const std::string source = FirebirdPeople(false);
    // R yields 0 to 199, so the join offers 200 * 200 = 40000 rows, with names padded to 250
    // characters, to a disk of 3 MB. A commit every 100 rows leaves some rows stored before the
    // space runs out.
    const auto section =
        MakeSection({"Source Data Path=" + source, "Target Data Path=" + target,
                     "Target_AutoCommit=1", "Target_AutoCommitRecs=100",
                     "SourceSQL1=WITH RECURSIVE R (N) AS (SELECT 0 FROM RDB$DATABASE UNION ALL",
                     "SourceSQL2=SELECT N + 1 FROM R WHERE N < 199)",
                     "SourceSQL3=SELECT A.N * 200 + B.N + 1 AS ID, RPAD('n', 250, 'x') AS NAME",
                     "SourceSQL4=FROM R A CROSS JOIN R B ORDER BY 1",
                     "TargetSQL1=INSERT INTO PEOPLE (ID, NAME) VALUES (:ID, :NAME)"});

    const RunSummary summary = section->Run(observer_);

    EXPECT_EQ(section->ErrorState, RunError::ExceptionCaught);
    const auto log = Log();
    // A full disk would refuse every later row as well, so a second error line would mean that the
    // run had gone on trying.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) {
                                return line.find("IB_Target Execute SQL->") != std::string::npos;
                            }),
              1)
        << ::testing::PrintToString(log);
    const RowTexts rows = ReadFirebird(target);
    // More than none shows that earlier commits survived the error. Fewer than 40000 shows that
    // the disk really did fill up, without which the test would prove nothing.
    EXPECT_GT(rows.size(), 0u);
    EXPECT_LT(rows.size(), 40000u);
    EXPECT_EQ(summary.Rows, static_cast<long long>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        // The text before the first bar is the ID. The row at index 0 must have ID 1, the next ID
        // 2 and so on, so one lost row breaks all comparisons after it.
        ASSERT_EQ(rows[i].substr(0, rows[i].find('|')), std::to_string(i + 1));
    }
    ::umount2(disk.Path().c_str(), MNT_DETACH);
}

// %name% stands inside a literal and %ID% outside one, and the macro matches the field NAME in
// another letter case. For row 2 the value O'Brien must have its apostrophe doubled to stay in the
// literal, which gives the note "from O'Brien, 2".
TEST_F(TransferTest, AMacroInsideALiteralKeepsTheValueOneLiteral) {
    const std::string source = FirebirdPeople(true);
    const std::string target = FirebirdPeople(false);
    const auto section = MakeSection(
        FirebirdToFirebird(source, target,
                           {"TargetSQL1=INSERT INTO PEOPLE (ID, NAME, NOTE)",
                            "TargetSQL2=VALUES (:ID, :NAME, 'from %name%, ' || %ID%)"}));

    section->Run(observer_);

    EXPECT_EQ(section->ErrorState, RunError::None) << ::testing::PrintToString(Log());
    // The target was created last, so back() is the target here.
    EXPECT_EQ(firebird_.back()->Scalar("SELECT NOTE FROM PEOPLE WHERE ID = 2").AsString(),
              "from O'Brien, 2");
    EXPECT_EQ(firebird_.back()->Scalar("SELECT COUNT(*) FROM PEOPLE").AsInt64(), 3);
}

// Values meant to leave their literal: each must reach the target's statement as one literal,
// so the target keeps its rows and holds each value as it was.
struct MacroAttackCase {
    const char* name;
    // One entry for each numbered TargetSQL line, so a case can split its statement where it
    // likes.
    std::vector<std::string> targetSql;
    // They are compared after the rows already there, so their IDs must sort behind those.
    RowTexts expected;  // rows the target's PEOPLE (ID, NAME, AMOUNT) gains
};

class MacroAttackTest : public EngineFixture,
                        public ::testing::WithParamInterface<MacroAttackCase> {};

// The source row carries two awkward values: a NOTE that reads x' OR '1'='1 once stored, and a
// NAME that is itself the text %NOTE%. If the NOTE ended its literal early, the condition of a
// DELETE would become true for all rows.
TEST_P(MacroAttackTest, AValueStaysInsideItsLiteral) {
    const std::string source = FirebirdPeople(false);
    firebird_.back()->Exec(
        "INSERT INTO PEOPLE (ID, NAME, NOTE) VALUES (7, '%NOTE%', 'x'' OR ''1''=''1')");
    // The target starts with rows, so that a DELETE that matches too much is noticed.
    const std::string target = FirebirdPeople(true);
    const RowTexts before = ReadFirebird(target);
    std::vector<std::string> lines = {"Source Data Path=" + source, "Target Data Path=" + target,
                                      "SourceSQL1=SELECT ID, NAME, NOTE FROM PEOPLE"};
    for (size_t i = 0; i < GetParam().targetSql.size(); ++i) {
        // The keys are numbered from 1 while the list is indexed from 0.
        lines.push_back("TargetSQL" + std::to_string(i + 1) + "=" + GetParam().targetSql[i]);
    }
    const auto section = MakeSection(lines);

    section->Run(observer_);

    EXPECT_EQ(section->ErrorState, RunError::None) << ::testing::PrintToString(Log());
    // For the two DELETE cases nothing is added, so the target must be exactly as it was.
    RowTexts expected = before;
    expected.insert(expected.end(), GetParam().expected.begin(), GetParam().expected.end());
    EXPECT_EQ(ReadFirebird(target), expected);
}

// In the first case the apostrophe in the comment must not count as the start of a literal, or the
// macro after it would be taken for one outside. In the second the literal opens on one line and
// closes on the next, so the lines cannot be judged separately. In the third the inserted value
// looks like a macro and must not be replaced again: row 7 is stored with the name %NOTE%.
INSTANTIATE_TEST_SUITE_P(
    Attacks, MacroAttackTest,
    ::testing::Values(
        MacroAttackCase{"ApostropheInAComment",
                        {"DELETE FROM PEOPLE /* the customer's rows */ WHERE NAME='%NOTE%'"},
                        {}},
        MacroAttackCase{"LiteralOverTwoLines", {"DELETE FROM PEOPLE WHERE NAME='", "%NOTE%'"}, {}},
        MacroAttackCase{"ValueHoldingAMacro",
                        {"INSERT INTO PEOPLE (ID, NAME) VALUES (:ID, '%NAME%')"},
                        {"7|%NOTE%|null"}}),
    [](const auto& attack) { return std::string(attack.param.name); });

// A Firebird target writes the rows of a plain INSERT in blocks, and with the protocol on row
// by row. Each case runs both ways, into a target of its own, and the two runs must end alike:
// the rows stored, the reports, the failure lines and the progress lines.
struct BlockCase {
    const char* name;
    std::string sourceSql;
    std::string targetCheck;  // a constraint the target's table gets, or empty
    // Checked against the row-by-row run, which the run in blocks is then compared with.
    std::size_t rowsStored;
};

// GoogleTest finds this by its name and prints the case's name in messages in place of its raw
// bytes.
void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << c.name;
}

class TransferBlockTest : public EngineFixture, public ::testing::WithParamInterface<BlockCase> {
  protected:
    // All that the two runs are compared by. Progress lines are kept because they show where the
    // commits fell.
    struct Outcome {
        RunError errorState;
        std::vector<std::string> events;
        std::vector<std::string> failureLines;
        std::vector<std::string> progressLines;
        RowTexts rows;
    };

    // Creates a new target, runs the source into it once and collects the result. It reads the
    // case from GetParam(), so two calls in one test differ only in rowByRow and in their target
    // file.
    Outcome RunInto(const std::string& source, bool rowByRow) {
        const std::string target = FirebirdPeople(false);
        if (!GetParam().targetCheck.empty()) {
            // Added while the table is still empty and before the run opens it.
            firebird_.back()->Exec("ALTER TABLE PEOPLE ADD CONSTRAINT C CHECK (" +
                                   GetParam().targetCheck + ")");
        }
        // 333 does not divide 2500: seven full groups make 2331 rows and leave 169 for the end of
        // the run, so commits do not line up with the total. The comment closing the statement
        // holds an apostrophe that must not be taken for the start of a literal.
        const auto section = MakeSection(
            {"Source Data Path=" + source, "Target Data Path=" + target,
             "SourceSQL1=" + GetParam().sourceSql, "Target_AutoCommit=1",
             "Target_AutoCommitRecs=333", "TargetSQL1=INSERT INTO PEOPLE (ID, NAME, AMOUNT, BORN)",
             "TargetSQL2=VALUES (:ID, :NAME, :AMOUNT, :BORN) -- the row's own values"});
        // This switch is the one difference between the two ways of writing.
        section->ProtocolEnabled = rowByRow;
        // Both runs of a test write to the same log, so the lines already there are counted and
        // skipped afterwards.
        const std::size_t logged = Log().size();
        // The fixture's observer would mix the events of both runs, so each run gets its own.
        RecordingObserver observer;
        const RunSummary summary = section->Run(observer);
        // The two empty braces are the progress lines and the rows, which are filled in below.
        Outcome outcome{section->ErrorState, observer.Events(), summary.FailureLines, {}, {}};
        const auto log = Log();
        std::copy_if(log.begin() + static_cast<std::ptrdiff_t>(logged), log.end(),
                     std::back_inserter(outcome.progressLines),
                     [](const std::string& line) { return line.starts_with("Processed "); });
        outcome.rows = EveryColumn(target);
        return outcome;
    }

    // ID|NAME|AMOUNT|BORN of every row of PEOPLE, in ID order.
    RowTexts EveryColumn(const std::string& path) {
        // ReadFirebird returns three columns without BORN, and the dates have to be compared here
        // too.
        ib::IbDatabase database;
        ib::test::Connect(database, path);
        ib::IbTransaction transaction;
        transaction.SetDefaultDatabase(&database);
        const auto query = ib::test::NewQuery(
            database, transaction, "SELECT ID, NAME, AMOUNT, BORN FROM PEOPLE ORDER BY ID");
        RowTexts rows;
        for (query->Open(); !query->Eof(); query->Next()) {
            std::string row;
            for (int i = 0; i < query->FieldCount(); ++i) {
                const Variant value = query->Fields(i).AsVariant();
                // A null is written as a word, so it cannot be confused with an empty text.
                row += (i > 0 ? "|" : "") + (value.IsNull() ? "null" : value.AsString());
            }
            rows.push_back(row);
        }
        // The query is closed before the transaction it reads in is committed.
        query->Close();
        transaction.Commit();
        return rows;
    }
};

// Fills the source with 2500 rows of mixed content. IDs ending in 0 have no NAME and those ending
// in 5 no AMOUNT, so nulls fall within the blocks. Row 4 gets the amount 4 * 1.25 - 1000 = -995,
// and row 7 the date 2000-01-01, so negative amounts and a change of year are covered.
TEST_P(TransferBlockTest, EndsAsARunRowByRow) {
    const std::string source = FirebirdPeople(false);
    firebird_.back()->Exec(
        "INSERT INTO PEOPLE (ID, NAME, AMOUNT, BORN) WITH RECURSIVE R (N) AS (SELECT 0 FROM "
        "RDB$DATABASE UNION ALL SELECT N + 1 FROM R WHERE N < 49), I (ID) AS (SELECT A.N * 50 + "
        "B.N + 1 FROM R A CROSS JOIN R B) SELECT ID, IIF(MOD(ID, 10) = 0, NULL, 'имя ' || ID), "
        "IIF(MOD(ID, 10) = 5, NULL, ID * 1.25 - 1000), DATEADD(ID DAY TO DATE '1999-12-25') FROM "
        "I");

    // The row-by-row run is the yardstick: its row count is checked against the case, and
    // everything else by comparing the two runs.
    const Outcome rowByRow = RunInto(source, true);
    const Outcome inBlocks = RunInto(source, false);

    EXPECT_EQ(rowByRow.rows.size(), GetParam().rowsStored);
    EXPECT_EQ(inBlocks.errorState, rowByRow.errorState);
    EXPECT_EQ(inBlocks.events, rowByRow.events);
    EXPECT_EQ(inBlocks.failureLines, rowByRow.failureLines);
    EXPECT_EQ(inBlocks.progressLines, rowByRow.progressLines);
    EXPECT_EQ(inBlocks.rows, rowByRow.rows);
}

// 397 divides six IDs up to 2500, the last being 2382, which leaves 2494 rows. The text case
// lengthens the name of row 1234 alone, so 2499 remain. In the last case 1 / (ID - 1503) divides
// by zero at ID 1503, and because the source is ordered, exactly the 1502 rows before it are
// stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransferBlockTest,
    ::testing::Values(
        BlockCase{"EveryRow", "SELECT ID, NAME, AMOUNT, BORN FROM PEOPLE ORDER BY ID", "", 2500},
        BlockCase{"RowsTheTargetRefusesAreSkipped",
                  "SELECT ID, NAME, AMOUNT, BORN FROM PEOPLE ORDER BY ID", "MOD(ID, 397) <> 0",
                  2494},
        BlockCase{"ATextTooLongForTheColumnSkipsItsRow",
                  "SELECT ID, IIF(ID = 1234, NAME || ' and forty more characters after the name', "
                  "NAME) AS NAME, AMOUNT, BORN FROM PEOPLE ORDER BY ID",
                  "", 2499},
        BlockCase{"AFailedReadKeepsTheRowsBeforeIt",
                  "SELECT ID, NAME, AMOUNT, BORN, 1 / (ID - 1503) AS X FROM PEOPLE ORDER BY ID", "",
                  1502}),
    [](const ::testing::TestParamInfo<BlockCase>& param) { return std::string(param.param.name); });

// The failure exits: what is logged, the reports and the state the section ends in.
struct FailureCase {
    const char* name;
    std::vector<std::string> lines;  // with @SRC@ (a Firebird PEOPLE database), @CSV@ (a Text
                                     // folder with people.csv), @DBF@ (an empty dBase folder)
    RunError errorState;
    std::vector<std::string> events;
    // Each entry is the beginning of a line, so changing details after it do not matter.
    std::vector<std::string> logLines;  // lines the log must hold, in this order
};

class TransferFailureTest : public EngineFixture,
                            public ::testing::WithParamInterface<FailureCase> {};

// All three databases are created for every case, whether its lines use them or not. The paths are
// not known until then, which is why the cases carry placeholders.
TEST_P(TransferFailureTest, EndsAsTheExitSays) {
    const std::string firebird = FirebirdPeople(true);
    const std::string text = TextPeople(true);
    const std::string dbase = DbasePeople();
    std::vector<std::string> lines;
    for (std::string line : GetParam().lines) {
        for (const auto& [placeholder, value] :
             {std::pair{std::string("@SRC@"), firebird}, std::pair{std::string("@CSV@"), text},
              std::pair{std::string("@DBF@"), dbase}}) {
            // Only the first occurrence in a line is replaced, so a case may use a placeholder
            // once per line.
            if (const auto at = line.find(placeholder); at != std::string::npos) {
                line.replace(at, placeholder.size(), value);
            }
        }
        lines.push_back(line);
    }
    const auto section = MakeSection(lines);

    section->Run(observer_);

    EXPECT_EQ(section->ErrorState, GetParam().errorState);
    EXPECT_EQ(Events(), GetParam().events);
    const auto log = Log();
    auto from = log.begin();
    for (const std::string& expected : GetParam().logLines) {
        // Each search starts behind the previous match. Other lines may therefore lie between the
        // expected ones, but the order must hold, and an entry listed twice needs two lines in the
        // log.
        const auto found = std::find_if(
            from, log.end(), [&](const std::string& line) { return line.starts_with(expected); });
        // Must stop the test here, since the step past the match below is not valid at the end of
        // the log.
        ASSERT_NE(found, log.end())
            << "no line beginning " << expected << " in " << ::testing::PrintToString(log);
        from = found + 1;
    }
}

// FailedCount appears in the cases that got as far as the rows and carries the number done before
// the failure. In AdoTargetRefusesAValue the name is repeated nine times: Anna makes 36 characters
// and is stored, O'Brien makes 63 and is refused, hence a count of 1. An UPDATE that matches no
// row is no error; it is logged for each row and the run ends normally. In the last case :ID + 1
// turns ID 1 into 2, an ID the target already holds, and the first refusal ends the run.
INSTANTIATE_TEST_SUITE_P(
    Exits, TransferFailureTest,
    ::testing::Values(
        FailureCase{
            "SourceStatementDoesNotParse",
            {"Source Data Path=@SRC@", "SourceSQL1=SELEKT 1", "TargetType=Text",
             "Target Data Path=@CSV@", "TargetSQL1=INSERT INTO [people.csv] (ID) VALUES (:ID)"},
            RunError::ExceptionCaught,
            {"Started 0", "Failed 0"},
            {"[S] START SourceSQL", "[S] M102: \"Dynamic SQL Error"}},
        FailureCase{
            "TargetDatabaseMissing",
            {"Source Data Path=@SRC@", "SourceSQL1=SELECT ID FROM PEOPLE",
             "Target Data Path=/nonexistent/target.fdb", "TargetSQL1=INSERT INTO T VALUES (:ID)"},
            RunError::StepFailed,
            {"Started 0", "Failed 0"},
            {"[S] Exception: IBDatabaseTarget.Open->", "[S] M100"}},
        FailureCase{"NoSourceStatement",
                    {"Source Data Path=@SRC@", "Target Data Path=@SRC@",
                     "TargetSQL1=SELECT 1 FROM RDB$DATABASE"},
                    RunError::StepFailed,
                    {"Started 0", "Failed 0"},
                    {"[S] M110", "[S] M101"}},
        FailureCase{"NoAdoTargetStatement",
                    {"Source Data Path=@SRC@", "SourceSQL1=SELECT ID FROM PEOPLE",
                     "TargetType=Text", "Target Data Path=@CSV@"},
                    RunError::StepFailed,
                    {"Started 0", "Failed 0"},
                    {"[S] Error: Нет SQL запроса в секции;", "[S] M101"}},
        FailureCase{
            "ParameterWithoutSourceField",
            {"Source Data Path=@SRC@", "SourceSQL1=SELECT ID FROM PEOPLE", "TargetType=dBase 5.0",
             "Target Data Path=@DBF@",
             "TargetSQL1=INSERT INTO people (ID, NAME) VALUES (:ID, :MISSING)"},
            RunError::ExceptionCaught,
            {"Started 0", "FailedCount 0 0", "Failed 0"},
            {"[S] Exception: ADOSetParam.EDatabaseError->", "[S] MISSING:=; ", "[S] Обработано 0"}},
        FailureCase{"AdoTargetRefusesAValue",
                    {"Source Data Path=@SRC@", "SourceSQL1=SELECT ID, NAME FROM PEOPLE ORDER BY ID",
                     "TargetType=dBase 5.0", "Target Data Path=@DBF@",
                     "TargetSQL1=INSERT INTO people (ID, NAME) VALUES (:ID, :NAME || :NAME || "
                     ":NAME || :NAME || :NAME || :NAME || :NAME || :NAME || :NAME)"},
                    RunError::ExceptionCaught,
                    {"Started 0", "FailedCount 0 1", "Failed 0"},
                    {"[S] Exception: ADO Target SQL->", "[S] ParamCount=2; ID:=2; NAME:=O'Brien; ",
                     "[S] ADO SQL: INSERT INTO people", "[S] Обработано 1"}},
        FailureCase{"AdoTargetChangesNoRow",
                    {"Source Data Path=@SRC@", "SourceSQL1=SELECT ID FROM PEOPLE ORDER BY ID",
                     "TargetType=dBase 5.0", "Target Data Path=@DBF@",
                     "TargetSQL1=UPDATE people SET NAME = 'x' WHERE ID = :ID"},
                    RunError::None,
                    {"Started 0", "DoneCount 0 0", "Stopped 0"},
                    {"!!! [S] Не обработано", "  ParamCount=1; ID:=1; ", "!!! [S] Не обработано",
                     "  ParamCount=1; ID:=2; "}},
        FailureCase{
            "WronglyCasedTargetKind",
            {"Source Data Path=@SRC@", "SourceSQL1=SELECT ID FROM PEOPLE", "TargetType=text",
             "Target Data Path=@CSV@", "TargetSQL1=INSERT INTO [people.csv] (ID) VALUES (:ID)"},
            RunError::StepFailed,
            {"Started 0", "Failed 0"},
            {"[S] Exception: при создании DB компонент: \"Unknown database kind "
             "TargetType=text (letter case counts); the known kinds are InterBase, "
             "Access 2000, Excel 8.0, Paradox 7.x, dBase 5.0, Text, UDL, Excel 12.0 Xml, or "
             "empty for Access\"",
             "[S] M101"}},
        FailureCase{"UnknownSourceKind",
                    {"SourceType=Oracle 9i", "Source Data Path=@CSV@",
                     "SourceSQL1=SELECT ID FROM [people.csv]", "Target Data Path=@SRC@",
                     "TargetSQL1=INSERT INTO PEOPLE (ID) VALUES (:ID)"},
                    RunError::StepFailed,
                    {"Started 0", "Failed 0"},
                    {"[S] Exception: при создании DB компонент: \"Unknown database kind "
                     "SourceType=Oracle 9i (letter case counts)",
                     "[S] M101"}},
        FailureCase{"WronglyCasedUdlKind",
                    {"Source Data Path=@SRC@", "SourceSQL1=SELECT ID FROM PEOPLE", "TargetType=UDl",
                     "TargetUdl=Provider=SQLite;Data Source=@DBF@/x.db",
                     "TargetSQL1=INSERT INTO T (ID) VALUES (:ID)"},
                    RunError::StepFailed,
                    {"Started 0", "Failed 0"},
                    {"[S] Exception: при создании DB компонент: \"Unknown database kind "
                     "TargetType=UDl (letter case counts)",
                     "[S] M101"}},
        FailureCase{
            "TextSourceReadsIntoAFirebirdTargetThatRefusesARow",
            {"SourceType=Text", "Source Data Path=@CSV@",
             "SourceSQL1=SELECT ID, NAME FROM [people.csv] ORDER BY ID", "Target Data Path=@SRC@",
             "TargetSQL1=INSERT INTO PEOPLE (ID, NAME) VALUES (:ID + 1, :NAME)"},
            RunError::ExceptionCaught,
            {"Started 0", "FailedCount 0 0", "Failed 0"},
            {"[S] Exception: IB_Target Execute SQL->", "IB_Ext SQL: INSERT INTO PEOPLE",
             "Обработано 0"}}),
    [](const ::testing::TestParamInfo<FailureCase>& param) {
        return std::string(param.param.name);
    });

// Text the target's code page cannot hold fails its row: the log names the column and the
// character, and the row by its parameter dump; nothing of the row is stored.
struct CodePageCase {
    const char* name;
    bool firebirdTarget;  // with lc_ctype_Target=WIN1251; else a dBase table in Windows-1251
    // Placed between apostrophes in the source statement, so it must not contain one itself.
    std::string text;
    std::string error;
};

class TransferCodePageTest : public EngineFixture,
                             public ::testing::WithParamInterface<CodePageCase> {};

// The source statement picks a single row and replaces its name by the case's text. If that row
// fails, the target must stay completely empty, which also shows that the ID was not stored
// without its name.
TEST_P(TransferCodePageTest, FailsTheRowNamingColumnCharacterAndRow) {
    const CodePageCase& c = GetParam();
    const std::string source = FirebirdPeople(true);
    const std::string target = c.firebirdTarget ? FirebirdPeople(false) : DbasePeople("LDID/201");
    std::vector<std::string> lines = {
        "Source Data Path=" + source, "lc_ctype_Source=UTF8",
        "SourceSQL1=SELECT ID, '" + c.text + "' AS NAME FROM PEOPLE WHERE ID = 1",
        "Target Data Path=" + target,
        "TargetSQL1=INSERT INTO PEOPLE (ID, NAME) VALUES (:ID, :NAME)"};
    // Firebird needs no type line, being the default, but it needs the character set.
    lines.push_back(c.firebirdTarget ? "lc_ctype_Target=WIN1251" : "TargetType=dBase 5.0");
    const auto section = MakeSection(lines);

    section->Run(observer_);

    EXPECT_EQ(section->ErrorState, RunError::ExceptionCaught);
    // The first character that does not fit is the one named: á in the dBase case, although later
    // characters do not fit either.
    EXPECT_THAT(Log(), Contains(HasSubstr(c.error)));
    // The dump shows the text as it was read, with the characters the target could not take.
    EXPECT_THAT(Log(), Contains("[S] ParamCount=2; ID:=1; NAME:=" + c.text + "; "));
    if (c.firebirdTarget) {
        EXPECT_EQ(ReadFirebird(target), RowTexts{});
    } else {
        EXPECT_EQ(ReadAdo("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + target +
                              ";Extended Properties=dBase 5.0",
                          "people"),
                  RowTexts{});
    }
}

// The two kinds word the error differently: dBase names the file and the column, Firebird the
// parameter.
INSTANTIATE_TEST_SUITE_P(
    Targets, TransferCodePageTest,
    ::testing::Values(
        CodePageCase{"Dbase", false, "Gábor ñ 日本",
                     "people.dbf: column NAME: the character 'á' (U+00E1) is not in code page "
                     "CP1251"},
        CodePageCase{"Firebird", true, "漢字 😀 ẞ",
                     "Parameter 'NAME': the character '漢' (U+6F22) is not in code page CP1251"}),
    [](const ::testing::TestParamInfo<CodePageCase>& param) {
        return std::string(param.param.name);
    });

// Runs a long copy on a thread of its own, waits until some rows are visible in the target, then
// edits the section and asks for a stop. The count reported, the summary and the rows stored must
// agree afterwards.
TEST_F(TransferTest, AStopRequestEndsTheLoopBetweenRowsAndKeepsWhatWasCommitted) {
    // The fixture's list owns the folder, so it outlives the run that reads from it.
    const auto& dir = folders_.emplace_back(std::make_unique<TempDir>());
    std::string csv = "ID,NAME\r\n";
    // Many rows, so that the run is still busy when the stop request arrives.
    for (int id = 1; id <= 200000; ++id) {
        csv += std::to_string(id) + ",n\r\n";
    }
    WriteFile(dir->File("many.csv"), csv);
    const std::string target = FirebirdPeople(false);
    // Target_AutoCommit is not set, yet the loop below relies on rows becoming visible in the
    // target during the run.
    const auto section =
        MakeSection({"SourceType=Text", "Source Data Path=" + dir->Path().string(),
                     "SourceSQL1=SELECT ID, NAME FROM [many.csv]", "Target Data Path=" + target,
                     "TargetSQL1=INSERT INTO PEOPLE (ID, NAME) VALUES (:ID, :NAME)"});
    SectionRuns runs;
    ASSERT_TRUE(runs.Start(section, observer_, false));

    // Checking IsRunning as well keeps a run that ended early from leaving this loop waiting for
    // ever.
    while (ReadFirebird(target).size() < 20 && runs.IsRunning(*section)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The run works on the settings it started with: editing the section touches none of them.
    section->Name = "Renamed";
    // Had the run read these lines, its rows would not be there to count.
    section->Target.Sql = {"DELETE FROM PEOPLE"};
    // Stop asks for the end and JoinAll waits for it; before that the events and the stored rows
    // could still change.
    runs.Stop(*section);
    runs.JoinAll();

    EXPECT_FALSE(runs.IsRunning(*section));
    const auto events = Events();
    // Start, count and end are expected. The check must stop the test, as the entries are read by
    // index below.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2], "Stopped 0");
    const size_t stored = ReadFirebird(target).size();
    // The stored rows are counted first, because how many there are depends on when the stop
    // arrived.
    EXPECT_EQ(events[1], "DoneCount 0 " + std::to_string(stored));
    EXPECT_GE(stored, 20u);
    // Fewer than all rows shows that the request, and not the end of the file, ended the run.
    EXPECT_LT(stored, 200000u);
    const auto summaries = observer_.Summaries();
    ASSERT_EQ(summaries.size(), 1u);
    // The name from before the edit, which shows that the summary uses the settings the run
    // started with.
    EXPECT_EQ(summaries[0].SectionName, "S");
    EXPECT_EQ(summaries[0].Outcome, RunOutcome::Stopped);
    EXPECT_EQ(summaries[0].Rows, static_cast<long long>(stored));
}

// Both passwords contain the word "secret", so one search through every line covers the Firebird
// and the ADO side.
TEST_F(TransferTest, ProtocolLinesNeverShowAPassword) {
    const std::string source = FirebirdPeople(true);
    const std::string dbase = DbasePeople();
    const auto section = MakeSection(
        {"Source Data Path=" + source, "PasswordSource=fb-secret-1", "lc_ctype_Source=UTF8",
         "SourceSQL1=SELECT ID, NAME FROM PEOPLE", "TargetType=dBase 5.0",
         "Target Data Path=" + dbase, "PasswordTarget=jet-secret-2",
         "TargetSQL1=INSERT INTO people (ID, NAME) VALUES (:ID, :NAME)"});
    // With the protocol on, connection parameters and row values are logged, and those are the
    // lines in which a password could appear.
    section->ProtocolEnabled = true;

    section->Run(observer_);

    EXPECT_EQ(section->ErrorState, RunError::None);
    const auto log = Log();
    for (const std::string& line : log) {
        EXPECT_THAT(line, Not(HasSubstr("secret"))) << line;
    }
    // The parameter is still listed, with its value replaced by ***, so the log keeps showing that
    // a password was set.
    EXPECT_THAT(log,
                Contains("[S]: IB Source Params - user_name=SYSDBA,password=***,lc_ctype=UTF8"));
    EXPECT_THAT(log, Contains(HasSubstr(
                         "[S]: ADO DB Target ConnectionString = "
                         "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=***;")));
    EXPECT_THAT(log, Contains("[S]: SourceSQL - \"SELECT ID, NAME FROM PEOPLE\""));
    EXPECT_THAT(log, Contains("[S] ID:=1; NAME:=Anna; "));
    EXPECT_THAT(log, Contains("[S] Обработано 3"));
}

// Runs a good section and then a failing one into the same target. The first leaves three rows
// behind, so a count of 0 for the second shows that a summary counts its own run's rows and not
// those in the table.
TEST_F(TransferTest, TheSummaryOfARunHoldsItsOutcomeRowsAndFirstError) {
    const std::string source = FirebirdPeople(true);
    const std::string target = FirebirdPeople(false);
    const auto good = MakeSection(FirebirdToFirebird(
        source, target, {"TargetSQL1=INSERT INTO PEOPLE (ID, NAME) VALUES (:ID, :NAME)"}));
    const RunSummary ok = good->Run(observer_);
    EXPECT_EQ(ok.SectionName, "S");
    EXPECT_EQ(ok.Outcome, RunOutcome::Ok);
    EXPECT_EQ(ok.Rows, 3);
    EXPECT_GE(ok.ElapsedSeconds, 0.0);
    EXPECT_EQ(ok.FirstError, "");

    // The target has no table NOWHERE, so the statement fails for a reason that has nothing to do
    // with the rows.
    const auto bad = MakeSection(FirebirdToFirebird(
        source, target, {"TargetSQL1=INSERT INTO NOWHERE (ID, NAME) VALUES (:ID, :NAME)"}));
    const RunSummary failed = bad->Run(observer_);
    EXPECT_EQ(failed.Outcome, RunOutcome::Failed);
    EXPECT_EQ(failed.Rows, 0);
    ASSERT_FALSE(failed.FirstError.empty());
    // rfind with position 0 can match only at the start of the text, so this tests for the
    // section's prefix.
    EXPECT_EQ(failed.FirstError.rfind("[S] ", 0), 0u) << failed.FirstError;
    // The summary's text is the logged line itself, so it can be looked up in the log.
    EXPECT_THAT(Log(), Contains(failed.FirstError));
    // One line only: unlike a refused row, this error has no parameter dump after it.
    EXPECT_EQ(failed.FailureLines, std::vector<std::string>{failed.FirstError});
    EXPECT_TRUE(ok.FailureLines.empty());
}

}  // namespace
}  // namespace quorvane::test
