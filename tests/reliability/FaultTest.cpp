// Faults in the middle of a batch run, against the built program and real servers: a server
// killed or restarted under a section, its connections cut, a full disk under a file target, a
// log folder that becomes read-only. Each batch runs three sections in turn: A and B copy a few
// rows between text files, F meets the fault. F must end as failed with the right log lines and
// progress text, the others must run to their end, the program must end by itself with status 1,
// and every row the log or the progress text reports as committed must be in F's target exactly
// once. A read-only log fails no section (the log drops what it cannot write): there F copies
// every row, and B, which cannot open its connections, must still show its failure in the
// progress text and the exit status.
#include <gtest/gtest.h>
#include <shapefil.h>
#include <sys/mount.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "BatchProcess.h"
#include "PrivateServer.h"
#include "support/TempDir.h"

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kRows = 20000;  // rows of F's source
// A PostgreSQL source streams its rows faster than the test can kill its server after the
// transfer began, on any machine: it holds so many that the kill always falls among them.
constexpr int kPostgreSqlSourceRows = 2000000;
constexpr long kFullDiskBytes = 128 * 1024;  // room on the "full disk"

enum class Store { Text, Dbase, Firebird, PostgreSql };
enum class Fault { KillTarget, KillSource, RestartServer, CutConnections, FullDisk, ReadOnlyLog };

struct FaultCase {
    const char* name;
    Fault fault;
    Store source;
    Store target;
    // Lines of the log, in this order, each the start of a line after its time; {N} stands for
    // the count the progress text reports, and a line ending in $ must match whole.
    std::vector<std::string> logLines;
    // How many rows F's target may hold below and above that count: the count is of the rows
    // whose commit was answered, and a commit whose answer was lost with the connection may
    // have been made.
    int keptBelow = 0;
    int keptAbove = 0;
    // A Firebird-to-Firebird section commits every this many rows ("Target_AutoCommitRecs"):
    // when its connection breaks under a row it ends at once with the count of its last commit,
    // so the rows kept are a whole number of these steps. 0: no such section.
    int commitEvery = 0;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

bool InCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

// The log's lines without their "HH:NN:SS " time.
std::vector<std::string> LogLines(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line.size() >= 9 ? line.substr(9) : line);
    }
    return lines;
}

// A tmpfs of `bytes` mounted on `folder` for as long as this lives, when the test may mount.
class SmallDisk {
  public:
    SmallDisk(const fs::path& folder, long bytes) : folder_(folder) {
        const std::string options = "size=" + std::to_string(bytes);
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return mounted_; }

  private:
    fs::path folder_;
    bool mounted_ = false;
};

class FaultTest : public ::testing::TestWithParam<FaultCase> {
  protected:
    fs::path Home() const { return home_.Path(); }

    // Starts the private server a case needs; false (with the test failed or skipped) when it
    // cannot run here.
    bool StartServer(Store store) {
        if (server_ || (store != Store::Firebird && store != Store::PostgreSql)) {
            return true;
        }
        try {
            server_ = std::make_unique<PrivateServer>(store == Store::Firebird
                                                          ? PrivateServer::Kind::Firebird
                                                          : PrivateServer::Kind::PostgreSql);
            return true;
        } catch (const std::exception& e) {
            reason_ = std::string("a private server cannot run here: ") + e.what();
            return false;
        }
    }

    // Runs a script on the private server; returns its output.
    std::string Sql(const std::string& script) {
        const fs::path file = Home() / "script.sql";
        const fs::path output = Home() / "script.out";
        fs::remove(output);
        WriteFile(file, script);
        std::vector<std::string> argv;
        if (firebird_) {
            argv = {"/usr/bin/isql-fb", "-q", "-i", file.string()};
        } else {
            argv = {"/usr/bin/psql",
                    "-h",
                    "127.0.0.1",
                    "-p",
                    std::to_string(server_->Port()),
                    "-U",
                    "postgres",
                    "-d",
                    "postgres",
                    "-tAq",
                    "-v",
                    "ON_ERROR_STOP=1",
                    "-f",
                    file.string()};
        }
        const int status = RunProgram(argv, {}, {}, output);
        const std::string text = ReadFile(output);
        EXPECT_EQ(status, 0) << script << "\n" << text;
        return text;
    }

