// The built program killed with SIGKILL in the middle of long batch runs, for every pair of
// database kinds whose transfer commits as it goes. Afterwards each target must open cleanly,
// through our own readers and through another program (gfix, Python's csv, dbfread, xlrd,
// sqlite3), and hold exactly the rows committed before the kill: a gap-free prefix of the
// source without duplicates, cut at a commit boundary of the section.
//
// QUORVANE_KILL_ROUNDS sets the kills per pair (2 by default); QUORVANE_KILL_SEED repeats the
// random delays of an earlier run (each run prints its seed).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <shapefil.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "KillSettings.h"
#include "data/ado/AdoConnection.h"
#include "data/ado/AdoQuery.h"
#include "data/ado/filedb/xls/BiffWriter.h"
#include "data/ado/filedb/xls/ExcelWorkbook.h"
#include "data/ib/IbDatabase.h"
#include "data/ib/IbQuery.h"
#include "data/ib/IbTestDatabase.h"
#include "data/ib/IbTransaction.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace quorvane {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// One copied row as read back from a target.
struct RowRead {
    long long Id = 0;
    std::string Name;
};
using Rows = std::vector<RowRead>;

std::string NameOf(long long id) {
    return "row " + std::to_string(id) + " of the long batch padded";
}

// Runs a shell command and returns its exit status and what it printed.
std::pair<int, std::string> Shell(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return {-1, "popen failed"};
    }
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        output.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Rows printed by a reader script as "id<TAB>name" lines.
Rows ParseRows(const std::string& text) {
    Rows rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto tab = line.find('\t');
        rows.push_back({std::stoll(line.substr(0, tab)),
                        tab == std::string::npos ? std::string() : line.substr(tab + 1)});
    }
    return rows;
}

// Another program's reading of a target: a Python script given the path, printing the rows.
Rows ReadWithPython(const fs::path& folder, const std::string& script, const std::string& path) {
    const fs::path file = folder / "reader.py";
    test::WriteFile(file, script);
    const auto [status, output] =
        Shell("timeout 120 /usr/bin/python3 " + Quote(file.string()) + " " + Quote(path) + " 2>" +
              Quote((folder / "py.err").string()));
    EXPECT_EQ(status, 0) << "python3 could not read " << path << ": "
                         << test::ReadFile(folder / "py.err");
    return status == 0 ? ParseRows(output) : Rows{};
}

const char* const kCsvReader = R"(import csv, sys
with open(sys.argv[1], newline='', encoding='ascii') as f:
    records = list(csv.reader(f))
assert records[0] == ['ID', 'NAME'], records[0]
for r in records[1:]:
    assert len(r) == 2, r
    print(int(r[0]), r[1], sep='\t')
)";

const char* const kDbfReader = R"(import sys
from dbfread import DBF
for r in DBF(sys.argv[1], encoding='ascii'):
    print(int(r['ID']), r['NAME'], sep='\t')
)";

const char* const kXlsReader = R"(import sys, xlrd
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_name('out')
assert [c.value for c in sheet.row(0)] == ['ID', 'NAME']
for i in range(1, sheet.nrows):
    print(int(sheet.cell_value(i, 0)), sheet.cell_value(i, 1), sep='\t')
)";

const char* const kSqliteReader = R"(import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
assert db.execute('PRAGMA integrity_check').fetchone()[0] == 'ok'
for i, n in db.execute('SELECT ID, NAME FROM out ORDER BY rowid'):
    print(i, n, sep='\t')
)";

// ---- Sources and targets ----

enum class Kind { Firebird, Text, Dbase, Excel, Sqlite };

void ConnectFirebird(ib::IbDatabase& database, const std::string& path) {
    database.SetDatabaseName(path);
    database.SetParam("user_name", "SYSDBA");
    database.SetParam("password", "masterkey");
}

