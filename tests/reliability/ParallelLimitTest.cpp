// The program refuses a parallel batch of more sections than its table of section thread
// handles holds: it logs why, runs none of them and ends with exit status 2.
#include <gtest/gtest.h>

#include <string>

#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace quorvane::test {
namespace {

TEST(ParallelLimitTest, ThreeHundredSectionsInParallelModeRunNothingAndEndWithStatus2) {
    TempDir home;
    const std::string folder = (home.Path() / "data").string();
    std::filesystem::create_directories(folder);
    WriteFile(folder + "/people.csv", "ID,NAME\r\n1,a\r\n2,b\r\n");
    WriteFile(folder + "/out.csv", "ID,NAME\r\n");
    std::string ini;
    for (int i = 0; i < 300; ++i) {
        ini += "[S" + std::to_string(i) +
               "]\r\nSourceType=Text\r\nTargetType=Text\r\nSource Data Path=" + folder +
               "\r\nTarget Data Path=" + folder +
               "\r\nSourceSQL1=SELECT ID, NAME FROM [people.csv]\r\n"
               "TargetSQL1=INSERT INTO [out.csv] (ID, NAME) VALUES (:ID, :NAME)\r\n";
    }
    WriteFile(home.Path() / "Quorvane.ini", ini);

    const ProgramOutcome outcome = RunProgram(QUORVANE_EXECUTABLE, home.Path(), "/P");

    EXPECT_EQ(outcome.status, 2) << outcome.output;
    const std::string log = ReadLogs(home.Path());
    EXPECT_NE(log.find(" A parallel batch runs at most 256 sections; the INI file holds 300: "
                       "nothing was run\r\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Section START"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(folder + "/out.csv"), "ID,NAME\r\n");
}

}  // namespace
}  // namespace quorvane::test
