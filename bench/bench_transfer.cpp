// The transfer loops against references on the same client libraries, in one run: the
// in-engine INSERT ... SELECT, the minimal client loop on Firebird's OO API (see
// support/MinimalClientLoop.h; also timed with its source read first, which leaves the inserts
// and commits that bound any loop reading on a thread of its own and inserting row by row), a loop
// through our own query objects committing every row, and then the engine's own loops between
// Firebird, Text, dBase and SQLite (a Text-to-SQLite section committing every row with SQLite's
// default storage and with Synchronous=Normal;Journal Mode=WAL). Loads that commit every 10 000
// rows meet the tools a user would pick instead, on the same CSV file: Text into Firebird against
// the Firebird-to-Firebird section, Text into SQLite against `sqlite3 .import`, and Text and
// Firebird into PostgreSQL (the test set-up's server, QUORVANE_TEST_PG or QUORVANE_TEST_PG_ODBC;
// left out without one) against `psql \copy`; in full mode each checks the rows its target
// holds. Prints rows per second, the peak memory of long runs, and a line per target:
// "target|case|rows/s|reference|reference rows/s|ratio|wanted|held". Every reference is timed
// from connecting to disconnecting (a tool from its start to its end), as a section's run is.
// QUORVANE_BENCH_MODE=quick: 3 000 rows once (the test command), nothing checked; full
// (default): five rounds of 100 000 rows (20 000 for the cases that commit every row into
// Firebird), the median of each case and of each target's ratios, the memory of 10 000- and
// 1 000 000-row runs, and the program exits with 1 when a target is not held.
#include <shapefil.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <tuple>
#include <vector>

#include "config/IniFile.h"
#include "data/ado/AdoConnection.h"
#include "data/ado/AdoQuery.h"
#include "data/ado/ConnectionString.h"
#include "data/ado/sqlite/SqliteConnection.h"
#include "data/ib/IbDatabase.h"
#include "data/ib/IbQuery.h"
#include "data/ib/IbTransaction.h"
#include "engine/RunObserver.h"
#include "engine/Section.h"
#include "log/Log.h"
#include "support/MinimalClientLoop.h"
#include "support/PostgresqlServer.h"