    std::string FirebirdLogin() const {
        return "'" + server_->FirebirdDatabase("f.fdb") + "' USER 'SYSDBA' PASSWORD '" +
               server_->Password() + "'";
    }

    // Makes F's source and target; returns its INI lines.
    std::vector<std::string> MakeFaultedSection(Store source, Store target, int commitEvery) {
        firebird_ = source == Store::Firebird || target == Store::Firebird;
        if (firebird_) {
            Sql("CREATE DATABASE " + FirebirdLogin() +
                " DEFAULT CHARACTER SET UTF8;\n"
                "CREATE TABLE PEOPLE (ID INTEGER, NAME VARCHAR(20));\n"
                "CREATE TABLE COPIED (ID INTEGER, NAME VARCHAR(20));\nCOMMIT;\n"
                "SET TERM ^;\nEXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
                "  WHILE (I <= " +
                std::to_string(source == Store::Firebird ? kRows : 0) +
                ") DO BEGIN INSERT INTO PEOPLE VALUES (:I, 'n' || :I); I = I + 1; END\n"
                "END^\nSET TERM ;^\nCOMMIT;\n");
        } else if (server_) {
            Sql("CREATE TABLE people (id integer, name varchar(20));\n"
                "INSERT INTO people SELECT g, 'n' || g FROM generate_series(1, " +
                std::to_string(source == Store::PostgreSql ? kPostgreSqlSourceRows : 0) +
                ") g;\nCREATE TABLE copied (id integer, name varchar(20));\n");
        }
        std::vector<std::string> lines;
        std::string sourceTable;
        switch (source) {
            case Store::Text: {
                const fs::path folder = Home() / "f-source";
                fs::create_directories(folder);
                std::string csv = "ID,NAME\r\n";
                for (int id = 1; id <= kRows; ++id) {
                    csv += std::to_string(id) + ",n" + std::to_string(id) + "\r\n";
                }
                WriteFile(folder / "people.csv", csv);
                lines = {"SourceType=Text", "Source Data Path=" + folder.string()};
                sourceTable = "[people.csv]";
                break;
            }
            case Store::Firebird:
                lines = {"SourceType=InterBase",
                         "Source Data Path=" + server_->FirebirdDatabase("f.fdb"),
                         "user_name_Source=SYSDBA", "PasswordSource=" + server_->Password()};
                sourceTable = "PEOPLE";
                break;
            case Store::PostgreSql:
                // Through the native provider: psqlODBC's cursor fetch (UseDeclareFetch) may
                // crash the process when the server dies under it, a fault of the driver.
                lines = {"SourceType=UDL", "SourceUdl=" + server_->NativeConnection()};
                sourceTable = "people";
                break;
            case Store::Dbase:
                break;
        }
        targetFolder_ = Home() / "f-target";
        fs::create_directories(targetFolder_);
        std::string targetTable;
        switch (target) {
            case Store::Text:
                lines.insert(lines.end(),
                             {"TargetType=Text", "Target Data Path=" + targetFolder_.string()});
                targetTable = "[copied.csv]";
                break;
            case Store::Dbase:
                lines.insert(lines.end(), {"TargetType=dBase 5.0",
                                           "Target Data Path=" + targetFolder_.string()});
                targetTable = "copied";
                break;
            case Store::Firebird:
                lines.insert(lines.end(),
                             {"TargetType=InterBase",
                              "Target Data Path=" + server_->FirebirdDatabase("f.fdb"),
                              "user_name_Target=SYSDBA", "PasswordTarget=" + server_->Password()});
                targetTable = "COPIED";
                break;
            case Store::PostgreSql:
                lines.insert(lines.end(),
                             {"TargetType=UDL", "TargetUdl=" + server_->OdbcConnection()});
                targetTable = "copied";
                break;
        }
        if (commitEvery > 0) {
            lines.push_back("Target_AutoCommit=1");
            lines.push_back("Target_AutoCommitRecs=" + std::to_string(commitEvery));
        }
        lines.push_back("SourceSQL1=SELECT ID, NAME FROM " + sourceTable);
        lines.push_back("SourceSQL2=ORDER BY ID");
        lines.push_back("TargetSQL1=INSERT INTO " + targetTable + " (ID, NAME)");
        lines.push_back("TargetSQL2=VALUES (:ID, :NAME)");
        return lines;
    }

