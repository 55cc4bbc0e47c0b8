// One batch of the built program with a section for every database kind: rows travel from a
// CSV file into Firebird, out of Firebird into dBase, Excel (.xls and .xlsx), Paradox, SQLite (a
// UDL connection string) and Text, and from each of those back into Firebird; Access rows come
// from the Northwind sample. Every copy must arrive with the same values, and the Excel copy
// with numbers and dates as cells of their kind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FileTables.h"
#include "data/ado/AdoConnection.h"
#include "data/ado/AdoQuery.h"
#include "data/ib/IbTestDatabase.h"
#include "support/AccessSamples.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using ado::test::ParseColumns;

// Used in two ways: ParseColumns reads it for the file tables, and the CREATE TABLE statements for
// Firebird take it as SQL, so it must stay valid for both.
constexpr const char* kColumns = "ID INTEGER, NAME VARCHAR(40), AMOUNT NUMERIC(12,2), BORN DATE";
// Text in code page 1252, so that Paradox keeps it too.
constexpr const char* kRows =
    "1,Anna,12.50,2001-02-03\r\n"
    "2,Zoë Ørsted,-0.05,1999-12-31\r\n"
    "3,\"O'Brien, Pat\",1000000.00,1970-01-01\r\n";
// One list serves PEOPLE and each copy, since all are read back from Firebird tables with the
// columns above. AMOUNT has two decimals by its type, so 12.5 in an Excel cell returns as 12.50,
// and the CSV quotes around the name with a comma are gone.
const std::vector<std::string> kExpected = {"1|Anna|12.50|2001-02-03",
                                            "2|Zoë Ørsted|-0.05|1999-12-31",
                                            "3|O'Brien, Pat|1000000.00|1970-01-01"};
// Firebird tables that take the rows back, one for each kind. The names must match the Insert
// targets in the batch, as the test creates and checks the tables from this list.
const std::vector<std::string> kCopies = {"FROM_DBF", "FROM_XLS", "FROM_XLSX",
                                          "FROM_PX",  "FROM_UDL", "FROM_CSV"};

// One section of the batch; `source` and `target` are its lines for each side.
std::string Section(const std::string& name, const std::string& source, const std::string& target) {
    // Nothing is added between the parts, so both must end with a line break; the next section's
    // bracket then starts a new line.
    return "[" + name + "]\r\n" + source + target;
}

// `side` is "Source" or "Target" and stands before some keys and after others: "Source" gives
// SourceType but user_name_Source. The UTF8 character set matches the one the database is created
// with.
std::string Firebird(const std::string& side, const std::string& path) {
    return side + "Type=InterBase\r\n" + side + " Data Path=" + path + "\r\nuser_name_" + side +
           "=SYSDBA\r\nPassword" + side + "=masterkey\r\nlc_ctype_" + side + "=UTF8\r\n";
}

// `path` is a folder for dBase, Paradox and Text, where the SQL names the table or file within it,
// and the file itself for Excel and Access.
std::string Jet(const std::string& side, const std::string& kind, const fs::path& path) {
    return side + "Type=" + kind + "\r\n" + side + " Data Path=" + path.string() + "\r\n";
}

std::string Udl(const std::string& side, const fs::path& path) {
    return side + "Type=UDL\r\n" + side + "Udl=Provider=SQLite;Data Source=" + path.string() +
           "\r\n";
}

// `from` goes in as it stands, so it can hold more than a table name: "PEOPLE ORDER BY ID" or
// "[people$]".
std::string Select(const std::string& from) {
    return "SourceSQL1=SELECT ID, NAME, AMOUNT, BORN FROM " + from + "\r\n";
}

// The parameters bear the same names as the columns in Select, so the two must change together.
std::string Insert(const std::string& into) {
    return "TargetSQL1=INSERT INTO " + into +
           " (ID, NAME, AMOUNT, BORN) VALUES (:ID, :NAME, :AMOUNT, :BORN)\r\n";
}

// The rows of a query, each as its values joined with '|'.
std::vector<std::string> ReadRows(ib::IbDatabase& database, const std::string& sql) {
    // Declared before the query, so that it is destroyed after it.
    ib::IbTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    ib::IbQuery query;
    query.SetDatabase(&database);
    query.SetTransaction(&transaction);
    query.SetSQL({sql});
    std::vector<std::string> rows;
    for (query.Open(); !query.Eof(); query.Next()) {
        std::string row;
        for (int i = 0; i < query.FieldCount(); ++i) {
            row += (i > 0 ? "|" : "") + query.Fields(i).AsString();
        }
        rows.push_back(row);
    }
    query.Close();
    transaction.Commit();
    return rows;
}

