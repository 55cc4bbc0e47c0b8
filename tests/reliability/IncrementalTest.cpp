// Incremental sections run by the built program as a scheduler runs them: a watermark read from
// the target makes each run copy only the rows added since the last one, also after a run was
// killed; rows the target refuses go into the reject file while the rest commits, within the
// error budget. Each pair of kinds is a row of the tables below: Text into SQLite, Firebird into
// Firebird (embedded) and Text into PostgreSQL (the test server).
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "Stores.h"
#include "support/PostgresqlServer.h"
#include "support/ProgramRun.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using test::RowTally;

enum class Pair { TextToSqlite, FirebirdToFirebird, TextToPostgresql };

// The name serves as the suffix of the test's name, where GoogleTest takes only letters, digits
// and underscores, and as the end of the PostgreSQL table's name. With no default case, a compiler
// can warn when a new pair is left out.
std::string PairName(Pair pair) {
    switch (pair) {
        case Pair::TextToSqlite:
            return "TextToSqlite";
        case Pair::FirebirdToFirebird:
            return "FirebirdToFirebird";
        case Pair::TextToPostgresql:
            return "TextToPostgresql";
    }
    return "";
}

// One pair's source and target in a home folder of the test's own: the source holds the rows
// 1..n (ID, "name " + ID, ID / 100), the target a table DST of the same shape whose NAME takes
// at most 10 characters.
class Load {
  public:
    // The process ID and the pair's name keep the tables of test processes running side by side on
    // one PostgreSQL server apart.
    Load(Pair pair, const fs::path& home)
        : pair_(pair),
          home_(home),
          pgTable_("dst_" + std::to_string(::getpid()) + "_" + PairName(pair)) {
        // PostgreSQL folds unquoted identifiers to lower case, so the lowered name matches the
        // table whether or not a statement quotes it. The cast to unsigned char matters because
        // std::tolower is undefined for negative values.
        for (char& c : pgTable_) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        fs::create_directories(home / "data");
        if (pair_ == Pair::FirebirdToFirebird) {
            test::CreateFirebird(Firebird("src.fdb"));
            test::FirebirdExec(Firebird("src.fdb"), test::FirebirdCreateTable("SRC"));
            test::CreateFirebird(Firebird("dst.fdb"));
            // The limit of 10 leaves room for "name " and five digits, so "name 30000" just fits,
            // while "a name too long" has 15 characters and is refused. The primary key makes a
            // row copied twice an error instead of a silent duplicate.
            test::FirebirdExec(Firebird("dst.fdb"),
                               "CREATE TABLE DST (ID INTEGER NOT NULL PRIMARY KEY, NAME "
                               "VARCHAR(10), AMOUNT NUMERIC(12, 2))");
        } else if (pair_ == Pair::TextToSqlite) {
            sqlite3* db = nullptr;
            sqlite3_open((home / "dst.db").c_str(), &db);
            // SQLite does not enforce a length given in a column type, so the CHECK is what
            // refuses the long names here.
            sqlite3_exec(db,
                         "CREATE TABLE DST (ID INTEGER PRIMARY KEY, NAME TEXT CHECK "
                         "(length(NAME) <= 10), AMOUNT NUMERIC)",
                         nullptr, nullptr, nullptr);
            sqlite3_close(db);
        } else {
            // A process that was killed never reached the destructor, and its ID can be given out
            // again, so a table of the same name may still exist.
            test::PostgresExec("DROP TABLE IF EXISTS " + pgTable_);
            test::PostgresExec("CREATE UNLOGGED TABLE " + pgTable_ +
                               " (id integer PRIMARY KEY, name varchar(10), amount "
                               "numeric(12, 2))");
        }
    }
    // Only the PostgreSQL table lives outside the home folder and needs dropping here. The tests
    // declare the folder before the Load, so the Load is destroyed first.
    ~Load() {
        if (pair_ == Pair::TextToPostgresql) {
            test::PostgresExec("DROP TABLE IF EXISTS " + pgTable_);
        }
    }
    // A copy would drop the same PostgreSQL table when destroyed, while the other object still
    // uses it.
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;