    // The file target's empty table, made after a small disk was mounted on its folder.
    void MakeFileTarget(Store target) {
        if (target == Store::Text) {
            WriteFile(targetFolder_ / "copied.csv", "ID,NAME\r\n");
        } else if (target == Store::Dbase) {
            DBFHandle dbf = DBFCreateEx((targetFolder_ / "copied.dbf").c_str(), "UTF-8");
            DBFAddField(dbf, "ID", FTInteger, 10, 0);
            DBFAddField(dbf, "NAME", FTString, 20, 0);
            DBFClose(dbf);
        }
    }

    // Section A or B: three rows from one text file into another in `folder`; when `missing`,
    // the folder is not made and the section cannot open its connections.
    std::string TextSection(const std::string& name, bool missing) {
        const fs::path folder = Home() / name;
        if (!missing) {
            fs::create_directories(folder);
            WriteFile(folder / "people.csv", "ID,NAME\r\n1,a\r\n2,b\r\n3,c\r\n");
            WriteFile(folder / "copied.csv", "ID,NAME\r\n");
        }
        return "[" + name +
               "]\r\nSourceType=Text\r\nTargetType=Text\r\nSource Data Path=" + folder.string() +
               "\r\nTarget Data Path=" + folder.string() +
               "\r\nSourceSQL1=SELECT ID, NAME FROM [people.csv]\r\n"
               "TargetSQL1=INSERT INTO [copied.csv] (ID, NAME) VALUES (:ID, :NAME)\r\n";
    }

