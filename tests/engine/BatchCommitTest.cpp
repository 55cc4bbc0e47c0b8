// Target_AutoCommit on every transactional target: the rows go in transactions of
// Target_AutoCommitRecs rows, and a failure leaves exactly the rows before the failing row
// committed, whether the target keeps a transaction after a failed statement (Firebird, SQLite)
// or drops it (PostgreSQL), and when it meets a row's error only as its COPY ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include "EngineFixture.h"
#include "data/ado/AdoConnection.h"
#include "data/ado/AdoQuery.h"
#include "support/PostgresqlServer.h"

namespace quorvane::test {
namespace {

using ::testing::ElementsAreArray;

// With batches of 10 this gives two full batches and a last one of 5, so the commit of an
// incomplete batch is covered too.
constexpr int kRows = 25;
// The refused row lies inside the second batch: rows 1-10 are already committed, and 11-16 must
// still be kept when 17 fails.
constexpr int kLongName = 17;
// The last row of the second batch, so the read fails with nine rows of that batch waiting to be
// committed.
constexpr int kUnreadable = 20;

// The order must match the names in Name(), which uses the value as an index.
enum class Target { Firebird, Sqlite, OdbcSqlite, OdbcPostgresql, Postgresql, Dbase };
enum class Outcome { AllRows, RowRefused, ReadFails };

struct BatchCase {
    Target target;
    Outcome outcome;
};

std::string Name(const ::testing::TestParamInfo<BatchCase>& info) {
    static const char* const targets[] = {"Firebird",       "Sqlite",     "OdbcSqlite",
                                          "OdbcPostgresql", "Postgresql", "Dbase"};
    static const char* const outcomes[] = {"AllRows", "RowRefused", "ReadFails"};
    // Gives names such as "OdbcPostgresql_ReadFails". Both arrays are indexed by the enum values,
    // so a new value needs its text in the same position.
    return std::string(targets[static_cast<int>(info.param.target)]) + "_" +
           outcomes[static_cast<int>(info.param.outcome)];
}

// The NAME of row id; a row that is refused has one longer than any target's 40 characters.
std::string NameOf(int id, Outcome outcome) {
    return outcome == Outcome::RowRefused && id == kLongName ? std::string(50, 'x')
                                                             : "n" + std::to_string(id);
}

void SqliteRun(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    char* error = nullptr;
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message and the connection are released before the check, because a failed ASSERT
    // returns from the function at once.
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK) << sql;
}

std::int64_t AdoRun(const std::string& connectionString, const std::string& sql) {
    ado::AdoConnection connection;
    connection.SetConnectionString(connectionString);
    // Declared after the connection it points to, so it is destroyed first.
    ado::AdoQuery query;
    query.SetConnection(&connection);
    query.SetSQL({sql});
    return query.ExecSQL();
}

class BatchCommitTest : public EngineFixture, public ::testing::WithParamInterface<BatchCase> {
  protected:
    void TearDown() override {
        // The table lives on a server and would outlast the test. The string is set before the
        // table is created, so a failed run is cleaned up too, while a skipped test leaves it
        // empty and has nothing to drop.
        if (!postgresql_.empty()) {
            AdoRun(postgresql_, "DROP TABLE IF EXISTS " + table_);
        }
        EngineFixture::TearDown();
    }