    // The source holds the rows 1..rows; those whose ID is in `tooLong` get a name the target
    // refuses.
    void FillSource(int rows, const std::vector<int>& tooLong = {}) {
        if (pair_ == Pair::FirebirdToFirebird) {
            // Emptying the table first lets a test call this again with a larger count: the source
            // is replaced, not added to.
            test::FirebirdExec(Firebird("src.fdb"), "DELETE FROM SRC");
            test::FirebirdExec(Firebird("src.fdb"), test::FirebirdFillTable("SRC", rows));
            for (int id : tooLong) {
                test::FirebirdExec(
                    Firebird("src.fdb"),
                    "UPDATE SRC SET NAME = 'a name too long' WHERE ID = " + std::to_string(id));
            }
            return;
        }
        std::string csv = "ID,NAME,AMOUNT\n";
        for (int id = 1; id <= rows; ++id) {
            const bool refused = std::find(tooLong.begin(), tooLong.end(), id) != tooLong.end();
            // The amount is put together from integer digits, so no floating-point rounding enters
            // and two decimals are always written: ID 1234 gives 12, 3 and 4, that is 12.34, and
            // ID 7 gives 0.07.
            csv += std::to_string(id) + "," +
                   (refused ? std::string("a name too long") : "name " + std::to_string(id)) + "," +
                   std::to_string(id / 100) + "." + std::to_string(id % 100 / 10) +
                   std::to_string(id % 10) + "\n";
        }
        // The whole file is written anew at each call; with 0 rows it holds just the header line.
        test::WriteFile(home_ / "data" / "src.csv", csv);
    }

    // The INI file of one section copying the source's rows after the watermark, committing
    // every 1000 rows, with the extra keys given.
    void WriteIni(const std::string& extra) const {
        std::string ini = "[Load]\n";
        if (pair_ == Pair::FirebirdToFirebird) {
            // The ascending order is what makes the highest ID in the target a valid watermark
            // after a kill. Were row 5000 committed before row 4000, the next run would start
            // after 5000 and never copy 4000.
            ini +=
                Side("Source", Firebird("src.fdb").name) +
                "SourceSQL1=SELECT ID, NAME, AMOUNT FROM SRC WHERE ID > :WATERMARK ORDER BY ID\n";
        } else {
            ini += "SourceType=Text\nSource Data Path=" + (home_ / "data").string() +
                   "\nSourceSQL1=SELECT ID, NAME, AMOUNT FROM [src.csv] WHERE ID > :WATERMARK "
                   "ORDER BY ID\n";
        }
        if (pair_ == Pair::FirebirdToFirebird) {
            ini += Side("Target", Firebird("dst.fdb").name);
        } else {
            ini += "TargetType=UDL\nTargetUdl=" + TargetConnection() + "\n";
        }
        // COALESCE turns the NULL that MAX gives for an empty table into 0, which lies below the
        // first ID, so the first run takes every row. The extra keys fall into the same section
        // and must be whole lines, each with its line end.
        ini += "TargetSQL1=INSERT INTO " + TargetTable() +
               " (ID, NAME, AMOUNT) VALUES (:ID, :NAME, :AMOUNT)\n"
               "Target_WatermarkSQL1=SELECT COALESCE(MAX(ID), 0) FROM " +
               TargetTable() + "\nTarget_AutoCommit=1\nTarget_AutoCommitRecs=1000\n" + extra;
        test::WriteFile(home_ / "Quorvane.ini", ini);
    }