    // The IDs in F's target, in ID order.
    std::vector<long> TargetIds(Store target) {
        std::vector<long> ids;
        if (target == Store::Text) {
            std::istringstream in(ReadFile(targetFolder_ / "copied.csv"));
            std::string line;
            std::getline(in, line);  // the header
            while (std::getline(in, line)) {
                ids.push_back(std::stol(line.substr(0, line.find(','))));
            }
        } else if (target == Store::Dbase) {
            DBFHandle dbf = DBFOpen((targetFolder_ / "copied.dbf").c_str(), "rb");
            for (int i = 0; dbf != nullptr && i < DBFGetRecordCount(dbf); ++i) {
                ids.push_back(DBFReadIntegerAttribute(dbf, i, 0));
            }
            if (dbf != nullptr) {
                DBFClose(dbf);
            }
        } else {
            const std::string output =
                target == Store::Firebird
                    ? Sql("CONNECT " + FirebirdLogin() +
                          ";\nSET HEADING OFF;\nSELECT ID FROM COPIED ORDER BY ID;\n")
                    : Sql("SELECT id FROM copied ORDER BY id;\n");
            std::istringstream in(output);
            for (std::string word; in >> word;) {
                ids.push_back(std::stol(word));
            }
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    TempDir home_;
    std::unique_ptr<PrivateServer> server_;
    bool firebird_ = false;
    fs::path targetFolder_;
    std::string reason_;
};

TEST_P(FaultTest, TheFaultedSectionFailsTheOthersFinishAndNoCommittedRowIsLost) {
    const FaultCase& c = GetParam();
    if (!StartServer(c.source) || !StartServer(c.target)) {
        if (InCi()) {
            FAIL() << reason_;
        }
        GTEST_SKIP() << reason_;
    }
    const std::vector<std::string> fLines = MakeFaultedSection(c.source, c.target, c.commitEvery);
    std::unique_ptr<SmallDisk> disk;
    BatchProcess::Limits limits;
    if (c.fault == Fault::FullDisk) {
        disk = std::make_unique<SmallDisk>(targetFolder_, kFullDiskBytes);
        if (!disk->Mounted()) {
            // No mount here: the program's file size limit makes the same write fail.
            limits.fileSize = kFullDiskBytes;
        }
    }
    MakeFileTarget(c.target);
    const bool logFault = c.fault == Fault::ReadOnlyLog;
    std::string ini = TextSection("A", false) + "[F]\r\n";
    for (const std::string& line : fLines) {
        ini += line + "\r\n";
    }
    // With the log read-only, B cannot open its connections: its failure must still reach the
    // progress text and the exit status although the log cannot tell it.
    ini += TextSection("B", logFault);
    WriteFile(Home() / "Quorvane.ini", ini);
    WriteFile(Home() / "Quorvane_Rus.lng",
              "[Messages]\n0006=run starts\n0007=run ends\n0100=cannot open\n"
              "0101=cannot prepare\n0102=unexpected error\n");

    BatchProcess program(QUORVANE_EXECUTABLE, Home(), "", limits);
    if (c.fault != Fault::FullDisk) {
        ASSERT_TRUE(program.WaitForLog("[F] START TargetSQL", 60s)) << program.Log();
        // A server target takes a few milliseconds a row: it has some rows after a moment.
        // Sources and file targets go through thousands of rows in that time.
        const bool serverTarget = c.fault == Fault::KillTarget || c.fault == Fault::RestartServer ||
                                  c.fault == Fault::CutConnections;
        std::this_thread::sleep_for(serverTarget ? 300ms : 20ms);
        switch (c.fault) {
            case Fault::KillTarget:
            case Fault::KillSource:
                server_->Kill();
                break;
            case Fault::RestartServer:
                server_->Restart();
                break;
            case Fault::CutConnections:
                // The server ends every other attachment to the database and stays up.
                Sql("CONNECT " + FirebirdLogin() +
                    ";\nDELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> "
                    "CURRENT_CONNECTION;\nCOMMIT;\n");
                break;
            case Fault::ReadOnlyLog:
                for (const auto& entry : fs::recursive_directory_iterator(Home() / "Logs")) {
                    fs::permissions(
                        entry.path(),
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
                }
                fs::permissions(Home() / "Logs", fs::perms::owner_write, fs::perm_options::remove);
                break;
            case Fault::FullDisk:
                break;
        }
    }
    const std::optional<int> status = program.Wait(120s);
    const std::string output = program.Output();
    const std::string log = program.Log();
    ASSERT_TRUE(status.has_value()) << "the program did not end by itself\n" << output << log;
    EXPECT_EQ(*status, 1) << output << log;

    // F's count as its progress text shows it.
    std::smatch count;
    const std::regex countCaption(logFault ? "F:  Ok!!! Обработано  ([0-9]+)"
                                           : "F:  Error !!! Обработано  ([0-9]+)");
    const bool counted = std::regex_search(output, count, countCaption);
    ASSERT_TRUE(counted) << output << log;
    const int n = counted ? std::stoi(count[1].str()) : 0;
    const std::string nText = std::to_string(n);
    if (logFault) {
        EXPECT_EQ(n, kRows);
    } else if (counted) {
        EXPECT_GT(n, 0) << "the fault came before the first row";
        EXPECT_LT(n, c.source == Store::PostgreSql ? kPostgreSqlSourceRows : kRows)
            << "the fault came after the last row";
    }
    // Every section's end in the progress text, in the order of the run.
    std::vector<std::string> captions = {"A:  Ok!!! Обработано  3", "A:  Stop"};
    if (counted) {
        captions.push_back(count[0].str());
    }
    captions.insert(captions.end(), {logFault ? "F:  Stop" : "F:  Error ...",
                                     logFault ? "B:  Error ..." : "B:  Ok!!! Обработано  3",
                                     logFault ? "B:  Error ..." : "B:  Stop"});
    std::size_t at = 0;
    for (const std::string& caption : captions) {
        at = output.find(caption, at);
        ASSERT_NE(at, std::string::npos) << caption << " missing in\n" << output;
    }

    const std::vector<std::string> lines = LogLines(log);
    auto line = lines.begin();
    for (std::string expected : c.logLines) {
        expected = Replace(expected, "{N}", nText);
        const bool whole = expected.ends_with('$');
        if (whole) {
            expected.pop_back();
        }
        line = std::find_if(line, lines.end(), [&](const std::string& l) {
            return whole ? l == expected : l.starts_with(expected);
        });
        ASSERT_NE(line, lines.end()) << expected << " missing in\n" << log;
    }
    // A fault ends F at once: one line tells its error, however many rows were left.
    EXPECT_LE(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("[F] Exception"); }),
              1)
        << log;
    if (logFault) {
        EXPECT_EQ(log.find("[B]"), std::string::npos) << log;
        EXPECT_EQ(log.find("run ends"), std::string::npos) << log;
    } else {
        EXPECT_NE(log.find("[B] START TargetSQL"), std::string::npos) << log;
        EXPECT_TRUE(log.ends_with(" run ends\r\n\r\n")) << log;
    }
    for (const std::string name : {"A", "B"}) {
        if (!(logFault && name == "B")) {
            EXPECT_EQ(ReadFile(Home() / name / "copied.csv"), "ID,NAME\r\n1,a\r\n2,b\r\n3,c\r\n");
        }
    }

    // The rows: every committed one is there, none twice, and none that was never read.
    if (c.fault == Fault::KillTarget) {
        server_->Start();
    }
    const std::vector<long> ids = TargetIds(c.target);
    RecordProperty("reported", n);
    RecordProperty("kept", static_cast<int>(ids.size()));
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "a row is there twice";
    const int kept = static_cast<int>(ids.size());
    if (c.commitEvery > 0) {
        EXPECT_EQ(kept % c.commitEvery, 0) << kept << " rows are not whole commit steps";
        EXPECT_GT(kept, 0) << "the fault came before the first commit";
        EXPECT_LT(kept, kRows) << "the fault came after the last row";
    }
    EXPECT_GE(kept, n - c.keptBelow);
    EXPECT_LE(kept, n + c.keptAbove);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ASSERT_EQ(ids[i], static_cast<long>(i + 1)) << "rows are copied in ID order";
    }
    disk.reset();
}