    // The source: rows 1..kRows in ID order; a Firebird source for ADO targets, a SQLite one
    // for the Firebird target. ReadFails makes the read of row kUnreadable fail.
    std::vector<std::string> SourceLines() {
        const bool readFails = GetParam().outcome == Outcome::ReadFails;
        if (GetParam().target != Target::Firebird) {
            const std::string path = FirebirdPeople(false);
            // The source column is widened to 60 so that it can hold the name of 50 characters;
            // the refusal must come from the target and not from filling the source.
            firebird_.back()->Exec("ALTER TABLE PEOPLE ALTER NAME TYPE VARCHAR(60)");
            for (int id = 1; id <= kRows; ++id) {
                firebird_.back()->Exec("INSERT INTO PEOPLE (ID, NAME, AMOUNT) VALUES (" +
                                       std::to_string(id) + ", '" + NameOf(id, GetParam().outcome) +
                                       "', " + std::to_string(id) + ".5)");
            }
            // For a failing read the extra column divides by ID - 20, which is an error at row 20
            // alone. The ORDER BY makes sure that rows 1-19 have been read before it.
            return {"Source Data Path=" + path,
                    std::string("SourceSQL1=SELECT ID, NAME, AMOUNT") +
                        (readFails ? ", 1 / (ID - " + std::to_string(kUnreadable) + ") AS X" : "") +
                        " FROM PEOPLE ORDER BY ID"};
        }
        const std::string path = SqlitePeople(false);
        std::string insert = "INSERT INTO people (ID, NAME, AMOUNT) VALUES ";
        for (int id = 1; id <= kRows; ++id) {
            insert += (id > 1 ? ", (" : "(") + std::to_string(id) + ", '" +
                      NameOf(id, GetParam().outcome) + "', " + std::to_string(id) + ".5)";
        }
        SqliteRun(path, insert);
        // SQLite returns NULL for a division by zero, so the failure comes from json() instead,
        // which raises an error on malformed text. The CASE evaluates it for row 20 only.
        return {"SourceType=UDL", "SourceUdl=Provider=SQLite;Data Source=" + path,
                std::string("SourceSQL1=SELECT ID, NAME, AMOUNT") +
                    (readFails ? ", CASE WHEN ID = " + std::to_string(kUnreadable) +
                                     " THEN json('not json') END AS X"
                               : "") +
                    " FROM people ORDER BY ID"};
    }

    // The target's lines; sets how to read it back. Every target refuses the long name.
    std::vector<std::string> TargetLines() {
        switch (GetParam().target) {
            case Target::Firebird:
                // A filled firebirdTarget_ also tells Stored and WritingTransactions to read from
                // Firebird.
                firebirdTarget_ = FirebirdPeople(false);
                table_ = "PEOPLE";
                return {"Target Data Path=" + firebirdTarget_};
            case Target::Sqlite:
            case Target::OdbcSqlite: {
                const std::string path = SqlitePeople(false);
                // SQLite does not enforce a declared text length, so a CHECK is needed to make it
                // refuse the name of 50 characters.
                SqliteRun(path,
                          "DROP TABLE people; CREATE TABLE people (ID INTEGER PRIMARY KEY, NAME "
                          "TEXT CHECK (length(NAME) <= 40), AMOUNT NUMERIC, BORN TEXT)");
                // Both cases use the same kind of file and differ only in the way to it: directly
                // or through the ODBC driver.
                connection_ = GetParam().target == Target::Sqlite
                                  ? "Provider=SQLite;Data Source=" + path
                                  : "Driver=SQLite3;Database=" + path;
                table_ = "people";
                break;
            }
            case Target::OdbcPostgresql:
            case Target::Postgresql: {
                postgresql_ = GetParam().target == Target::Postgresql
                                  ? *PostgresqlConnectionString()
                                  : std::string(std::getenv("QUORVANE_TEST_PG_ODBC"));
                connection_ = postgresql_;
                // The process number keeps test processes that use the server at the same time
                // apart. A table left over under the same name is dropped first.
                table_ = "qv_batch_" + std::to_string(getpid());
                AdoRun(connection_, "DROP TABLE IF EXISTS " + table_);
                // The test's INSERT does not name TX, so each row gets the number of its own
                // transaction by default, and the batches can be counted afterwards.
                AdoRun(connection_, "CREATE TABLE " + table_ +
                                        " (ID INTEGER PRIMARY KEY, NAME VARCHAR(40), AMOUNT "
                                        "NUMERIC(12,2), TX BIGINT DEFAULT txid_current())");
                break;
            }
            case Target::Dbase: {
                // This target is given by its type and path instead of a UDL. The connection
                // string built here serves only for reading the rows back.
                const std::string path = DbasePeople();
                connection_ = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path +
                              ";Extended Properties=dBase 5.0";
                table_ = "people";
                return {"TargetType=dBase 5.0", "Target Data Path=" + path, "PasswordTarget="};
            }
        }
        return {"TargetType=UDL", "TargetUdl=" + connection_};
    }

    RowTexts Stored() {
        return firebirdTarget_.empty() ? ReadAdo(connection_, table_)
                                       : ReadFirebird(firebirdTarget_, table_);
    }