    RowTally TargetTally() const {
        if (pair_ == Pair::FirebirdToFirebird) {
            return test::FirebirdTally(Firebird("dst.fdb"), "DST");
        }
        if (pair_ == Pair::TextToPostgresql) {
            return test::PostgresTally(pgTable_);
        }
        // One query returns both numbers, such as "1500 1125750" for the rows 1..1500. Without
        // COALESCE, SUM over an empty table is NULL, and joining NULL to the count would make the
        // whole result NULL.
        const std::string out =
            test::RunCommand("sqlite3 " + (home_ / "dst.db").string() +
                             " 'SELECT COUNT(*) || \" \" || COALESCE(SUM(ID), 0) FROM DST'");
        RowTally tally;
        long long count = 0;
        long long sum = 0;
        std::sscanf(out.c_str(), "%lld %lld", &count, &sum);
        tally = {count, sum};
        return tally;
    }

    // A key is held at most once: the count of distinct IDs equals the count of rows.
    long long DistinctIds() const {
        const std::string sql = "SELECT COUNT(DISTINCT ID) FROM " + TargetTable();
        if (pair_ == Pair::FirebirdToFirebird) {
            // The tally helper is given a subquery in place of a table name, so its count is that
            // of the distinct IDs.
            return test::FirebirdTally(Firebird("dst.fdb"), "(SELECT DISTINCT ID FROM DST) AS D")
                .count;
        }
        if (pair_ == Pair::TextToPostgresql) {
            return test::PostgresTally("(SELECT DISTINCT id FROM " + pgTable_ + ") AS d").count;
        }
        return std::stoll(
            test::RunCommand("sqlite3 " + (home_ / "dst.db").string() + " '" + sql + "'"));
    }

    // Only the PostgreSQL pair depends on something outside the home folder. Tests ask this before
    // they write the INI file or start the program.
    bool Available() const {
        return pair_ != Pair::TextToPostgresql || test::PostgresqlConnectionString().has_value();
    }

  private:
    test::FirebirdLogin Firebird(const std::string& file) const {
        return {(home_ / file).string(), "SYSDBA", "masterkey"};
    }
    // The side's name stands at a different place in each key: "Source" gives SourceType, Source
    // Data Path, user_name_Source and PasswordSource.
    static std::string Side(const std::string& side, const std::string& path) {
        return side + "Type=InterBase\n" + side + " Data Path=" + path + "\nuser_name_" + side +
               "=SYSDBA\nPassword" + side + "=masterkey\n";
    }
    std::string TargetConnection() const {
        if (pair_ == Pair::TextToSqlite) {
            return "Provider=SQLite;Data Source=" + (home_ / "dst.db").string();
        }
        return test::PostgresqlConnectionString().value_or("");
    }
    std::string TargetTable() const { return pair_ == Pair::TextToPostgresql ? pgTable_ : "DST"; }

    Pair pair_;
    fs::path home_;
    std::string pgTable_;
};

// Sums of the IDs 1..n without those given.
RowTally TallyWithout(int rows, const std::vector<int>& left) {
    // The IDs left out must be distinct and within 1..rows, since each is subtracted unchecked.
    // For 399 rows without 100, 200 and 300 the count is 396 and the sum 79800 - 600 = 79200.
    RowTally tally = test::ExpectedTally(rows);
    for (int id : left) {
        --tally.count;
        tally.idSum -= id;
    }
    return tally;
}

class IncrementalTest : public ::testing::TestWithParam<Pair> {};