// A Firebird database with table `table`; with rows > 0 it holds the rows 1..rows. The
// database is closed again, so that the program can open it.
void MakeFirebird(const std::string& path, const std::string& table, int rows) {
    ib::IbDatabase database;
    ConnectFirebird(database, path);
    database.Create();
    ib::test::Execute(database,
                      "CREATE TABLE " + table + " (ID INTEGER NOT NULL, NAME VARCHAR(60))");
    if (rows > 0) {
        // Rows from the cross product of a table of digits: the statement holds no ":name",
        // which the query would take for a parameter.
        ib::test::Execute(database, "CREATE TABLE DIGITS (N INTEGER)");
        for (int digit = 0; digit < 10; ++digit) {
            ib::test::Execute(database,
                              "INSERT INTO DIGITS VALUES (" + std::to_string(digit) + ")");
        }
        ib::test::Execute(
            database, "INSERT INTO " + table +
                          " (ID, NAME) SELECT ID, 'row ' || ID || ' of the long batch padded' FROM "
                          "(SELECT 1 + A.N + 10 * B.N + 100 * C.N + 1000 * D.N + 10000 * E.N + "
                          "100000 * F.N AS ID FROM DIGITS A, DIGITS B, DIGITS C, DIGITS D, "
                          "DIGITS E, DIGITS F) WHERE ID <= " +
                          std::to_string(rows));
    }
    database.Close();
}

Rows ReadFirebird(const std::string& path) {
    ib::IbDatabase database;
    ConnectFirebird(database, path);
    database.Open();
    ib::IbTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    ib::IbQuery query;
    query.SetDatabase(&database);
    query.SetTransaction(&transaction);
    query.SetSQL({"SELECT ID, NAME FROM DST"});
    query.Open();
    Rows rows;
    for (; !query.Eof(); query.Next()) {
        rows.push_back({query.Fields(0).AsVariant().AsInt64(), query.Fields(1).AsString()});
    }
    query.Close();
    transaction.Commit();
    database.Close();
    return rows;
}

Rows ReadAdo(const std::string& connectionString, const std::string& table) {
    ado::AdoConnection connection;
    connection.SetConnectionString(connectionString);
    connection.Open();
    ado::AdoQuery query;
    query.SetConnection(&connection);
    query.SetSQL({"SELECT ID, NAME FROM " + table});
    query.Open();
    Rows rows;
    for (; !query.Eof(); query.Next()) {
        const Variant id = query.Fields(0).AsVariant();
        rows.push_back({id.Kind() == VariantKind::Text ? std::stoll(id.AsString()) : id.AsInt64(),
                        query.Fields(1).AsString()});
    }
    query.Close();
    connection.Close();
    return rows;
}

std::string Jet(const fs::path& source, const std::string& format) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + source.string() +
           ";Extended Properties=" + format;
}

// The number of rows a target shows while the program still runs, read without disturbing
// the writer: what the file holds at this moment as a committed row.
using Observer = std::function<long long()>;

// One side of a section: its INI lines and, for a target, how to check it after the kill.
struct Side {
    std::vector<std::string> Lines;
    std::string Table;
    std::function<Rows()> ReadOurs;
    std::function<Rows()> ReadOther;  // by another program; may also check the file's health
    Observer Observe;                 // empty where a read would disturb the writer
    // The other program reads a dBase table up to the end of the file, not up to the record
    // count in its header (the commit point): it may show the one record whose commit the kill
    // cut short, until our provider opens the table and cuts that record off.
    bool OtherSeesCommitInFlight = false;
};

Side MakeSource(Kind kind, const fs::path& folder, int rows) {
    if (kind == Kind::Firebird) {
        const std::string path = (folder / "source.fdb").string();
        MakeFirebird(path, "SRC", rows);
        return {{"Source Data Path=" + path, "SourceType=InterBase", "user_name_Source=SYSDBA",
                 "PasswordSource=masterkey"},
                "SRC",
                {},
                {},
                {}};
    }
    std::string csv = "ID,NAME\r\n";
    for (int id = 1; id <= rows; ++id) {
        csv += std::to_string(id) + "," + NameOf(id) + "\r\n";
    }
    test::WriteFile(folder / "source.csv", csv);
    return {{"Source Data Path=" + folder.string(), "SourceType=Text", "PasswordSource="},
            "[source.csv]",
            {},
            {},
            {}};
}