    // The transactions that wrote the stored rows, where the target tells them.
    std::optional<std::int64_t> WritingTransactions() {
        if (!firebirdTarget_.empty()) {
            // The source is SQLite when the target is Firebird, so the last Firebird database
            // opened is the target. RDB$RECORD_VERSION gives the transaction that wrote each row.
            return firebird_.back()
                ->Scalar("SELECT COUNT(DISTINCT RDB$RECORD_VERSION) FROM PEOPLE")
                .AsInt64();
        }
        if (!postgresql_.empty()) {
            ado::AdoConnection connection;
            connection.SetConnectionString(postgresql_);
            ado::AdoQuery query;
            query.SetConnection(&connection);
            query.SetSQL({"SELECT COUNT(DISTINCT TX) FROM " + table_});
            query.Open();
            return query.Fields(0).AsVariant().AsInt64();
        }
        // SQLite and dBase do not record the transaction of a row, and the caller then leaves out
        // the count.
        return std::nullopt;
    }

    std::string firebirdTarget_;
    std::string connection_;
    // Filled for the two PostgreSQL targets alone, and used as the sign that there is a table to
    // drop and a TX column to count.
    std::string postgresql_;
    std::string table_;
};

TEST_P(BatchCommitTest, CommitsEveryNRowsAndKeepsExactlyTheRowsBeforeAFailure) {
    // Must come before TargetLines, which uses the connection string without checking that there
    // is one.
    if ((GetParam().target == Target::OdbcPostgresql || GetParam().target == Target::Postgresql) &&
        !PostgresqlConnectionString()) {
        GTEST_SKIP() << kNoPostgresqlServer;
    }
    std::vector<std::string> lines = SourceLines();
    // TargetLines also sets table_, so it has to run before the INSERT statement is put together
    // below.
    for (const std::string& line : TargetLines()) {
        lines.push_back(line);
    }
    lines.insert(lines.end(), {"Target_AutoCommit=1", "Target_AutoCommitRecs=10",
                               "TargetSQL1=INSERT INTO " + table_ + " (ID, NAME, AMOUNT)",
                               "TargetSQL2=VALUES (:ID, :NAME, :AMOUNT)"});
    const auto section = MakeSection(lines);

    section->Run(observer_);

    // The rows before the failing one: 25 when none fails, 16 when row 17 is refused, 19 when row
    // 20 cannot be read. Keeping 10 would mean that the open batch was lost.
    const int kept = GetParam().outcome == Outcome::AllRows      ? kRows
                     : GetParam().outcome == Outcome::RowRefused ? kLongName - 1
                                                                 : kUnreadable - 1;
    RowTexts expected;
    for (int id = 1; id <= kept; ++id) {
        // A stored row reads like "16|n16|16.5". The long name never gets into this list, because
        // the loop ends before row 17.
        expected.push_back(std::to_string(id) + "|" + NameOf(id, GetParam().outcome) + "|" +
                           std::to_string(id) + ".5");
    }
    EXPECT_THAT(Stored(), ElementsAreArray(expected)) << ::testing::PrintToString(Log());
    if (GetParam().outcome == Outcome::AllRows) {
        EXPECT_EQ(section->ErrorState, RunError::None) << ::testing::PrintToString(Log());
        EXPECT_THAT(Events(), ::testing::ElementsAre("Started 0", "DoneCount 0 25", "Stopped 0"));
        // Rows 1-10, 11-20 and 21-25.
        if (const auto transactions = WritingTransactions()) {
            // One commit for the whole run would give 1 here, and a commit for every row 25.
            EXPECT_EQ(*transactions, 3);
        }
    } else {
        EXPECT_EQ(section->ErrorState, RunError::ExceptionCaught);
        // The count reported with the failure must agree with the rows found in the table, for
        // example "FailedCount 0 16".
        EXPECT_THAT(Events(),
                    ElementsAreArray(std::vector<std::string>{
                        "Started 0", "FailedCount 0 " + std::to_string(kept), "Failed 0"}));
    }
    if (GetParam().outcome == Outcome::RowRefused) {
        // The failing row's values follow its error, as without batches.
        const auto log = Log();
        EXPECT_TRUE(std::ranges::any_of(log, [](const std::string& line) {
            return line.find("ID:=17; ") != std::string::npos;
        })) << ::testing::PrintToString(log);
    }
}

// A trigger that drops some rows makes a COPY store fewer rows than it was given: the batch is
// then written again as INSERTs, and the dropped rows are logged and not counted, as without
// batches.
TEST_F(EngineFixture, RowsATriggerDropsAreNotCountedInABatchAsWithoutOne) {
    const auto postgresql = PostgresqlConnectionString();
    if (!postgresql) {
        GTEST_SKIP() << kNoPostgresqlServer;
    }
    const std::string table = "qv_dropping_" + std::to_string(getpid());
    AdoRun(*postgresql, "DROP TABLE IF EXISTS " + table);
    AdoRun(*postgresql,
           "CREATE TABLE " + table + " (ID INTEGER, NAME VARCHAR(40), AMOUNT NUMERIC)");
    // A BEFORE trigger that returns NULL makes PostgreSQL skip the row without an error. IDs 5,
    // 10, 15, 20 and 25 are skipped, five of the 25.
    AdoRun(*postgresql, "CREATE FUNCTION " + table +
                            "_drop() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.ID % 5 = "
                            "0 THEN RETURN NULL; END IF; RETURN NEW; END $$");
    AdoRun(*postgresql, "CREATE TRIGGER d BEFORE INSERT ON " + table +
                            " FOR EACH ROW EXECUTE FUNCTION " + table + "_drop()");
    const std::string source = FirebirdPeople(false);
    for (int id = 1; id <= kRows; ++id) {
        firebird_.back()->Exec("INSERT INTO PEOPLE (ID, NAME) VALUES (" + std::to_string(id) +
                               ", 'n')");
    }
    // The run without batches sets the standard, and the run with them must give the same events,
    // log lines and rows.
    for (const bool batches : {false, true}) {
        // Empties the table between the runs, or the second would find the 20 rows of the first.
        AdoRun(*postgresql, "DELETE FROM " + table);
        const auto section = MakeSection(
            {"Source Data Path=" + source, "SourceSQL1=SELECT ID, NAME FROM PEOPLE ORDER BY ID",
             "TargetType=UDL", "TargetUdl=" + *postgresql,
             std::string("Target_AutoCommit=") + (batches ? "1" : "0"), "Target_AutoCommitRecs=10",
             "TargetSQL1=INSERT INTO " + table + " (ID, NAME) VALUES (:ID, :NAME)"});
        RecordingObserver observer;
        // The log goes on over both runs, so its length is noted here and only the later lines are
        // counted.
        const std::size_t logged = Log().size();

        section->Run(observer);

        // 25 rows read less 5 dropped are 20 done. The run still ends normally, since a dropped
        // row is no error.
        EXPECT_THAT(observer.Events(),
                    ::testing::ElementsAre("Started 0", "DoneCount 0 20", "Stopped 0"))
            << batches;
        const auto log = Log();
        EXPECT_EQ(std::count(log.begin() + static_cast<std::ptrdiff_t>(logged), log.end(),
                             "!!! [S] Не обработано"),
                  5)
            << batches;
        EXPECT_EQ(ReadAdo(*postgresql, table).size(), 20u) << batches;
    }
    // The trigger goes with its table, and the table must go first because PostgreSQL does not
    // drop a function that a trigger still uses.
    AdoRun(*postgresql, "DROP TABLE " + table);
    AdoRun(*postgresql, "DROP FUNCTION " + table + "_drop()");
}

// Every target is paired with every outcome: 6 times 3 gives 18 cases.
std::vector<BatchCase> EveryCase() {
    std::vector<BatchCase> cases;
    for (const Target target : {Target::Firebird, Target::Sqlite, Target::OdbcSqlite,
                                Target::OdbcPostgresql, Target::Postgresql, Target::Dbase}) {
        for (const Outcome outcome : {Outcome::AllRows, Outcome::RowRefused, Outcome::ReadFails}) {
            cases.push_back({target, outcome});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Targets, BatchCommitTest, ::testing::ValuesIn(EveryCase()), Name);

}  // namespace
}  // namespace quorvane::test