// The lines each kind of target or source writes when it fails under a row.
const std::vector<std::string> kFirebirdTargetLines = {"[F] Exception: IB_Target Execute SQL->",
                                                       "IB_Ext SQL: INSERT INTO COPIED (ID, NAME)",
                                                       "Обработано {N}$"};
const std::vector<std::string> kAdoTargetLines = {
    "[F] Exception: ADO Target SQL->", "[F]  ParamCount=2; ID:=", "[F] ADO SQL: INSERT INTO",
    "[F] Обработано {N}$"};

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTest,
    ::testing::Values(
        FaultCase{"FirebirdTargetKilled", Fault::KillTarget, Store::Text, Store::Firebird,
                  kFirebirdTargetLines, 0, 1},
        // One line for the error: the section ends at once, the rows before it committed.
        FaultCase{"FirebirdToFirebirdServerKilled",
                  Fault::KillTarget,
                  Store::Firebird,
                  Store::Firebird,
                  {"[F] START TargetSQL", "[F] Exception: IB_Target Execute SQL->",
                   "[F]IB_Target SQL: INSERT INTO COPIED (ID, NAME)", "[F]Обработано {N}$",
                   "[F] failed, {N} rows"},
                  0,
                  10,
                  10},
        FaultCase{"PostgreSqlTargetKilled", Fault::KillTarget, Store::Text, Store::PostgreSql,
                  kAdoTargetLines, 0, 1},
        FaultCase{"FirebirdSourceKilled",
                  Fault::KillSource,
                  Store::Firebird,
                  Store::Text,
                  {"[F] Exception: IBQuery Source.Next->", "[F]Обработано {N}$"}},
        FaultCase{"PostgreSqlSourceKilled",
                  Fault::KillSource,
                  Store::PostgreSql,
                  Store::Text,
                  {"[F] Exception: ADO Source RecordSet Next->", "[F] Обработано {N}$"}},
        FaultCase{"FirebirdTargetConnectionCut", Fault::CutConnections, Store::Text,
                  Store::Firebird, kFirebirdTargetLines, 0, 1},
        FaultCase{"PostgreSqlTargetRestarted", Fault::RestartServer, Store::Text, Store::PostgreSql,
                  kAdoTargetLines, 0, 1},
        FaultCase{"TextTargetDiskFull", Fault::FullDisk, Store::Text, Store::Text, kAdoTargetLines},
        FaultCase{"DbaseTargetDiskFull", Fault::FullDisk, Store::Text, Store::Dbase,
                  kAdoTargetLines},
        FaultCase{"LogFolderReadOnly",
                  Fault::ReadOnlyLog,
                  Store::Text,
                  Store::Text,
                  {"[F] START TargetSQL"}}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quorvane::test