TEST_P(IncrementalTest, EachHourlyRunCopiesExactlyTheRowsAddedSinceTheLast) {
    test::TempDir home;
    Load load(GetParam(), home.Path());
    if (!load.Available()) {
        GTEST_SKIP() << test::kNoPostgresqlServer;
    }
    load.WriteIni("");
    // The steps cover an empty source, a first load, a run with nothing new and a run that adds
    // 4200 - 1500 = 2700 rows. The INI file stays the same throughout, so only the target carries
    // state from one run to the next.
    for (const int rows : {0, 1500, 1500, 4200}) {
        load.FillSource(rows);
        const auto outcome =
            test::RunProgram(QUORVANE_EXECUTABLE, home.Path(), "--summary-json run.json", 300);
        ASSERT_EQ(outcome.status, 0) << outcome.output << test::ReadLogs(home.Path());
        EXPECT_EQ(load.TargetTally(), test::ExpectedTally(rows)) << "after the run at " << rows;
        EXPECT_EQ(load.DistinctIds(), rows);
    }
    const auto check = test::RunProgram(QUORVANE_EXECUTABLE, home.Path(), "--check", 300);
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("Load: ok\n  watermark: 4200\n"), std::string::npos)
        << check.output;
    const std::string json = test::ReadFile(home.Path() / "run.json");
    EXPECT_NE(json.find("\"rows\": 2700, \"seconds\""), std::string::npos) << json;
    // The summary gives the watermark the last run started from, 1500, whereas the check above
    // reads the target after that run and finds 4200.
    EXPECT_NE(json.find("\"watermark\": \"1500\""), std::string::npos) << json;
    const std::string log = test::ReadLogs(home.Path());
    EXPECT_NE(log.find("[Load] Watermark: 0"), std::string::npos) << log;
    EXPECT_NE(log.find("[Load] ok, 2700 rows"), std::string::npos) << log;
}

TEST_P(IncrementalTest, ARunKilledMidwayIsFollowedByOneThatCopiesEachRowExactlyOnce) {
    test::TempDir home;
    Load load(GetParam(), home.Path());
    if (!load.Available()) {
        GTEST_SKIP() << test::kNoPostgresqlServer;
    }
    constexpr int kRows = 30000;
    load.WriteIni("");
    load.FillSource(kRows);
    // The seed differs at each execution, so the kills fall at other moments every time.
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::chdir(home.Path().c_str());
            // The env array holds pointers into these strings, so the vector must stay alive and
            // unchanged until execve. The null pointer appended below marks the end of the array.
            std::vector<std::string> settings = test::ProgramEnvironment(home.Path());
            std::vector<char*> env;
            for (std::string& setting : settings) {
                env.push_back(setting.data());
            }
            env.push_back(nullptr);
            // execve returns only when it fails; _exit then ends the child at once, without
            // running the cleanup of the test objects it inherited from the parent.
            char* argv[] = {const_cast<char*>(QUORVANE_EXECUTABLE), nullptr};
            ::execve(QUORVANE_EXECUTABLE, argv, env.data());
            ::_exit(127);
        }
        // The kill falls anywhere: before the first commit, between commits or after the end.
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 400)(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The child has been reaped by now, so it can write nothing more. The count picks the
        // expected sum: 2000 rows must add up to 2001000, which a gap in the IDs would change.
        // Rounds build on each other, as the target is not emptied between them.
        const RowTally partial = load.TargetTally();
        EXPECT_EQ(partial, test::ExpectedTally(static_cast<int>(partial.count)))
            << "the killed run left a prefix of the source";
    }
    const auto outcome = test::RunProgram(QUORVANE_EXECUTABLE, home.Path(), "", 300);
    ASSERT_EQ(outcome.status, 0) << outcome.output << test::ReadLogs(home.Path());
    EXPECT_EQ(load.TargetTally(), test::ExpectedTally(kRows));
    EXPECT_EQ(load.DistinctIds(), kRows);
}

// The script fixes the order of the columns and wants some error text in each row, but does not
// print that text, since its wording depends on the target. It needs at least one data row, as it
// reads the header from rows[0].
const char* const kRejectReader = R"(import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], encoding='utf-8', newline='')))
assert list(rows[0].keys()) == ['ID', 'NAME', 'AMOUNT', 'quorvane_error', 'quorvane_row'], rows[0]
for r in rows:
    assert r['quorvane_error'], r
    print(r['ID'], r['quorvane_row'], r['NAME'])
)";