Side MakeTarget(Kind kind, const fs::path& folder) {
    switch (kind) {
        case Kind::Firebird: {
            const std::string path = (folder / "target.fdb").string();
            MakeFirebird(path, "DST", 0);
            return {{"Target Data Path=" + path, "TargetType=InterBase", "user_name_Target=SYSDBA",
                     "PasswordTarget=masterkey"},
                    "DST",
                    [path] { return ReadFirebird(path); },
                    [path] {
                        // gfix validates every page and record of the database. Warnings
                        // (such as a pointer page whose fullness bits lag behind a data page
                        // after the kill) are no damage; every count of errors is.
                        const auto [status, output] =
                            Shell("timeout 120 gfix -v -full -user SYSDBA " + Quote(path));
                        EXPECT_EQ(status, 0) << "gfix failed or hung on " << path << ": " << output;
                        std::istringstream lines(output);
                        std::string line;
                        while (std::getline(lines, line)) {
                            const bool warning = line.starts_with("\tNumber of ") &&
                                                 line.find(" warnings\t") != std::string::npos;
                            EXPECT_TRUE(warning || line == "Summary of validation errors")
                                << "gfix found faults in " << path << ":\n"
                                << output;
                        }
                        return ReadFirebird(path);
                    },
                    {}};
        }
        case Kind::Text: {
            const fs::path file = folder / "out.csv";
            test::WriteFile(file, "ID,NAME\r\n");
            return {
                {"Target Data Path=" + folder.string(), "TargetType=Text", "PasswordTarget="},
                "[out.csv]",
                [folder] { return ReadAdo(Jet(folder, "Text"), "[out.csv]"); },
                [folder, file] {
                    EXPECT_TRUE(test::ReadFile(file).ends_with("\r\n"))
                        << "a torn last line in " << file;
                    return ReadWithPython(folder, kCsvReader, file.string());
                },
                [file] {
                    const std::string bytes = test::ReadFile(file);
                    return static_cast<long long>(std::count(bytes.begin(), bytes.end(), '\n')) - 1;
                }};
        }
        case Kind::Dbase: {
            const fs::path file = folder / "out.dbf";
            DBFHandle dbf = DBFCreateEx(file.c_str(), "UTF-8");
            DBFAddField(dbf, "ID", FTInteger, 10, 0);
            DBFAddField(dbf, "NAME", FTString, 60, 0);
            DBFClose(dbf);
            return {
                {"Target Data Path=" + folder.string(), "TargetType=dBase 5.0", "PasswordTarget="},
                "out",
                [folder] { return ReadAdo(Jet(folder, "dBase 5.0"), "out"); },
                [folder, file] { return ReadWithPython(folder, kDbfReader, file.string()); },
                [file] {
                    // The record count in the header is the commit point of a dBase table.
                    const std::string bytes = test::ReadFile(file);
                    long long count = 0;
                    for (int i = 7; i >= 4; --i) {
                        count = count * 256 + static_cast<unsigned char>(bytes[i]);
                    }
                    return count;
                },
                true};
        }
        case Kind::Excel: {
            const fs::path file = folder / "book.xls";
            ado::filedb::Workbook book;
            book.Sheets.push_back({"out", {{Variant("ID"), Variant("NAME")}}});
            test::WriteFile(file, ado::filedb::BuildXlsFile(book, file.string()));
            return {
                {"Target Data Path=" + file.string(), "TargetType=Excel 8.0", "PasswordTarget="},
                "[out$]",
                [file] { return ReadAdo(Jet(file, "Excel 8.0"), "[out$]"); },
                [folder, file] { return ReadWithPython(folder, kXlsReader, file.string()); },
                [file] {
                    // The workbook is replaced whole, so a read sees one committed version.
                    const auto current = ado::filedb::ReadWorkbook(file.string());
                    return static_cast<long long>(current.Sheets.at(0).Rows.size()) - 1;
                }};
        }
        case Kind::Sqlite: {
            const std::string path = (folder / "target.db").string();
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            sqlite3_exec(db, "CREATE TABLE out (ID INTEGER, NAME TEXT)", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            const std::string connection = "Provider=SQLite;Data Source=" + path;
            return {{"TargetType=UDL", "TargetUdl=" + connection},
                    "out",
                    [connection] { return ReadAdo(connection, "out"); },
                    [folder, path] { return ReadWithPython(folder, kSqliteReader, path); },
                    {}};
        }
    }
    return {};
}

// ---- Running and killing the program ----

struct KillOutcome {
    bool Killed = false;      // false: the program ended before the kill came
    long long Observed = -1;  // rows the target showed just before the kill (-1: not read)
    std::chrono::milliseconds Ran{0};
};

// Whether the program's log says that the section began to copy rows.
bool CopyingStarted(const fs::path& home) {
    std::error_code error;
    for (fs::recursive_directory_iterator entry(home / "Logs", error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->is_regular_file() &&
            test::ReadFile(entry->path()).find("START TargetSQL") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Starts the program as a sequential batch in `home`, kills it `delay` after it began to copy
// rows (so that a slow start on a busy machine does not leave every kill before the first row)
// and reaps it.
KillOutcome RunAndKill(const fs::path& home, std::chrono::milliseconds delay,
                       const Observer& observe) {
    // Everything the child needs is made before fork: between fork and exec only
    // async-signal-safe calls are allowed.
    std::vector<std::string> environment = test::ProgramEnvironment(home);
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    const std::string program = QUORVANE_EXECUTABLE;
    std::string mode = "sequential";
    std::array<char*, 3> argv = {const_cast<char*>(program.c_str()), mode.data(), nullptr};
    const std::string output = (home / "output.txt").string();
    const std::string folder = home.string();

    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    KillOutcome outcome;
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return outcome;
    }
    const auto started = Clock::now();
    auto deadline = started + std::chrono::minutes(1);
    bool copying = false;
    int status = 0;
    while (Clock::now() < deadline) {
        if (!copying && CopyingStarted(home)) {
            copying = true;
            deadline = Clock::now() + delay;
        }
        if (waitpid(pid, &status, WNOHANG) == pid) {
            outcome.Ran =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test::ReadFile(output);
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (observe) {
        try {
            outcome.Observed = observe();
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the target could not be read while the program ran: " << error.what();
        }
    }
    ::kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    outcome.Killed = WIFSIGNALED(status);
    return outcome;
}

// ---- The pairs ----

struct KillPair {
    const char* Name;
    Kind Source;
    Kind Target;
    int SourceRows;
    int CommitEvery;  // rows per commit
    int MaxDelayMs;   // kills land up to this long after the copying began
};

std::ostream& operator<<(std::ostream& out, const KillPair& pair) {
    return out << pair.Name;
}

std::uint32_t NameHash(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}

// Rows kept must be 1..count in the order of the source, each once and whole; count must lie
// on a commit boundary.
void ExpectCommittedPrefix(const Rows& rows, const KillPair& pair, const std::string& reader) {
    Rows sorted = rows;
    std::sort(sorted.begin(), sorted.end(),
              [](const RowRead& a, const RowRead& b) { return a.Id < b.Id; });
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const long long expected = static_cast<long long>(i) + 1;
        if (sorted[i].Id != expected || sorted[i].Name != NameOf(expected)) {
            ADD_FAILURE() << reader << ": row " << expected << " of " << sorted.size()
                          << " is missing, doubled or torn (found ID " << sorted[i].Id
                          << ", NAME \"" << sorted[i].Name << "\")";
            return;
        }
    }
    const auto count = static_cast<long long>(rows.size());
    EXPECT_TRUE(count % pair.CommitEvery == 0 || count == pair.SourceRows)
        << reader << ": " << count << " rows is no commit boundary of every " << pair.CommitEvery
        << " rows";
}

class KillTest : public ::testing::TestWithParam<KillPair> {};

TEST_P(KillTest, EveryTargetOpensAndKeepsExactlyTheCommittedRows) {
    const KillPair& pair = GetParam();
    std::mt19937 random(test::KillSeed() ^ NameHash(pair.Name));
    std::uniform_int_distribution<int> delays(0, pair.MaxDelayMs);
    int kills = 0;
    long long kept = 0;
    for (int round = 1; round <= test::KillRounds(2); ++round) {
        const auto delay = std::chrono::milliseconds(delays(random));
        SCOPED_TRACE(std::string(pair.Name) + " round " + std::to_string(round) + ", kill " +
                     std::to_string(delay.count()) + " ms into the copying, QUORVANE_KILL_SEED=" +
                     std::to_string(test::KillSeed()));
        test::TempDir home;
        const fs::path data = home.Path() / "data";
        fs::create_directories(data);
        const Side source = MakeSource(pair.Source, data, pair.SourceRows);
        const Side target = MakeTarget(pair.Target, data);
        std::string ini = "[Long]\r\n";
        for (const auto* lines : {&source.Lines, &target.Lines}) {
            for (const std::string& line : *lines) {
                ini += line + "\r\n";
            }
        }
        ini += "SourceSQL1=SELECT ID, NAME FROM " + source.Table + "\r\n";
        if (pair.Source == Kind::Firebird) {
            ini += "SourceSQL2=ORDER BY ID\r\n";
        }
        ini += "TargetSQL1=INSERT INTO " + target.Table + " (ID, NAME) VALUES (:ID, :NAME)\r\n";
        if (pair.CommitEvery > 1) {
            ini +=
                "Target_AutoCommit=1\r\nTarget_AutoCommitRecs=" + std::to_string(pair.CommitEvery) +
                "\r\n";
        }
        test::WriteFile(home.Path() / "Quorvane.ini", ini);

        const KillOutcome outcome = RunAndKill(home.Path(), delay, target.Observe);
        Rows other = target.ReadOther();
        const Rows ours = target.ReadOurs();
        ExpectCommittedPrefix(other, pair, "the other program");
        ExpectCommittedPrefix(ours, pair, "our reader");
        if (target.OtherSeesCommitInFlight && other.size() == ours.size() + 1) {
            std::cout << pair.Name << " round " << round
                      << ": the other program showed the record in flight\n";
            other = target.ReadOther();
        }
        EXPECT_EQ(ours.size(), other.size());
        EXPECT_GE(static_cast<long long>(ours.size()), outcome.Observed)
            << "rows seen committed before the kill are gone";
        if (!outcome.Killed) {
            EXPECT_EQ(static_cast<long long>(ours.size()), pair.SourceRows);
        }
        kills += outcome.Killed ? 1 : 0;
        kept += static_cast<long long>(ours.size());
        std::cout << pair.Name << " round " << round << ": " << delay.count()
                  << " ms into the copying, "
                  << (outcome.Killed ? "killed"
                                     : "ended after " + std::to_string(outcome.Ran.count()) +
                                           " ms, before the kill")
                  << ", seen " << outcome.Observed << ", kept " << ours.size() << " of "
                  << pair.SourceRows << std::endl;
        if (HasFailure()) {
            break;
        }
    }
    std::cout << pair.Name << ": " << kills << " kills, " << kept << " rows kept in all\n";
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, KillTest,
    // Enough rows that every pair is still copying when the last kill comes (the slow pairs
    // sync each row to disk; an Excel target rewrites its workbook for every row).
    ::testing::Values(KillPair{"FirebirdToFirebird", Kind::Firebird, Kind::Firebird, 20000, 250,
                               3000},
                      KillPair{"TextToFirebird", Kind::Text, Kind::Firebird, 3000, 1, 3000},
                      KillPair{"FirebirdToText", Kind::Firebird, Kind::Text, 200000, 1, 3000},
                      KillPair{"FirebirdToDbase", Kind::Firebird, Kind::Dbase, 60000, 1, 3000},
                      KillPair{"TextToSqliteByUdl", Kind::Text, Kind::Sqlite, 3000, 1, 3000},
                      KillPair{"FirebirdToExcel", Kind::Firebird, Kind::Excel, 3000, 1, 3000}),
    [](const ::testing::TestParamInfo<KillPair>& pairInfo) {
        return std::string(pairInfo.param.Name);
    });

}  // namespace
}  // namespace quorvane
