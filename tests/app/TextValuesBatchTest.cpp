// Values typed into CSV files by people, copied by the built program into Firebird: account
// numbers longer than any number type, codes with leading zeros, decimals beyond what a double
// holds, and dates in the forms people type them. Each arrives as it was written (read back
// with isql-fb), or the section fails naming the value.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

std::string Section(const std::string& name, const fs::path& folder, const std::string& file,
                    const std::string& target, const std::string& fbPath) {
    return "[" + name + "]\r\nSourceType=Text\r\nSource Data Path=" + folder.string() +
           "\r\nSourceSQL1=SELECT * FROM [" + file + "]\r\nTargetType=InterBase\r\nTarget Data " +
           "Path=" + fbPath +
           "\r\nuser_name_Target=SYSDBA\r\nPasswordTarget=masterkey\r\nlc_ctype_Target=UTF8\r\n" +
           "TargetSQL1=" + target + "\r\n";
}

// Runs an isql-fb script and returns the lines it printed, without blanks around them and
// without empty lines.
std::vector<std::string> Isql(const fs::path& folder, const std::string& script) {
    const fs::path file = folder / "script.sql";
    test::WriteFile(file, script);
    const std::string command = "isql-fb -q -i '" + file.string() + "' 2>&1";
    std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) {
        out.append(buffer.data(), n);
    }
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        line.erase(line.find_last_not_of(" \t\r") + 1);
        line.erase(0, line.find_first_not_of(' '));
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(TextValuesBatchTest, ValuesAndDatesArriveAsTheyWereWritten) {
    test::TempDir home;
    const fs::path csv = home.Path() / "csv";
    fs::create_directories(csv);
    test::WriteFile(csv / "accounts.csv",
                    "ACCT,ZIP,AMOUNT,BIG\r\n"
                    "40817810099910004312,02134,99999999999999.9999,9223372036854775807\r\n"
                    "40817810099910004313,12345,0.0001,92233720368547758070\r\n");
    test::WriteFile(csv / "dates.csv",
                    "ID,TYPED\r\n1,01.02.24\r\n2,31.12.99\r\n3,02/29/2024\r\n4,29-Feb-2024\r\n"
                    "5,20240229\r\n6,29-фев-2024\r\n7,2024-02-29T10:15:30\r\n");
    test::WriteFile(csv / "baddates.csv", "ID,TYPED\r\n1,28.02.2024\r\n2,30.02.2024\r\n");
    const std::string fdb = (home.Path() / "values.fdb").string();
    const auto created =
        Isql(home.Path(), "CREATE DATABASE '" + fdb +
                              "' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;\n"
                              "CREATE TABLE ACCOUNTS (ACCT VARCHAR(30), ZIP VARCHAR(10), "
                              "AMOUNT NUMERIC(18,4), BIG VARCHAR(30));\n"
                              "CREATE TABLE DATES (ID INTEGER, TYPED TIMESTAMP);\n"
                              "CREATE TABLE BADDATES (ID INTEGER, TYPED DATE);\nCOMMIT;\n");
    ASSERT_TRUE(created.empty()) << created.front();

    test::WriteFile(
        home.Path() / "Quorvane.ini",
        Section("Accounts", csv, "accounts.csv",
                "INSERT INTO ACCOUNTS VALUES (:ACCT, :ZIP, :AMOUNT, :BIG)", fdb) +
            Section("Dates", csv, "dates.csv", "INSERT INTO DATES VALUES (:ID, :TYPED)", fdb) +
            Section("BadDates", csv, "baddates.csv", "INSERT INTO BADDATES VALUES (:ID, :TYPED)",
                    fdb));
    const test::ProgramOutcome outcome = test::RunProgram(QUORVANE_EXECUTABLE, home.Path(), "");
    const std::string log = test::ReadLogs(home.Path());
    EXPECT_EQ(outcome.status, 1) << outcome.output << log;  // the bad date fails its section
    EXPECT_NE(log.find("Parameter 'TYPED': '30.02.2024' is not a valid date"), std::string::npos)
        << log;

    const std::string connect = "CONNECT '" + fdb + "' USER 'SYSDBA';\nSET HEADING OFF;\n";
    EXPECT_EQ(
        Isql(home.Path(), connect + "SELECT ACCT || '|' || ZIP || '|' || AMOUNT || '|' || BIG "
                                    "FROM ACCOUNTS ORDER BY ACCT;\n"),
        (std::vector<std::string>{
            "40817810099910004312|02134|99999999999999.9999|9223372036854775807",
            "40817810099910004313|12345|0.0001|92233720368547758070"}));
    EXPECT_EQ(Isql(home.Path(), connect + "SELECT ID || '|' || CAST(TYPED AS VARCHAR(30)) FROM "
                                          "DATES ORDER BY ID;\n"),
              (std::vector<std::string>{"1|2024-02-01 00:00:00.0000", "2|1999-12-31 00:00:00.0000",
                                        "3|2024-02-29 00:00:00.0000", "4|2024-02-29 00:00:00.0000",
                                        "5|2024-02-29 00:00:00.0000", "6|2024-02-29 00:00:00.0000",
                                        "7|2024-02-29 10:15:30.0000"}));
    EXPECT_EQ(Isql(home.Path(), connect + "SELECT COUNT(*) FROM BADDATES WHERE ID = 2;\n"),
              (std::vector<std::string>{"0"}));
}

}  // namespace
}  // namespace quorvane