// Sorting by ID makes the comparison independent of the order in which the rows were stored.
std::vector<std::string> ReadPeople(ib::IbDatabase& database, const std::string& table) {
    return ReadRows(database, "SELECT ID, NAME, AMOUNT, BORN FROM " + table + " ORDER BY ID");
}

TEST(EveryKindBatchTest, RowsArriveUnchangedThroughEveryKindAndEveryWay) {
    // Looked up before anything is created; without the sample the whole test is skipped, the
    // other kinds included.
    const fs::path access = test::AccessSamples() / "nwind.mdb";
    if (!fs::exists(access)) {
        GTEST_SKIP() << "the Access sample files are not here: " << test::AccessSamples();
    }
    test::TempDir home;
    const auto columns = ParseColumns(kColumns);
    for (const char* folder : {"csv", "out", "dbf", "px"}) {
        fs::create_directories(home.Path() / folder);
    }
    ado::test::CreateTextTable(home.Path() / "csv", "people", columns);
    {
        // Opened for appending, so that what CreateTextTable wrote stays in front of the rows.
        std::FILE* csv = std::fopen((home.Path() / "csv" / "people.csv").c_str(), "ab");
        std::fputs(kRows, csv);
        std::fclose(csv);
    }
    // From here on the tables start without rows of people, and the batch fills them. Text output
    // has a folder apart from "csv", so that TextToFirebird reads what the batch wrote and not the
    // file prepared above.
    ado::test::CreateTextTable(home.Path() / "out", "people", columns);
    ado::test::CreateDbaseTable(home.Path() / "dbf", "people", columns);
    const fs::path book = home.Path() / "people.xls";
    ado::test::CreateWorkbook(book);
    ado::test::CreateSheet(book, "people", columns);
    const fs::path xlsx = home.Path() / "people.xlsx";
    ado::test::CreateXlsxWorkbook(xlsx);
    ado::test::CreateXlsxSheet(xlsx, "people", columns);
    ado::test::CreateParadoxTable(home.Path() / "px" / "people.db", columns);
    const fs::path sqlite = home.Path() / "people.sqlite";
    test::WriteFile(sqlite, "");  // an empty file is an empty SQLite database
    {
        // The inner block ends the connection's life before the program opens the same file.
        ado::AdoConnection connection;
        connection.SetConnectionString("Provider=SQLite;Data Source=" + sqlite.string());
        connection.Open();
        ado::AdoQuery create;
        create.SetConnection(&connection);
        create.SetSQL({"CREATE TABLE people (ID INTEGER, NAME TEXT, AMOUNT NUMERIC, BORN DATE)"});
        create.ExecSQL();
    }

    // The program opens the database itself: this process holds no connection to it meanwhile.
    const std::string hub = (home.Path() / "hub.fdb").string();
    {
        ib::IbDatabase database;
        database.SetDatabaseName(hub);
        database.SetParam("user_name", "SYSDBA");
        database.SetParam("lc_ctype", "UTF8");
        database.Create();
        // ORDERS lists its columns in the order of the Access section's values, because that
        // INSERT names no columns.
        std::vector<std::string> tables = {std::string("CREATE TABLE PEOPLE (") + kColumns + ")",
                                           "CREATE TABLE ORDERS (ORDERID INTEGER, CUSTOMERID "
                                           "VARCHAR(10), FREIGHT NUMERIC(18,4))"};
        for (const std::string& copy : kCopies) {
            tables.push_back("CREATE TABLE " + copy + " (" + kColumns + ")");
        }
        for (const std::string& table : tables) {
            ib::test::Execute(database, table);
        }
    }

    const std::string fromHub = Firebird("Source", hub) + Select("PEOPLE ORDER BY ID");
    const std::string toHub = Firebird("Target", hub);
    // The sections build on each other in this order: the CSV rows fill PEOPLE, PEOPLE fills the
    // other kinds, and those fill the FROM_ tables. A section moved ahead of the one that fills
    // its source would find no rows to copy. The Access section depends on none of the others.
    const std::string ini =
        Section("CsvToFirebird",
                Jet("Source", "Text", home.Path() / "csv") + Select("[people.csv]"),
                toHub + Insert("PEOPLE")) +
        Section("FirebirdToDbase", fromHub,
                Jet("Target", "dBase 5.0", home.Path() / "dbf") + Insert("people")) +
        Section("FirebirdToExcel", fromHub,
                Jet("Target", "Excel 8.0", book) + Insert("[people$]")) +
        Section("FirebirdToXlsx", fromHub,
                Jet("Target", "Excel 12.0 Xml", xlsx) + Insert("[people$]")) +
        Section("FirebirdToParadox", fromHub,
                Jet("Target", "Paradox 7.x", home.Path() / "px") + Insert("people")) +
        Section("FirebirdToSqlite", fromHub, Udl("Target", sqlite) + Insert("people")) +
        Section("FirebirdToText", fromHub,
                Jet("Target", "Text", home.Path() / "out") + Insert("[people.csv]")) +
        Section("DbaseToFirebird",
                Jet("Source", "dBase 5.0", home.Path() / "dbf") + Select("people"),
                toHub + Insert("FROM_DBF")) +
        Section("ExcelToFirebird", Jet("Source", "Excel 8.0", book) + Select("[people$]"),
                toHub + Insert("FROM_XLS")) +
        Section("XlsxToFirebird", Jet("Source", "Excel 12.0 Xml", xlsx) + Select("[people$]"),
                toHub + Insert("FROM_XLSX")) +
        Section("ParadoxToFirebird",
                Jet("Source", "Paradox 7.x", home.Path() / "px") + Select("people"),
                toHub + Insert("FROM_PX")) +
        Section("SqliteToFirebird", Udl("Source", sqlite) + Select("people"),
                toHub + Insert("FROM_UDL")) +
        Section("TextToFirebird",
                Jet("Source", "Text", home.Path() / "out") + Select("[people.csv]"),
                toHub + Insert("FROM_CSV")) +
        Section("AccessToFirebird",
                Jet("Source", "Access 2000", access) +
                    "SourceSQL1=SELECT OrderID, CustomerID, Freight FROM Orders\r\n",
                toHub +
                    "TargetSQL1=INSERT INTO ORDERS VALUES (:OrderID, :CustomerID, "
                    ":Freight)\r\n");
    test::WriteFile(home.Path() / "Quorvane.ini", ini);

    const test::ProgramOutcome outcome =
        test::RunProgram(QUORVANE_EXECUTABLE, home.Path(), "", 300);
    // Read before the status is checked, so that a failed run shows its logs beside its output.
    const std::string log = test::ReadLogs(home.Path());
    ASSERT_EQ(outcome.status, 0) << outcome.output << log;

    ib::IbDatabase database;
    ib::test::Connect(database, hub, "UTF8");
    // PEOPLE comes first because the copies descend from it: a difference here points to the CSV
    // import, one in a single copy to the way through that kind.
    EXPECT_EQ(ReadPeople(database, "PEOPLE"), kExpected);
    for (const std::string& copy : kCopies) {
        EXPECT_EQ(ReadPeople(database, copy), kExpected) << copy;
    }
    // The Excel copy holds the amounts as number cells and the days as date cells (xlrd's cell
    // types 2 and 3), not as their text.
    test::WriteFile(home.Path() / "cells.py", R"(import sys, xlrd
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_name("people")
print(" ".join(str(sheet.cell(r, c).ctype) for r in range(1, sheet.nrows) for c in (2, 3)))
)");
    // Row 0 is the header, so the range covers the three people, and columns 2 and 3, counted from
    // 0, are AMOUNT and BORN: three pairs of "2 3" on one line. The single quotes keep a path with
    // spaces in one piece.
    EXPECT_EQ(test::RunProgram("/usr/bin/python3", home.Path(), "cells.py '" + book.string() + "'")
                  .output,
              "2 3 2 3 2 3\n");
    // The .xlsx copy as openpyxl reads it: numbers as number cells, days as date cells of a
    // style added to the workbook openpyxl made without one.
    test::WriteFile(home.Path() / "xlsx.py", R"(import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1])["people"]
for row in sheet.iter_rows(values_only=True):
    print("|".join(repr(v) for v in row))
)");
    // repr shows the Python type: 12.5 is a number, where '12.5' would be text, and a day comes as
    // a datetime at midnight. The third name stands in double quotes because it contains an
    // apostrophe. Unlike the .xls check, this one includes the header row.
    EXPECT_EQ(
        test::RunProgram("/usr/bin/python3", home.Path(), "xlsx.py '" + xlsx.string() + "'").output,
        "'ID'|'NAME'|'AMOUNT'|'BORN'\n"
        "1|'Anna'|12.5|datetime.datetime(2001, 2, 3, 0, 0)\n"
        "2|'Zoë Ørsted'|-0.05|datetime.datetime(1999, 12, 31, 0, 0)\n"
        "3|\"O'Brien, Pat\"|1000000.0|datetime.datetime(1970, 1, 1, 0, 0)\n");
    // The count shows that no order was lost or copied twice; the next check looks at the values
    // of one of them.
    EXPECT_EQ(ReadRows(database, "SELECT COUNT(*) FROM ORDERS"), std::vector<std::string>{"830"});
    // FREIGHT has four decimals by its type, so 32.38 reads as 32.3800.
    EXPECT_EQ(ReadRows(database, "SELECT CUSTOMERID, FREIGHT FROM ORDERS WHERE ORDERID = 10248"),
              std::vector<std::string>{"VINET|32.3800"});
}

}  // namespace
}  // namespace quorvane
