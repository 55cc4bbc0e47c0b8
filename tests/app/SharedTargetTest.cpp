// Writers of one file take turns: two sections of one parallel batch, and two processes of the
// built program at once, insert the same rows into one CSV file, one dBase table, one workbook
// and one Paradox table, every row a commit of its own. Each file must end with every row of
// both writers, as Python's csv, dbfread and xlrd read it (Paradox through our own reader).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "FileTables.h"
#include "data/Field.h"
#include "data/ado/AdoConnection.h"
#include "data/ado/AdoQuery.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

constexpr int kRowsPerWriter = 300;
constexpr const char* kColumns = "ID INTEGER, NAME VARCHAR(40)";

// Every table of one kind: how the program names the kind, where the table is, how a statement
// names it, and which reader reads it back ("" for Paradox, read through our own provider).
struct Target {
    const char* Kind;
    const char* Location;  // under the folder of the targets
    const char* Table;
    const char* Reader;
};

const std::vector<Target> kTargets = {
    {"Text", "csv", "[people.csv]", "csv"},
    {"dBase 5.0", "dbf", "people", "dbf"},
    {"Excel 8.0", "people.xls", "[people$]", "xls"},
    {"Paradox 7.x", "px", "people", ""},
};

// Prints the rows of a file as "ID|NAME" lines, sorted.
constexpr const char* kReader = R"(import sys
kind, path = sys.argv[1], sys.argv[2]
if kind == 'csv':
    import csv
    with open(path, newline='', encoding='utf-8') as f:
        rows = [tuple(r) for r in list(csv.reader(f))[1:]]
elif kind == 'dbf':
    from dbfread import DBF
    rows = [(str(r['ID']), r['NAME']) for r in DBF(path, encoding='utf-8')]
else:
    import xlrd
    s = xlrd.open_workbook(path).sheet_by_name('people')
    rows = [(str(int(s.cell_value(i, 0))), s.cell_value(i, 1)) for i in range(1, s.nrows)]
print('\n'.join(sorted('|'.join(r) for r in rows)))
)";

std::string Quote(const std::string& text) {
    return "'" + text + "'";
}

std::string RunPython(const fs::path& script, const std::string& kind, const fs::path& file) {
    const std::string command = "/usr/bin/python3 " + Quote(script.string()) + " " + kind + " " +
                                Quote(file.string()) + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, n);
    }
    pclose(pipe);
    return output;
}

std::string ReadParadox(const fs::path& folder) {
    ado::AdoConnection connection;
    connection.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" +
                                   folder.string() + ";Extended Properties=Paradox 7.x;");
    connection.Open();
    ado::AdoQuery query;
    query.SetConnection(&connection);
    query.SetSQL({"SELECT ID, NAME FROM people"});
    std::vector<std::string> rows;
    for (query.Open(); !query.Eof(); query.Next()) {
        rows.push_back(query.Fields(0).AsString() + "|" + query.Fields(1).AsString());
    }
    std::sort(rows.begin(), rows.end());
    std::string text;
    for (const std::string& row : rows) {
        text += row + "\n";
    }
    return text;
}

// What every table holds when each of `writers` wrote every source row once.
std::string ExpectedRows(int writers) {
    std::vector<std::string> rows;
    for (int id = 1; id <= kRowsPerWriter; ++id) {
        for (int i = 0; i < writers; ++i) {
            rows.push_back(std::to_string(id) + "|Name " + std::to_string(id));
        }
    }
    std::sort(rows.begin(), rows.end());
    std::string text;
    for (const std::string& row : rows) {
        text += row + "\n";
    }
    return text;
}

// How the writers are spread: over processes started at once, each running its sections with
// /P (every section at once).
struct Writers {
    const char* Name;
    int Processes;
    int SectionsPerTarget;  // in each process
};

class SharedTarget : public testing::TestWithParam<Writers> {
  protected:
    void SetUp() override {
        const auto columns = ado::test::ParseColumns(kColumns);
        for (const char* folder : {"in", "csv", "dbf", "px"}) {
            fs::create_directories(files.Path() / folder);
        }
        ado::test::CreateTextTable(files.Path() / "in", "people", columns);
        std::string rows;
        for (int id = 1; id <= kRowsPerWriter; ++id) {
            rows += std::to_string(id) + ",Name " + std::to_string(id) + "\r\n";
        }
        test::WriteFile(files.Path() / "in" / "people.csv",
                        test::ReadFile(files.Path() / "in" / "people.csv") + rows);
        ado::test::CreateTextTable(files.Path() / "csv", "people", columns);
        ado::test::CreateDbaseTable(files.Path() / "dbf", "people", columns);
        ado::test::CreateWorkbook(files.Path() / "people.xls");
        ado::test::CreateSheet(files.Path() / "people.xls", "people", columns);
        ado::test::CreateParadoxTable(files.Path() / "px" / "people.db", columns);
    }

    // Sections copying every source row into every target, `copies` sections per target.
    std::string Batch(int copies) const {
        std::string ini;
        for (const Target& target : kTargets) {
            for (int copy = 1; copy <= copies; ++copy) {
                ini +=
                    "[" + std::string(target.Location) + "_" + std::to_string(copy) +
                    "]\r\nSourceType=Text\r\nSource Data Path=" + (files.Path() / "in").string() +
                    "\r\nSourceSQL1=SELECT ID, NAME FROM [people.csv]\r\nTargetType=" +
                    target.Kind +
                    "\r\nTarget Data Path=" + (files.Path() / target.Location).string() +
                    "\r\nTargetSQL1=INSERT INTO " + target.Table +
                    " (ID, NAME) VALUES (:ID, :NAME)\r\n";
            }
        }
        return ini;
    }

    std::string ReadBack(const Target& target) const {
        const fs::path location = files.Path() / target.Location;
        if (std::string(target.Reader).empty()) {
            return ReadParadox(location);
        }
        const fs::path file = fs::is_directory(location)
                                  ? location / ("people." + std::string(target.Reader))
                                  : location;
        test::WriteFile(files.Path() / "read.py", kReader);
        return RunPython(files.Path() / "read.py", target.Reader, file);
    }

    test::TempDir files;
};

TEST_P(SharedTarget, EveryWriterKeepsEveryRow) {
    const Writers& writers = GetParam();
    std::vector<std::unique_ptr<test::TempDir>> homes;
    std::vector<std::future<test::ProgramOutcome>> runs;
    for (int i = 0; i < writers.Processes; ++i) {
        homes.push_back(std::make_unique<test::TempDir>());
        test::WriteFile(homes.back()->Path() / "Quorvane.ini", Batch(writers.SectionsPerTarget));
    }
    for (const auto& home : homes) {
        runs.push_back(std::async(std::launch::async, [&home] {
            return test::RunProgram(QUORVANE_EXECUTABLE, home->Path(), "/P", 600);
        }));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const test::ProgramOutcome outcome = runs[i].get();
        EXPECT_EQ(outcome.status, 0) << outcome.output << test::ReadLogs(homes[i]->Path());
    }
    const std::string expected = ExpectedRows(writers.Processes * writers.SectionsPerTarget);
    for (const Target& target : kTargets) {
        EXPECT_EQ(ReadBack(target), expected) << target.Kind;
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, SharedTarget,
                         testing::Values(Writers{"TwoSectionsOfOneBatch", 1, 2},
                                         Writers{"TwoProcesses", 2, 1}),
                         [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace quorvane
