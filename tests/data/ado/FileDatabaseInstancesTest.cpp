// The provider conformance suite on the file-database provider through the ADO layer: Text,
// dBase, Excel 8.0, Excel 12.0 Xml and Paradox 7.x data sources made by the tests, and the
// read-only Access sample (the shared test data, read in place). Each says what its format cannot
// do.
#include <cstdlib>
#include <filesystem>

#include "FileTables.h"
#include "ProviderConformance.h"
#include "support/AccessSamples.h"

namespace quorvane::ado::test {
namespace {

using quorvane::test::TempDir;

// A leap day, so a faulty calendar conversion in a file format would show. The timestamp below
// repeats the same date and time.
const Date kFileDate{2024, 2, 29};
const Time kFileTime{13, 45, 30, 0};
const Timestamp kFileTimestamp{{2024, 2, 29}, {13, 45, 30, 0}};

// Builds the connection string. The source is a folder for Text, dBase and Paradox, where tables
// are files in it, and a single file for Excel and Access. The format goes in as given, so one
// that contains a semicolon must bring its own double quotes, as the .xlsx setup does; otherwise
// the part after it would be taken for a property of its own.
std::string Jet(const std::string& source, const std::string& format) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=;Data Source=" + source +
           ";Mode=Share Deny None|ReadWrite;Extended Properties=" + format + ";";
}

ProviderSetup TextFiles() {
    ProviderSetup setup;
    setup.Name = "Text";
    setup.JetDialect = true;
    // The folder itself is the database, so there is nothing to create before connecting. The
    // result is optional because a setup may have no data source to offer; AccessSample is the one
    // that makes use of that.
    setup.Prepare = [](const TempDir& folder) -> std::optional<std::string> {
        return Jet(folder.Path().string(), "Text");
    };
    // Nothing here creates this folder, so the connection has to fail.
    setup.Unopenable = [](const TempDir& folder) { return Jet(folder.File("missing"), "Text"); };
    setup.CreateTable = [](const TempDir& folder, const std::string& table,
                           const std::vector<ColumnDefinition>& columns) {
        CreateTextTable(folder.Path(), table, columns);
    };
    // The table is addressed by its file name. The dot in it makes the brackets necessary.
    setup.TableName = [](const std::string& table) { return "[" + table + ".csv]"; };
    setup.Updates = false;
    setup.NotNull = false;
    setup.Limits = "Text files take inserts only and enforce no NOT NULL";
    // An entry gives a column, a value and the form expected for it; the numeric -12.50 is
    // expected as the double -12.5. The integer is 2 to the 53rd plus 1, which a double cannot
    // hold, so a detour through floating point would show. The text has a quote and a semicolon to
    // try the escaping.
    setup.Types = {
        {"i BIGINT", Variant(std::int64_t{9007199254740993}),
         Variant(std::int64_t{9007199254740993})},
        {"d DOUBLE", Variant(2.5), Variant(2.5)},
        {"t TEXT", Variant("x'y;z"), Variant("x'y;z")},
        {"n NUMERIC(12,2)", Variant(Decimal{-1250, 2}), Variant(-12.5)},
        {"dt DATE", Variant(kFileDate), Variant("2024-02-29")},
        {"f BOOLEAN", Variant(true), Variant(1)},
    };
    return setup;
}

ProviderSetup DbaseFiles() {
    ProviderSetup setup;
    setup.Name = "Dbase";
    setup.JetDialect = true;
    setup.Prepare = [](const TempDir& folder) -> std::optional<std::string> {
        return Jet(folder.Path().string(), "dBase 5.0");
    };
    setup.Unopenable = [](const TempDir& folder) {
        return Jet(folder.File("missing"), "dBase 5.0");
    };
    setup.CreateTable = [](const TempDir& folder, const std::string& table,
                           const std::vector<ColumnDefinition>& columns) {
        CreateDbaseTable(folder.Path(), table, columns);
    };
    // Unlike the text and sheet setups, this one leaves Updates alone and gives no TableName, so
    // ProviderSetup's own values apply.
    setup.NotNull = false;
    setup.Limits = "dBase tables enforce no NOT NULL";
    // The integer has 15 digits, one fewer than in the text setup, and stays below 2 to the 53rd.
    setup.Types = {
        {"i BIGINT", Variant(std::int64_t{900719925474099}),
         Variant(std::int64_t{900719925474099})},
        {"d DOUBLE", Variant(2.5), Variant(2.5)},
        {"t TEXT", Variant("x'y;z"), Variant("x'y;z")},
        {"n NUMERIC(12,2)", Variant(Decimal{-1250, 2}), Variant(-12.5)},
        {"dt DATE", Variant(kFileDate), Variant("2024-02-29")},
        {"f BOOLEAN", Variant(true), Variant(1)},
    };
    return setup;
}

ProviderSetup ExcelWorkbook() {
    ProviderSetup setup;
    setup.Name = "Excel";
    setup.JetDialect = true;
    setup.Prepare = [](const TempDir& folder) -> std::optional<std::string> {
        const std::string path = folder.File("book.xls");
        // The workbook has to exist before a sheet can be added, so Prepare must run before
        // CreateTable. Both use the name book.xls in the same folder and must be changed together.
        CreateWorkbook(path);
        return Jet(path, "Excel 8.0");
    };
    setup.Unopenable = [](const TempDir& folder) {
        return Jet(folder.File("missing.xls"), "Excel 8.0");
    };
    // A table is a sheet of the workbook with its header row.
    setup.CreateTable = [](const TempDir& folder, const std::string& table,
                           const std::vector<ColumnDefinition>& columns) {
        CreateSheet(folder.File("book.xls"), table, columns);
    };
    // A sheet is addressed by its name with a dollar sign after it, and the brackets let that sign
    // through: table t becomes [t$].
    setup.TableName = [](const std::string& table) { return "[" + table + "$]"; };
    // Off because a sheet takes no DELETE, as the Limits text tells the reader of the results.
    setup.Updates = false;
    setup.NotNull = false;
    setup.Limits = "Excel sheets take no DELETE and enforce no NOT NULL";
    // A new sheet's columns have no type: each cell keeps the type it is written with.
    setup.Types = {
        {"i INTEGER", Variant(std::int64_t{42}), Variant(std::int64_t{42})},
        {"d DOUBLE", Variant(2.5), Variant(2.5)},
        {"t TEXT", Variant("x'y;z"), Variant("x'y;z")},
        {"dt DATE", Variant(kFileDate), Variant("2024-02-29")},
        {"ts TIMESTAMP", Variant(kFileTimestamp), Variant("2024-02-29 13:45:30")},
    };
    return setup;
}

// The .xlsx sheets are made by openpyxl; a date goes into a date style added to the workbook,
// and an integer of more than the 15 digits Excel keeps into a text cell with all its digits.
ProviderSetup XlsxWorkbook() {
    ProviderSetup setup;
    setup.Name = "Xlsx";
    setup.JetDialect = true;
    setup.Prepare = [](const TempDir& folder) -> std::optional<std::string> {
        const std::string path = folder.File("book.xlsx");
        CreateXlsxWorkbook(path);
        // The inner quotes keep the semicolon before HDR=YES inside Extended Properties.
        return Jet(path, "\"Excel 12.0 Xml;HDR=YES\"");
    };
    setup.Unopenable = [](const TempDir& folder) {
        return Jet(folder.File("missing.xlsx"), "Excel 12.0 Xml");
    };
    setup.CreateTable = [](const TempDir& folder, const std::string& table,
                           const std::vector<ColumnDefinition>& columns) {
        // Adds to the file that Prepare made, so the two names must stay the same.
        CreateXlsxSheet(folder.File("book.xlsx"), table, columns);
    };
    setup.TableName = [](const std::string& table) { return "[" + table + "$]"; };
    setup.Updates = false;
    setup.NotNull = false;
    setup.Limits = ".xlsx sheets take inserts only and enforce no NOT NULL";
    // 9007199254740993 has 16 digits, one more than a numeric cell keeps, so it is expected back
    // as text. The characters <&> have a meaning in XML, which an .xlsx file is made of, and must
    // come back unchanged.
    setup.Types = {
        {"i BIGINT", Variant(std::int64_t{9007199254740993}), Variant("9007199254740993")},
        {"d DOUBLE", Variant(2.5), Variant(2.5)},
        {"t TEXT", Variant("x'y;z <&>"), Variant("x'y;z <&>")},
        {"f BOOLEAN", Variant(true), Variant(1)},
        {"dt DATE", Variant(kFileDate), Variant("2024-02-29")},
        {"ts TIMESTAMP", Variant(kFileTimestamp), Variant("2024-02-29 13:45:30")},
    };
    return setup;
}

ProviderSetup ParadoxTables() {
    ProviderSetup setup;
    setup.Name = "Paradox";
    setup.JetDialect = true;
    setup.Prepare = [](const TempDir& folder) -> std::optional<std::string> {
        return Jet(folder.Path().string(), "Paradox 7.x");
    };
    setup.Unopenable = [](const TempDir& folder) {
        return Jet(folder.File("missing"), "Paradox 7.x");
    };
    setup.CreateTable = [](const TempDir& folder, const std::string& table,
                           const std::vector<ColumnDefinition>& columns) {
        // Takes the table file's full path, where the text and dBase helpers take the folder and
        // the table name separately.
        CreateParadoxTable(folder.File(table + ".db"), columns);
    };
    setup.Updates = false;
    setup.NotNull = false;
    // Paradox text is limited to one code page, so characters outside it cannot be expected to
    // survive.
    setup.Unicode = false;
    setup.Limits =
        "Paradox tables take inserts only, enforce no NOT NULL and keep one code page's text";
    // 2147483647 is the largest signed 32-bit integer. This is the only setup here with a column
    // holding a time alone.
    setup.Types = {
        {"i INTEGER", Variant(std::int64_t{2147483647}), Variant(std::int64_t{2147483647})},
        {"d DOUBLE", Variant(2.5), Variant(2.5)},
        {"t VARCHAR(20)", Variant("x'y;z"), Variant("x'y;z")},
        {"dt DATE", Variant(kFileDate), Variant("2024-02-29")},
        {"tm TIME", Variant(kFileTime), Variant("13:45:30")},
        {"ts TIMESTAMP", Variant(kFileTimestamp), Variant("2024-02-29 13:45:30")},
        {"f BOOLEAN", Variant(true), Variant(1)},
    };
    return setup;
}

// The Access sample files sit beside the project: QUORVANE_ACCESS_TESTDATA names their folder.
ProviderSetup AccessSample() {
    ProviderSetup setup;
    setup.Name = "Access";
    setup.JetDialect = true;
    // The reason to give when Prepare returns no connection string.
    setup.Unavailable = "QUORVANE_ACCESS_TESTDATA names no folder with nwind.mdb";
    setup.Prepare = [](const TempDir&) -> std::optional<std::string> {
        // Points at the shared sample and not into the test's folder, so nothing may write to it.
        const std::string path = (quorvane::test::AccessSamples() / "nwind.mdb").string();
        if (!std::filesystem::exists(path)) {
            // Without the sample file there is no data source, which is not the same as a
            // connection that fails.
            return std::nullopt;
        }
        // Access needs no format name, so Extended Properties stays empty.
        return Jet(path, "");
    };
    setup.Unopenable = [](const TempDir& folder) { return Jet(folder.File("missing.mdb"), ""); };
    // With writing off, this setup gives no CreateTable and no Types.
    setup.Writes = false;
    setup.Limits = "Access databases are read-only here";
    return setup;
}

// These calls only fill in the setups; files are made later, when the lambdas run with a test's
// folder. SetupName supplies the suffix of the test names, which GoogleTest requires to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(FileDatabases, ProviderConformance,
                         ::testing::Values(TextFiles(), DbaseFiles(), ExcelWorkbook(),
                                           XlsxWorkbook(), ParadoxTables(), AccessSample()),
                         ProviderConformance::SetupName);

}  // namespace
}  // namespace quorvane::ado::test
