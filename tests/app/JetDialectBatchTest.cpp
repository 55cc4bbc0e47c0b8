// A section written in the file-database dialect, run by the built program: Access orders of
// nwind.mdb copied into a CSV file, read back by Python's csv module.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "FileTables.h"
#include "support/AccessSamples.h"
#include "support/ProgramRun.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// Needs the sample database and is skipped without it. The section runs through the whole program,
// so the dialect is checked by the values that arrive in the target file.
TEST(JetDialectBatchTest, AnAccessSectionWrittenInTheDialectCopiesTheDialectsValues) {
    const fs::path access = test::AccessSamples() / "nwind.mdb";
    if (!fs::exists(access)) {
        GTEST_SKIP() << "the Access sample files are not here: " << test::AccessSamples();
    }
    test::TempDir home;
    const fs::path out = home.Path() / "out";
    fs::create_directories(out);
    ado::test::CreateTextTable(
        out, "orders",
        ado::test::ParseColumns("OrderID INTEGER, Who VARCHAR(40), Day VARCHAR(10), "
                                "Region VARCHAR(20), Load VARCHAR(10)"));
    // Each piece is there for its dialect: DISTINCTROW, & to join texts, Format, Nz, IIf, a date
    // between # signs with the month first, and LIKE with * and a character range. The INSERT
    // names no columns, so its values must stay in the column order of the table created above.
    const std::string ini =
        "[Dialect]\r\nSourceType=Access 2000\r\nSource Data Path=" + access.string() +
        "\r\nSourceSQL1=SELECT DISTINCTROW TOP 3 OrderID, CustomerID & '/' & ShipCountry AS Who, "
        "Format(OrderDate, 'yyyy-mm-dd') AS Day, Nz(ShipRegion, '-') AS Region, "
        "IIf(Freight > 50, 'heavy', 'light') AS Load FROM Orders "
        "WHERE OrderDate >= #11/16/1994# AND CustomerID LIKE '[A-V]*' ORDER BY OrderID\r\n"
        "TargetType=Text\r\nTarget Data Path=" +
        out.string() +
        "\r\nTargetSQL1=INSERT INTO [orders.csv] VALUES (:OrderID, :Who, :Day, :Region, "
        ":Load)\r\n";
    test::WriteFile(home.Path() / "Quorvane.ini", ini);
    // Turns on the protocol, which writes the statements to the log; the check for the SELECT text
    // below depends on it.
    test::WriteFile(home.Path() / "registry.reg",
                    "Windows Registry Editor Version 5.00\r\n\r\n"
                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostvik\\Quorvane]\r\n\"Protocol\"=\"1\"\r\n");

    const test::ProgramOutcome outcome = test::RunProgram(QUORVANE_EXECUTABLE, home.Path(), "");
    const std::string log = test::ReadLogs(home.Path());
    ASSERT_EQ(outcome.status, 0) << outcome.output << log;
    // The protocol shows the statement as it was written.
    EXPECT_NE(log.find("CustomerID & '/' & ShipCountry"), std::string::npos) << log;

    // The line break after the import is needed, because Python allows no for statement after a
    // semicolon.
    const std::string rows = test::RunCommand(
        "/usr/bin/python3 -c \"import csv, sys\nfor row in csv.reader(open(sys.argv[1], "
        "newline='')): print('|'.join(row))\" '" +
        (out / "orders.csv").string() + "'");
    // TOP 3 with ORDER BY keeps the three lowest order numbers that match. Order 10331 has no
    // region, so Nz gives "-"; only 10332 has freight above 50 and is "heavy".
    EXPECT_EQ(rows,
              "OrderID|Who|Day|Region|Load\n"
              "10330|LILAS/Venezuela|1994-11-16|Lara|light\n"
              "10331|BONAP/France|1994-11-16|-|light\n"
              "10332|MEREP/Canada|1994-11-17|Québec|heavy\n");
}

}  // namespace
}  // namespace quorvane