TEST_P(IncrementalTest, RefusedRowsGoToTheRejectFileWhileTheRestCommits) {
    test::TempDir home;
    Load load(GetParam(), home.Path());
    if (!load.Available()) {
        GTEST_SKIP() << test::kNoPostgresqlServer;
    }
    // Row 1000 is the last of the first thousand, the interval at which the section commits, and
    // 9999 comes just before the final row, so refusals fall at the edges as well as in the
    // middle.
    const std::vector<int> refused{1000, 2500, 5000, 7500, 9999};
    load.FillSource(10000, refused);
    load.WriteIni("Target_RejectFile=rejects/%SECTION%.csv\n");
    fs::create_directories(home.Path() / "rejects");
    const auto outcome =
        test::RunProgram(QUORVANE_EXECUTABLE, home.Path(), "--summary-json run.json", 300);
    ASSERT_EQ(outcome.status, 0) << outcome.output << test::ReadLogs(home.Path());
    EXPECT_EQ(load.TargetTally(), TallyWithout(10000, refused));
    test::WriteFile(home.Path() / "read.py", kRejectReader);
    // ID and row number agree because the source is numbered from 1 and the empty target gives
    // watermark 0, so nothing is skipped before the first row.
    EXPECT_EQ(test::RunCommand("python3 " + (home.Path() / "read.py").string() + " " +
                               (home.Path() / "rejects" / "Load.csv").string()),
              "1000 1000 a name too long\n2500 2500 a name too long\n5000 5000 a name too "
              "long\n7500 7500 a name too long\n9999 9999 a name too long\n");
    const std::string json = test::ReadFile(home.Path() / "run.json");
    EXPECT_NE(json.find("\"state\": \"ok\", \"rows\": 9995"), std::string::npos) << json;
    EXPECT_NE(json.find("\"rejected\": 5, \"reject_file\": \"" +
                        (home.Path() / "rejects" / "Load.csv").string() + "\""),
              std::string::npos)
        << json;
}

TEST_P(IncrementalTest, TheRowOneBeyondTheBudgetFailsTheSectionAfterTheRowsBeforeIt) {
    test::TempDir home;
    Load load(GetParam(), home.Path());
    if (!load.Available()) {
        GTEST_SKIP() << test::kNoPostgresqlServer;
    }
    const std::vector<int> refused{100, 200, 300, 400, 500};
    load.FillSource(3000, refused);
    // With a budget of 3 the rows 100, 200 and 300 are rejected and row 400 is one too many. That
    // is well before the first commit at 1000 rows, so the tally below shows that the rows of an
    // unfinished batch are kept when the section fails.
    load.WriteIni("Target_RejectFile=rejects.csv\nTarget_MaxErrors=3\n");
    const auto outcome = test::RunProgram(QUORVANE_EXECUTABLE, home.Path(), "", 300);
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    // Rows 1..399 without the three rejected; the fourth refused row failed the section.
    EXPECT_EQ(load.TargetTally(), TallyWithout(399, {100, 200, 300}));
    const std::string rejects = test::ReadFile(home.Path() / "rejects.csv");
    // Five lines are the header and the rows 100, 200, 300 and 400: the row that broke the budget
    // is recorded too.
    EXPECT_EQ(std::count(rejects.begin(), rejects.end(), '\n'), 5) << rejects;

    // The second run starts after watermark 399, so it meets only the refused rows 400 and 500,
    // within the budget of 5. The rows 100, 200 and 300 lie below the watermark and are not tried
    // again.
    load.WriteIni("Target_RejectFile=rejects.csv\nTarget_MaxErrors=5\n");
    const auto again = test::RunProgram(QUORVANE_EXECUTABLE, home.Path(), "", 300);
    EXPECT_EQ(again.status, 0) << again.output << test::ReadLogs(home.Path());
    EXPECT_EQ(load.TargetTally(), TallyWithout(3000, refused));
}

// The last argument names each instance after its pair instead of its index, so that a single pair
// can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Pairs, IncrementalTest,
                         ::testing::Values(Pair::TextToSqlite, Pair::FirebirdToFirebird,
                                           Pair::TextToPostgresql),
                         [](const auto& pair) { return PairName(pair.param); });

}  // namespace
}  // namespace quorvane