namespace {

using namespace quorvane;
namespace fs = std::filesystem;

bool QuickMode() {
    const char* mode = std::getenv("QUORVANE_BENCH_MODE");
    return mode != nullptr && std::string(mode) == "quick";
}

const char* kTable =
    "CREATE TABLE T (ID INTEGER NOT NULL, NAME VARCHAR(40), VALUE_D DOUBLE PRECISION, "
    "DAY_D DATE, AMOUNT NUMERIC(12, 2))";
const char* kColumns = "ID, NAME, VALUE_D, DAY_D, AMOUNT";
const char* kParams = ":ID, :NAME, :VALUE_D, :DAY_D, :AMOUNT";

class Bench {
  public:
    Bench() {
        std::string pattern = (fs::temp_directory_path() / "quorvane-transfer-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        dir_ = pattern;
        setenv("QUORVANE_HOME", dir_.c_str(), 1);
        setenv("QUORVANE_REGISTRY", (dir_ / "registry.reg").c_str(), 1);
        CreateGlobalLog();
    }
    ~Bench() {
        FreeGlobalLog();
        fs::remove_all(dir_);
    }

    fs::path Dir() const { return dir_; }

    // A new Firebird database with table T (forced writes on, as by default).
    std::string NewDatabase(const std::string& name) {
        const std::string path = (dir_ / (name + ".fdb")).string();
        ib::IbDatabase database;
        database.SetDatabaseName(path);
        database.SetParam("user_name", "SYSDBA");
        database.Create();
        Exec(database, kTable);
        return path;
    }

    static void Exec(ib::IbDatabase& database, const std::string& sql) {
        ib::IbTransaction transaction;
        transaction.SetDefaultDatabase(&database);
        ib::IbQuery query;
        query.SetDatabase(&database);
        query.SetTransaction(&transaction);
        query.SetSQL({sql});
        query.ExecSQL();
        transaction.Commit();
    }

    static void Open(ib::IbDatabase& database, const std::string& path) {
        database.SetDatabaseName(path);
        database.SetParam("user_name", "SYSDBA");
        database.Open();
    }

    // Fills T with rows: NAME is null in every tenth row.
    static void Fill(const std::string& path, long rows) {
        ib::IbDatabase database;
        Open(database, path);
        Exec(database,
             "INSERT INTO T (" + std::string(kColumns) +
                 ") WITH RECURSIVE D (N) AS (SELECT 0 FROM RDB$DATABASE UNION ALL "
                 "SELECT N + 1 FROM D WHERE N < 9), "
                 "R (ID) AS (SELECT A.N + 10 * B.N + 100 * C.N + 1000 * E.N + 10000 * F.N + "
                 "100000 * G.N + 1 FROM D A, D B, D C, D E, D F, D G) "
                 "SELECT ID, CASE WHEN MOD(ID, 10) = 0 THEN NULL ELSE 'name number ' || ID END, "
                 "ID * 1.5, DATEADD(MOD(ID, 3650) DAY TO DATE '2000-01-01'), ID / 100.0 "
                 "FROM R WHERE ID <= " +
                 std::to_string(rows));
    }

    void WriteCsv(const fs::path& folder, long rows) {
        fs::create_directories(folder);
        std::ofstream out(folder / "t.csv", std::ios::binary);
        out << "ID,NAME,VALUE_D,DAY_D,AMOUNT\r\n";
        for (long id = 1; id <= rows; ++id) {
            const int day = static_cast<int>(id % 28) + 1;
            out << id << ',' << (id % 10 == 0 ? "" : "name number " + std::to_string(id)) << ','
                << id * 1.5 << ",2001-02-" << (day < 10 ? "0" : "") << day << ',' << id / 100 << '.'
                << (id % 100 < 10 ? "0" : "") << id % 100 << "\r\n";
        }
    }

    static void EmptyCsv(const fs::path& folder) {
        fs::create_directories(folder);
        std::ofstream(folder / "t.csv", std::ios::binary) << "ID,NAME,VALUE_D,DAY_D,AMOUNT\r\n";
    }

    static void EmptyDbf(const fs::path& folder) {
        fs::create_directories(folder);
        DBFHandle dbf = DBFCreateEx((folder / "t.dbf").c_str(), "UTF-8");
        DBFAddField(dbf, "ID", FTInteger, 10, 0);
        DBFAddField(dbf, "NAME", FTString, 40, 0);
        DBFAddField(dbf, "VALUE_D", FTDouble, 18, 4);
        DBFAddNativeFieldType(dbf, "DAY_D", 'D', 8, 0);
        DBFAddField(dbf, "AMOUNT", FTDouble, 14, 2);
        DBFClose(dbf);
    }

    // A SQLite file in SQLite's default storage (a rollback journal, full synchronous writes).
    static std::string EmptySqlite(const fs::path& file) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE t (ID INTEGER, NAME TEXT, VALUE_D REAL, DAY_D TEXT, "
                     "AMOUNT NUMERIC)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return file.string();
    }

    // Runs one section of these INI lines and returns the seconds it took.
    double RunSection(const std::vector<std::string>& lines) {
        std::string text = "[B]\r\n";
        for (const auto& line : lines) {
            text += line + "\r\n";
        }
        const std::string ini = (dir_ / "Quorvane.ini").string();
        std::ofstream(ini, std::ios::binary) << text;
        const config::IniFile file(ini);
        TSection section(file, "B");
        const auto start = std::chrono::steady_clock::now();
        quorvane::SilentRunObserver silent;
        section.Run(silent);
        const double seconds = Seconds(start);
        if (section.Failed()) {
            std::fprintf(stderr, "section failed with %d; see %s\n",
                         static_cast<int>(section.ErrorState.load()), (dir_ / "Logs").c_str());
            std::exit(1);
        }
        return seconds;
    }

    static double Seconds(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

  private:
    fs::path dir_;
};

// A client loop through our own query objects, committing every row: the yardstick of sections
// that commit each row into Firebird. Timed from connecting to disconnecting, as a section runs.
double CommittingClientLoop(const std::string& from, const std::string& to) {
    const auto start = std::chrono::steady_clock::now();
    ib::IbDatabase source;
    Bench::Open(source, from);
    ib::IbDatabase target;
    Bench::Open(target, to);
    {
        ib::IbTransaction read;
        read.SetDefaultDatabase(&source);
        ib::IbTransaction write;
        write.SetDefaultDatabase(&target);
        ib::IbQuery select;
        select.SetDatabase(&source);
        select.SetTransaction(&read);
        select.SetSQL({std::string("SELECT ") + kColumns + " FROM T"});
        ib::IbQuery insert;
        insert.SetDatabase(&target);
        insert.SetTransaction(&write);
        insert.SetSQL({std::string("INSERT INTO T (") + kColumns + ") VALUES (" + kParams + ")"});
        insert.Prepare();
        for (select.Open(); !select.Eof(); select.Next()) {
            for (int i = 0; i < insert.ParamCount(); ++i) {
                insert.Params(i).SetValue(select.Fields(i).AsVariant());
            }
            insert.ExecSQL();
            write.Commit();
        }
    }
    target.Close();
    source.Close();
    return Bench::Seconds(start);
}

// Copies `rows` rows of T into T2 of the same database with one INSERT ... SELECT.
double InEngineCopy(const std::string& path, long rows) {
    Bench::Fill(path, rows);
    ib::IbDatabase database;
    Bench::Open(database, path);
    Bench::Exec(database,
                "CREATE TABLE T2 (ID INTEGER NOT NULL, NAME VARCHAR(40), VALUE_D DOUBLE "
                "PRECISION, DAY_D DATE, AMOUNT NUMERIC(12, 2))");
    const auto start = std::chrono::steady_clock::now();
    Bench::Exec(database, "INSERT INTO T2 SELECT * FROM T");
    return Bench::Seconds(start);
}

std::vector<std::string> Side(const std::string& side, const std::string& type,
                              const std::string& path) {
    return {side + "Type=" + type, side + " Data Path=" + path, "user_name_" + side + "=SYSDBA",
            "Password" + side + "="};
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::string kSelectT = std::string("SourceSQL1=SELECT ") + kColumns + " FROM T";
const std::string kSelectCsv = std::string("SourceSQL1=SELECT ") + kColumns + " FROM [t.csv]";
std::string InsertInto(const std::string& table) {
    return "TargetSQL1=INSERT INTO " + table + " (" + kColumns + ") VALUES (" + kParams + ")";
}

long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Runs a shell command; its seconds, from its start to its end. A command that fails ends the
// benchmark.
double TimedCommand(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
    return Bench::Seconds(start);
}

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// The rows of table in a database the ADO side reaches through connection.
long long AdoCount(const std::string& connection, const std::string& table) {
    ado::AdoConnection database;
    database.SetConnectionString(connection);
    ado::AdoQuery query;
    query.SetConnection(&database);
    query.SetSQL({"SELECT COUNT(*) FROM " + table});
    query.Open();
    return query.Fields(0).AsVariant().AsInt64();
}

long long FirebirdCount(const std::string& path) {
    ib::IbDatabase database;
    Bench::Open(database, path);
    ib::IbTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    ib::IbQuery query;
    query.SetDatabase(&database);
    query.SetTransaction(&transaction);
    query.SetSQL({"SELECT COUNT(*) FROM T"});
    query.Open();
    const long long count = query.Fields(0).AsVariant().AsInt64();
    query.Close();
    transaction.Commit();
    return count;
}

// A target that must hold `expected` rows after a case (checked in full mode).
void CheckCount(const std::string& what, long long count, long expected) {
    if (count != expected) {
        std::fprintf(stderr, "%s holds %lld rows, not %ld\n", what.c_str(), count, expected);
        std::exit(1);
    }
}

// The PostgreSQL server of the test set-up, when one is configured: a fresh table T for each
// case, and psql's \copy of a CSV file as the reference.
class Postgresql {
  public:
    explicit Postgresql(std::string connection) : connection_(std::move(connection)) {
        const ado::ConnectionString properties = ado::ConnectionString::Parse(connection_);
        psql_ =
            "PGPASSWORD=" + ShellQuoted(properties.Value("Password")) +
            " psql -X -q -v ON_ERROR_STOP=1 " +
            ShellQuoted("host=" + properties.Value("Host") + " port=" + properties.Value("Port") +
                        " dbname=" + properties.Value("Database") +
                        " user=" + properties.Value("User ID"));
    }
    const std::string& Connection() const { return connection_; }

    // A new empty table; its name.
    std::string NewTable() {
        const std::string table =
            "qv_bench_" + std::to_string(getpid()) + "_" + std::to_string(++tables_);
        Run("DROP TABLE IF EXISTS " + table);
        Run("CREATE TABLE " + table +
            " (ID INTEGER NOT NULL, NAME VARCHAR(40), VALUE_D DOUBLE PRECISION, DAY_D DATE, "
            "AMOUNT NUMERIC(12, 2))");
        made_.push_back(table);
        return table;
    }
    double Copy(const std::string& table, const fs::path& csv) const {
        return TimedCommand(psql_ + " -c " +
                            ShellQuoted("\\copy " + table + " (" + kColumns + ") FROM " +
                                        ShellQuoted(csv.string()) + " WITH (FORMAT csv, HEADER)"));
    }
    long long Count(const std::string& table) const { return AdoCount(connection_, table); }
    ~Postgresql() {
        for (const std::string& table : made_) {
            Run("DROP TABLE IF EXISTS " + table);
        }
    }

  private:
    void Run(const std::string& sql) const {
        ado::AdoConnection database;
        database.SetConnectionString(connection_);
        ado::AdoQuery query;
        query.SetConnection(&database);
        query.SetSQL({sql});
        query.ExecSQL();
    }

    std::string connection_;
    std::string psql_;
    int tables_ = 0;
    std::vector<std::string> made_;
};

}  // namespace

// A rate the engine must reach: at least `wanted` times the reference's.
struct Target {
    std::string name;
    std::string reference;
    double wanted;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

int main() {
    // As the program does at its start.
    ado::sqlite::DisableMemoryStatistics();
    Bench bench;
    const bool quick = QuickMode();
    const long rows = quick ? 3000 : 100000;
    // Each row of these commits with a disk flush by default: fewer rows keep the run short.
    const long sqliteRows = quick ? 300 : 3000;
    const std::string source = bench.NewDatabase("source");
    Bench::Fill(source, rows);
    bench.WriteCsv(bench.Dir() / "csv", rows);
    bench.WriteCsv(bench.Dir() / "csvshort", sqliteRows);

    // Every case runs once in each round, the rounds one after another, so that a slower or
    // faster stretch of the machine falls on the cases of a round alike. Cases compared with each
    // other run next to each other, and every other round runs the cases in reverse, so that
    // neither of two compared cases always runs first. A case's rate is the median of its
    // rounds; a target's ratio is the median of its ratios within the rounds.
    const int rounds = quick ? 1 : 5;
    const std::string selectT = std::string("SELECT ") + kColumns + " FROM T";
    const std::string insertT =
        std::string("INSERT INTO T (") + kColumns + ") VALUES (?, ?, ?, ?, ?)";
    const std::string ibib = "TransferIBToIB (commit every 10 000)";
    // Cases that commit every row into Firebird wait for a disk flush per row: they copy
    // fewer rows, from a source of their own.
    const long committedRows = quick ? 300 : 20000;
    const std::string committedSource = bench.NewDatabase("committedsource");
    Bench::Fill(committedSource, committedRows);
    bench.WriteCsv(bench.Dir() / "csvcommitted", committedRows);
    int used = 0;  // names a new database or folder for each run
    const auto fresh = [&](const std::string& name) { return name + std::to_string(++used); };
    const auto freshFolder = [&](const std::string& name) { return bench.Dir() / fresh(name); };

    // bench_firebird's prepared executes run in one transaction and leave its commit and the
    // attaching out of their time; here the commits every 10 000 rows flush the pages (forced
    // writes). The minimal loop's rate without its commits, attaching and detaching compares
    // with them.
    std::vector<double> withoutCommits;
    struct Case {
        std::string name;
        long rows;
        std::function<double()> seconds;
    };
    const fs::path csv = bench.Dir() / "csv";
    const std::string batches = "Target_AutoCommit=1";
    const std::string every10000 = "Target_AutoCommitRecs=10000";
    const std::string adoIbBatches = "TransferADOToIB from Text (commit every 10 000)";
    const std::string sqliteBatches = "Text into SQLite (commit every 10 000, default storage)";
    const std::string sqliteImport = "reference: sqlite3 .import of the CSV";
    const std::string textPostgresql = "Text into PostgreSQL (commit every 10 000)";
    const std::string ibPostgresql = "TransferIBToADO into PostgreSQL (commit every 10 000)";
    const std::string psqlCopy = "reference: psql \\copy of the CSV";
    const std::optional<std::string> server = test::PostgresqlConnectionString();
    std::optional<Postgresql> postgresql;
    if (server) {
        postgresql.emplace(*server);
    } else {
        std::printf(
            "no PostgreSQL server configured (QUORVANE_TEST_PG_ODBC): its cases are left "
            "out\n");
    }
    // Into PostgreSQL from a source (its lines), checked in full mode.
    const auto intoPostgresql = [&](const std::vector<std::string>& sourceLines,
                                    const std::string& select) {
        const std::string table = postgresql->NewTable();
        const double seconds = bench.RunSection(
            Join(Join(sourceLines, {"TargetType=UDL", "TargetUdl=" + postgresql->Connection()}),
                 {select, InsertInto(table), batches, every10000}));
        if (!quick) {
            CheckCount(table, postgresql->Count(table), rows);
        }
        return seconds;
    };
    std::vector<Case> cases = {
        {"reference: minimal client loop (OO API)", rows,
         [&] {
             const bench::ClientLoopTimes loop = bench::MinimalClientLoop(
                 source, bench.NewDatabase(fresh("loop")), selectT, insertT);
             withoutCommits.push_back(rows / (loop.LoopSeconds - loop.CommitSeconds));
             return loop.Seconds;
         }},
        {ibib, rows,
         [&] {
             return bench.RunSection(
                 Join(Join(Side("Source", "InterBase", source),
                           Side("Target", "InterBase", bench.NewDatabase(fresh("ibib")))),
                      {kSelectT, InsertInto("T"), "Target_AutoCommit=1",
                       "Target_AutoCommitRecs=10000"}));
         }},
        {"TransferIBToADO into Text", rows,
         [&] {
             const fs::path to = freshFolder("text");
             Bench::EmptyCsv(to);
             return bench.RunSection(Join(
                 Join(Side("Source", "InterBase", source), Side("Target", "Text", to.string())),
                 {kSelectT, InsertInto("[t.csv]")}));
         }},
        {"TransferIBToADO into dBase", rows,
         [&] {
             const fs::path to = freshFolder("dbf");
             Bench::EmptyDbf(to);
             return bench.RunSection(Join(Join(Side("Source", "InterBase", source),
                                               Side("Target", "dBase 5.0", to.string())),
                                          {kSelectT, InsertInto("t")}));
         }},
        {"TransferADOToADO from Text into Text", rows,
         [&] {
             const fs::path to = freshFolder("text");
             Bench::EmptyCsv(to);
             return bench.RunSection(
                 Join(Join(Side("Source", "Text", (bench.Dir() / "csv").string()),
                           Side("Target", "Text", to.string())),
                      {kSelectCsv, InsertInto("[t.csv]")}));
         }},
        // No loop that reads on a second thread and inserts one row per statement can pass its
        // inserts and commits alone; the section's blocks of inserts can.
        {"  its inserts and commits alone (source read first)", rows,
         [&] {
             return bench::MinimalClientLoop(source, bench.NewDatabase(fresh("ceiling")), selectT,
                                             insertT, bench::SourceReading::Beforehand)
                 .Seconds;
         }},
        {"reference: INSERT ... SELECT in the engine", rows,
         [&] { return InEngineCopy(bench.NewDatabase(fresh("inengine")), rows); }},
        {"reference: client loop, commit every row", committedRows,
         [&] {
             return CommittingClientLoop(committedSource, bench.NewDatabase(fresh("loopcommit")));
         }},
        {adoIbBatches, rows,
         [&] {
             const std::string target = bench.NewDatabase(fresh("adoibbatch"));
             const double seconds = bench.RunSection(Join(
                 Join(Side("Source", "Text", csv.string()), Side("Target", "InterBase", target)),
                 {kSelectCsv, InsertInto("T"), batches, every10000}));
             if (!quick) {
                 CheckCount(target, FirebirdCount(target), rows);
             }
             return seconds;
         }},
        {sqliteImport, rows,
         [&] {
             const std::string target = Bench::EmptySqlite(bench.Dir() / (fresh("import") + ".db"));
             const double seconds = TimedCommand(
                 "sqlite3 -batch " + ShellQuoted(target) + " -cmd '.mode csv' " +
                 ShellQuoted(".import --skip 1 \"" + (csv / "t.csv").string() + "\" t"));
             if (!quick) {
                 CheckCount(target, AdoCount("Provider=SQLite;Data Source=" + target, "t"), rows);
             }
             return seconds;
         }},
        {sqliteBatches, rows,
         [&] {
             const std::string target = Bench::EmptySqlite(bench.Dir() / (fresh("sqlite") + ".db"));
             const std::string connection = "Provider=SQLite;Data Source=" + target;
             const double seconds =
                 bench.RunSection(Join(Join(Side("Source", "Text", csv.string()),
                                            {"TargetType=UDL", "TargetUdl=" + connection}),
                                       {kSelectCsv, InsertInto("t"), batches, every10000}));
             if (!quick) {
                 CheckCount(target, AdoCount(connection, "t"), rows);
             }
             return seconds;
         }},
        {"TransferADOToIB from Text", committedRows,
         [&] {
             return bench.RunSection(
                 Join(Join(Side("Source", "Text", (bench.Dir() / "csvcommitted").string()),
                           Side("Target", "InterBase", bench.NewDatabase(fresh("adoib")))),
                      {kSelectCsv, InsertInto("T")}));
         }},
    };
    if (postgresql) {
        cases.push_back(
            {textPostgresql, rows,
             [&] { return intoPostgresql(Side("Source", "Text", csv.string()), kSelectCsv); }});
        cases.push_back({psqlCopy, rows, [&] {
                             const std::string table = postgresql->NewTable();
                             const double seconds = postgresql->Copy(table, csv / "t.csv");
                             if (!quick) {
                                 CheckCount(table, postgresql->Count(table), rows);
                             }
                             return seconds;
                         }});
        cases.push_back({ibPostgresql, rows, [&] {
                             return intoPostgresql(Side("Source", "InterBase", source), kSelectT);
                         }});
    }
    // The per-row commit rate of SQLite's storage modes, shown without a target.
    std::vector<Case> sqliteCases;
    for (const auto& [name, options] :
         {std::pair<std::string, std::string>{"default storage", ""},
          {"Synchronous=Normal;Journal Mode=WAL", ";Synchronous=Normal;Journal Mode=WAL"}}) {
        sqliteCases.push_back(
            {"Text into SQLite, every row committed, " + name, sqliteRows, [&, options] {
                 const std::string sqlite =
                     Bench::EmptySqlite(bench.Dir() / (fresh("sqlite") + ".db"));
                 return bench.RunSection(
                     Join(Join(Side("Source", "Text", (bench.Dir() / "csvshort").string()),
                               {"TargetType=UDL",
                                "TargetUdl=Provider=SQLite;Data Source=" + sqlite + options}),
                          {kSelectCsv, InsertInto("t")}));
             }});
    }

    std::map<std::string, std::vector<double>> rates;  // by case, one per round
    const auto measure = [&](const Case& c, int round) {
        const double rate = c.rows / c.seconds();
        rates[c.name].push_back(rate);
        std::printf("round %d  %-52s %10.0f rows/s\n", round, c.name.c_str(), rate);
        std::fflush(stdout);
    };
    for (int round = 1; round <= rounds; ++round) {
        if (round % 2 == 1) {
            std::ranges::for_each(cases, [&](const Case& c) { measure(c, round); });
        } else {
            std::ranges::for_each(cases | std::views::reverse,
                                  [&](const Case& c) { measure(c, round); });
        }
    }
    for (const Case& c : sqliteCases) {
        measure(c, 1);
    }
    std::printf("%-60s %10.0f rows/s\n", "minimal client loop without its commits (median)",
                Median(withoutCommits));

    std::vector<Target> targets = {
        {ibib, "reference: minimal client loop (OO API)", 1.25},
        {adoIbBatches, ibib, 0.5},
        {sqliteBatches, sqliteImport, 0.3},
        {"TransferADOToIB from Text", "reference: client loop, commit every row", 0.9},
        {"TransferIBToADO into Text", ibib, 1.0},
        {"TransferIBToADO into dBase", ibib, 0.9},
        {"TransferADOToADO from Text into Text", ibib, 1.0},
    };
    if (postgresql) {
        targets.push_back({textPostgresql, psqlCopy, 0.15});
        targets.push_back({ibPostgresql, psqlCopy, 0.15});
    }
    bool held = true;
    std::printf("\n");
    for (const Target& target : targets) {
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round) {
            ratios.push_back(rates[target.name][round] / rates[target.reference][round]);
        }
        const double ratio = Median(ratios);
        const bool ok = ratio >= target.wanted;
        held = held && ok;
        std::printf("target|%s|%.0f|%s|%.0f|%.2f|>= %.2f|%s\n", target.name.c_str(),
                    Median(rates[target.name]), target.reference.c_str(),
                    Median(rates[target.reference]), ratio, target.wanted,
                    ok ? "held" : "NOT HELD");
    }

    if (!quick) {
        std::printf("\npeak memory (VmHWM) of whole runs:\n");
        std::map<long, long> loopPeak;
        std::map<long, long> ibibPeak;
        std::map<long, long> textPeak;
        std::map<long, long> postgresqlPeak;
        for (const long size : {10000L, 1000000L}) {
            const std::string from = bench.NewDatabase("mem" + std::to_string(size));
            Bench::Fill(from, size);
            // The engine's own share: its page caches grow with the pages the run touches.
            ResetPeak();
            bench::MinimalClientLoop(from, bench.NewDatabase("memloop" + std::to_string(size)),
                                     selectT, insertT);
            loopPeak[size] = PeakKilobytes();
            std::printf("  minimal client loop, %7ld rows: %6ld kB\n", size, loopPeak[size]);
            ResetPeak();
            bench.RunSection(Join(
                Join(
                    Side("Source", "InterBase", from),
                    Side("Target", "InterBase", bench.NewDatabase("memto" + std::to_string(size)))),
                {kSelectT, InsertInto("T"), "Target_AutoCommit=1", "Target_AutoCommitRecs=10000"}));
            ibibPeak[size] = PeakKilobytes();
            std::printf("  TransferIBToIB, %7ld rows: %6ld kB\n", size, ibibPeak[size]);
            const fs::path folder = bench.Dir() / ("memtext" + std::to_string(size));
            Bench::EmptyCsv(folder);
            ResetPeak();
            bench.RunSection(Join(
                Join(Side("Source", "InterBase", from), Side("Target", "Text", folder.string())),
                {kSelectT, InsertInto("[t.csv]")}));
            textPeak[size] = PeakKilobytes();
            std::printf("  export into Text, %7ld rows: %6ld kB\n", size, textPeak[size]);
            if (postgresql) {
                const std::string table = postgresql->NewTable();
                ResetPeak();
                bench.RunSection(
                    Join(Join(Side("Source", "InterBase", from),
                              {"TargetType=UDL", "TargetUdl=" + postgresql->Connection()}),
                         {kSelectT, InsertInto(table), batches, every10000}));
                postgresqlPeak[size] = PeakKilobytes();
                std::printf("  into PostgreSQL, %7ld rows: %6ld kB\n", size, postgresqlPeak[size]);
            }
        }
        // Memory stays flat: a million rows take at most 20 MB more than ten thousand, beyond
        // what the engine itself takes more (the minimal loop's growth, for Firebird targets).
        constexpr long kFlatKilobytes = 20 * 1024;
        const auto growth = [](const std::map<long, long>& peaks) {
            return peaks.at(1000000L) - peaks.at(10000L);
        };
        const long engine = growth(loopPeak);
        std::vector<std::tuple<const char*, const std::map<long, long>*, long>> memory = {
            {"TransferIBToIB memory", &ibibPeak, engine},
            {"export into Text memory", &textPeak, 0L}};
        if (postgresql) {
            memory.emplace_back("TransferIBToADO into PostgreSQL memory", &postgresqlPeak, 0L);
        }
        for (const auto& [name, peaks, engineShare] : memory) {
            const long ours = growth(*peaks) - engineShare;
            const bool ok = ours <= kFlatKilobytes;
            held = held && ok;
            std::printf(
                "target|%s|%ld kB more for 1 000 000 rows|the engine's own growth|%ld "
                "kB|-|<= %ld kB|%s\n",
                name, ours, engineShare, kFlatKilobytes, ok ? "held" : "NOT HELD");
        }
    }
    return quick || held ? 0 : 1;
}
