// SIGTERM and SIGINT sent to the built program while a parallel batch copies out of an embedded
// Firebird database into a text file (F) and out of a text file into an embedded Firebird
// database (T), again and again: every run must end with 128 + the signal (never a crash), and
// each section must show, in the JSON summary, the state "stopped" (or "ok" when it had already
// copied everything) with the count of the rows its target holds, as isql-fb and the text file
// tell. The Firebird engine must not shut the connections down on the signal itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "BatchProcess.h"
#include "PrivateServer.h"
#include "support/TempDir.h"

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kRuns = 20;
constexpr int kTextRows = 200000;       // T's source
constexpr int kFirebirdRows = 1000000;  // F's source: 1000 x 1000 generated rows

// Runs an isql-fb script on the embedded engine; returns its output. Its lock files go to a
// folder of their own: run as root, isql-fb gives them to the server's user, whom the program
// (run without root's permission capabilities) could not follow.
std::string Isql(const fs::path& folder, const std::string& script) {
    const fs::path file = folder / "script.sql";
    const fs::path output = folder / "script.out";
    WriteFile(file, script);
    fs::remove(output);
    const int status = RunProgram({"/usr/bin/isql-fb", "-q", "-i", file.string()},
                                  {"FIREBIRD_LOCK=" + (folder / "isql-lock").string()}, {}, output);
    const std::string text = ReadFile(output);
    EXPECT_EQ(status, 0) << script << "\n" << text;
    return text;
}

struct SectionResult {
    std::string state;
    long rows = -1;
};

// A section's state and rows in the JSON summary.
SectionResult FromJson(const std::string& json, const std::string& name) {
    std::smatch match;
    const std::regex entry("\\{\"name\": \"" + name +
                           "\", \"state\": \"([a-z]+)\", \"rows\": ([0-9]+)");
    if (!std::regex_search(json, match, entry)) {
        return {};
    }
    return {match[1].str(), std::stol(match[2].str())};
}

// True once the terminal's status line shows rows for every section of `names`.
bool AllCopying(const std::string& output) {
    for (const std::string name : {"F", "T"}) {
        if (!std::regex_search(output, std::regex(name + ": [1-9][0-9]* rows"))) {
            return false;
        }
    }
    return true;
}

class SignalTest : public ::testing::TestWithParam<int> {};

TEST_P(SignalTest, EveryRunEndsWith128PlusTheSignalAndCountsWhatTheTargetsHold) {
    const int signalNumber = GetParam();
    std::string people = "ID,NAME\r\n";
    for (int id = 1; id <= kTextRows; ++id) {
        people += std::to_string(id) + ",n" + std::to_string(id) + "\r\n";
    }
    for (int run = 1; run <= kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        TempDir home;
        // The program's embedded engine keeps its lock files in the run's folder (the shared one
        // belongs to the server's user).
        fs::create_directories(home.Path() / "lock");
        fs::create_directories(home.Path() / "isql-lock");
        ::setenv("FIREBIRD_LOCK", (home.Path() / "lock").c_str(), 1);
        const fs::path source = home.Path() / "source.fdb";
        const fs::path target = home.Path() / "target.fdb";
        Isql(home.Path(), "CREATE DATABASE '" + source.string() + "' USER 'SYSDBA';\nCOMMIT;\n" +
                              "CREATE DATABASE '" + target.string() +
                              "' USER 'SYSDBA';\nCREATE TABLE T (ID INTEGER, NAME VARCHAR(20));\n"
                              "COMMIT;\n");
        WriteFile(home.Path() / "people.csv", people);
        WriteFile(home.Path() / "out.csv", "ID,NAME\r\n");
        const std::string folder = home.Path().string();
        WriteFile(home.Path() / "Quorvane.ini",
                  "[F]\r\nSource Data Path=" + source.string() +
                      "\r\nTargetType=Text\r\nTarget Data Path=" + folder +
                      "\r\nSourceSQL1=WITH RECURSIVE R (N) AS (SELECT 0 FROM RDB$DATABASE\r\n"
                      "SourceSQL2=UNION ALL SELECT N + 1 FROM R WHERE N < 999)\r\n"
                      "SourceSQL3=SELECT A.N * 1000 + B.N + 1 AS ID, 'n' AS NAME FROM R A, R B\r\n"
                      "TargetSQL1=INSERT INTO [out.csv] (ID, NAME) VALUES (:ID, :NAME)\r\n"
                      "[T]\r\nSourceType=Text\r\nSource Data Path=" +
                      folder + "\r\nTarget Data Path=" + target.string() +
                      "\r\nSourceSQL1=SELECT ID, NAME FROM [people.csv]\r\n"
                      "TargetSQL1=INSERT INTO T (ID, NAME) VALUES (:ID, :NAME)\r\n");

        BatchProcess program(QUORVANE_EXECUTABLE, home.Path(),
                             std::vector<std::string>{"/P", "--summary-json", "run.json"},
                             {.fileSize = std::nullopt, .rootPermissions = true});
        // The signal goes once both sections show rows on the terminal's status line.
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        while (!AllCopying(program.Output()) && program.Running() &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
        program.Signal(signalNumber);
        const std::optional<int> status = program.Wait(120s);
        const std::string log = program.Log();
        ASSERT_TRUE(status.has_value()) << "no end by itself\n" << program.Output() << log;
        ASSERT_EQ(*status, 128 + signalNumber) << program.Output() << log;

        const std::string json = ReadFile(home.Path() / "run.json");
        const SectionResult f = FromJson(json, "F");
        const SectionResult t = FromJson(json, "T");
        const std::string csv = ReadFile(home.Path() / "out.csv");
        const long fRows = static_cast<long>(std::count(csv.begin(), csv.end(), '\n')) - 1;
        std::istringstream counted(Isql(home.Path(), "CONNECT '" + target.string() +
                                                         "' USER 'SYSDBA';\nSET HEADING OFF;\n"
                                                         "SELECT COUNT(*) FROM T;\n"));
        long tRows = -1;
        counted >> tRows;
        EXPECT_EQ(f.rows, fRows) << json;
        EXPECT_EQ(t.rows, tRows) << json;
        EXPECT_EQ(f.state, fRows == kFirebirdRows ? "ok" : "stopped") << json << log;
        EXPECT_EQ(t.state, tRows == kTextRows ? "ok" : "stopped") << json << log;
        EXPECT_EQ(log.find("shutdown"), std::string::npos) << log;
        if (HasFailure()) {
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::string(param.param == SIGTERM ? "TERM" : "INT");
                         });

}  // namespace
}  // namespace quorvane::test
