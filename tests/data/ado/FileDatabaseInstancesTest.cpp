// The provider conformance suite on the file-database provider through the ADO layer: Text,
// dBase, Excel 8.0 and Paradox 7.x data sources made by the tests, and the read-only Access
// sample (the shared test data, read in place). Each says what its format cannot do.
#include <shapefil.h>

extern "C" {
#include <paradox.h>
}

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "ProviderConformance.h"
#include "data/ado/filedb/BiffWriter.h"
#include "data/ado/filedb/ExcelWorkbook.h"

namespace quorvane::ado::test {
namespace {

using quorvane::test::TempDir;

const Date kDate{2024, 2, 29};
const Time kTime{13, 45, 30, 0};
const Timestamp kTimestamp{{2024, 2, 29}, {13, 45, 30, 0}};

std::string Jet(const std::string& source, const std::string& format) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=;Data Source=" + source +
           ";Mode=Share Deny None|ReadWrite;Extended Properties=" + format + ";";
}

void AppendFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

ProviderSetup TextFiles() {
    ProviderSetup setup;
    setup.Name = "Text";
    setup.Prepare = [](const TempDir& folder) -> std::optional<std::string> {
        return Jet(folder.Path().string(), "Text");
    };
    setup.Unopenable = [](const TempDir& folder) { return Jet(folder.File("missing"), "Text"); };
    // The columns' types come from schema.ini.
    setup.CreateTable = [](const TempDir& folder, const std::string& table,
                           const std::vector<ColumnDefinition>& columns) {
        std::string header;
        std::string schema = "[" + table +
                             ".csv]\r\nColNameHeader=True\r\nFormat=CSVDelimited\r\n"
                             "CharacterSet=UTF-8\r\n";
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const ColumnDefinition& column = columns[i];
            header += (i ? "," : "") + column.Name;
            std::string type = "Text";
            if (column.Type == "INTEGER" || column.Type == "BIGINT") {
                type = "Integer";
            } else if (column.Type == "DOUBLE") {
                type = "Double";
            } else if (column.Type == "NUMERIC") {
                type = "Decimal Precision " + std::to_string(column.Size) + " Scale " +
                       std::to_string(column.Scale);
            } else if (column.Type == "DATE") {
                type = "Date";
            } else if (column.Type == "BOOLEAN") {
                type = "Bit";
            }
            schema += "Col" + std::to_string(i + 1) + "=" + column.Name + " " + type + "\r\n";
        }
        AppendFile(folder.File(table + ".csv"), header + "\r\n");
        AppendFile(folder.File("schema.ini"), schema);
    };
    setup.TableName = [](const std::string& table) { return "[" + table + ".csv]"; };
    setup.Updates = false;
    setup.NotNull = false;
    setup.Limits = "Text files take inserts only and enforce no NOT NULL";
    setup.Types = {
        {"i BIGINT", Variant(std::int64_t{9007199254740993}),
         Variant(std::int64_t{9007199254740993})},
        {"d DOUBLE", Variant(2.5), Variant(2.5)},
        {"t TEXT", Variant("x'y;z"), Variant("x'y;z")},
        {"n NUMERIC(12,2)", Variant(Decimal{-1250, 2}), Variant(-12.5)},
        {"dt DATE", Variant(kDate), Variant("2024-02-29")},
        {"f BOOLEAN", Variant(true), Variant(1)},
    };
    return setup;
}

ProviderSetup DbaseFiles() {
    ProviderSetup setup;
    setup.Name = "Dbase";
    setup.Prepare = [](const TempDir& folder) -> std::optional<std::string> {
        return Jet(folder.Path().string(), "dBase 5.0");
    };
    setup.Unopenable = [](const TempDir& folder) {
        return Jet(folder.File("missing"), "dBase 5.0");
    };
    setup.CreateTable = [](const TempDir& folder, const std::string& table,
                           const std::vector<ColumnDefinition>& columns) {
        DBFHandle dbf = DBFCreateEx(folder.File(table + ".dbf").c_str(), "UTF-8");
        for (const ColumnDefinition& column : columns) {
            const char* name = column.Name.c_str();
            if (column.Type == "INTEGER") {
                DBFAddField(dbf, name, FTInteger, 10, 0);
            } else if (column.Type == "BIGINT") {
                DBFAddField(dbf, name, FTInteger, 18, 0);
            } else if (column.Type == "DOUBLE") {
                DBFAddNativeFieldType(dbf, name, 'F', 19, 6);
            } else if (column.Type == "NUMERIC") {
                DBFAddField(dbf, name, FTDouble, column.Size, column.Scale);
            } else if (column.Type == "DATE") {
                DBFAddNativeFieldType(dbf, name, 'D', 8, 0);
            } else if (column.Type == "BOOLEAN") {
                DBFAddNativeFieldType(dbf, name, 'L', 1, 0);
            } else {
                DBFAddField(dbf, name, FTString, column.Size > 0 ? column.Size : 254, 0);
            }
        }
        DBFClose(dbf);
    };
    setup.NotNull = false;
    setup.Limits = "dBase tables enforce no NOT NULL";
    setup.Types = {
        {"i BIGINT", Variant(std::int64_t{900719925474099}),
         Variant(std::int64_t{900719925474099})},
        {"d DOUBLE", Variant(2.5), Variant(2.5)},
        {"t TEXT", Variant("x'y;z"), Variant("x'y;z")},
        {"n NUMERIC(12,2)", Variant(Decimal{-1250, 2}), Variant(-12.5)},
        {"dt DATE", Variant(kDate), Variant("2024-02-29")},
        {"f BOOLEAN", Variant(true), Variant(1)},
    };
    return setup;
}

ProviderSetup ExcelWorkbook() {
    ProviderSetup setup;
    setup.Name = "Excel";
    setup.Prepare = [](const TempDir& folder) -> std::optional<std::string> {
        const std::string path = folder.File("book.xls");
        filedb::Workbook book;
        book.Sheets.push_back({"Sheet1", {}});
        quorvane::test::WriteFile(path, filedb::BuildXlsFile(book, path));
        return Jet(path, "Excel 8.0");
    };
    setup.Unopenable = [](const TempDir& folder) {
        return Jet(folder.File("missing.xls"), "Excel 8.0");
    };
    // A table is a sheet of the workbook with its header row.
    setup.CreateTable = [](const TempDir& folder, const std::string& table,
                           const std::vector<ColumnDefinition>& columns) {
        const std::string path = folder.File("book.xls");
        filedb::Workbook book = filedb::ReadWorkbook(path);
        std::erase_if(book.Sheets, [&](const filedb::Worksheet& s) { return s.Name == table; });
        std::vector<Variant> header;
        for (const ColumnDefinition& column : columns) {
            header.emplace_back(column.Name);
        }
        book.Sheets.push_back({table, {header}});
        quorvane::test::WriteFile(path, filedb::BuildXlsFile(book, path));
    };
    setup.TableName = [](const std::string& table) { return "[" + table + "$]"; };
    setup.Updates = false;
    setup.NotNull = false;
    setup.Limits = "Excel sheets take no DELETE and enforce no NOT NULL";
    // A new sheet's columns have no type: each cell keeps the type it is written with.
    setup.Types = {
        {"i INTEGER", Variant(std::int64_t{42}), Variant(std::int64_t{42})},
        {"d DOUBLE", Variant(2.5), Variant(2.5)},
        {"t TEXT", Variant("x'y;z"), Variant("x'y;z")},
        {"dt DATE", Variant(kDate), Variant("2024-02-29")},
        {"ts TIMESTAMP", Variant(kTimestamp), Variant("2024-02-29 13:45:30")},
    };
    return setup;
}

// A Paradox table made by pxlib, in code page 1252.
void CreateParadoxTable(const std::string& path, const std::vector<ColumnDefinition>& columns) {
    pxdoc_t* doc = PX_new();
    auto* fields =
        static_cast<pxfield_t*>(doc->malloc(doc, columns.size() * sizeof(pxfield_t), "fields"));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnDefinition& column = columns[i];
        fields[i].px_fname = static_cast<char*>(doc->malloc(doc, column.Name.size() + 1, "name"));
        std::memcpy(fields[i].px_fname, column.Name.c_str(), column.Name.size() + 1);
        fields[i].px_fdc = 0;
        const std::pair<char, int> type =
            column.Type == "INTEGER"     ? std::pair{pxfLong, 4}
            : column.Type == "DOUBLE"    ? std::pair{pxfNumber, 8}
            : column.Type == "DATE"      ? std::pair{pxfDate, 4}
            : column.Type == "TIME"      ? std::pair{pxfTime, 4}
            : column.Type == "TIMESTAMP" ? std::pair{pxfTimestamp, 8}
            : column.Type == "BOOLEAN"   ? std::pair{pxfLogical, 1}
                                         : std::pair{pxfAlpha, column.Size > 0 ? column.Size : 255};
        fields[i].px_ftype = type.first;
        fields[i].px_flen = type.second;
    }
    PX_create_file(doc, fields, static_cast<int>(columns.size()), path.c_str(),
                   pxfFileTypNonIndexDB);
    PX_set_value(doc, "codepage", 1252);
    PX_close(doc);
    PX_delete(doc);
}

ProviderSetup ParadoxTables() {
    ProviderSetup setup;
    setup.Name = "Paradox";
    setup.Prepare = [](const TempDir& folder) -> std::optional<std::string> {
        return Jet(folder.Path().string(), "Paradox 7.x");
    };
    setup.Unopenable = [](const TempDir& folder) {
        return Jet(folder.File("missing"), "Paradox 7.x");
    };
    setup.CreateTable = [](const TempDir& folder, const std::string& table,
                           const std::vector<ColumnDefinition>& columns) {
        CreateParadoxTable(folder.File(table + ".db"), columns);
    };
    setup.Updates = false;
    setup.NotNull = false;
    setup.Unicode = false;
    setup.Limits =
        "Paradox tables take inserts only, enforce no NOT NULL and keep one code page's text";
    setup.Types = {
        {"i INTEGER", Variant(std::int64_t{2147483647}), Variant(std::int64_t{2147483647})},
        {"d DOUBLE", Variant(2.5), Variant(2.5)},
        {"t VARCHAR(20)", Variant("x'y;z"), Variant("x'y;z")},
        {"dt DATE", Variant(kDate), Variant("2024-02-29")},
        {"tm TIME", Variant(kTime), Variant("13:45:30")},
        {"ts TIMESTAMP", Variant(kTimestamp), Variant("2024-02-29 13:45:30")},
        {"f BOOLEAN", Variant(true), Variant(1)},
    };
    return setup;
}

// The Access sample files sit beside the project: QUORVANE_ACCESS_TESTDATA names their folder.
ProviderSetup AccessSample() {
    ProviderSetup setup;
    setup.Name = "Access";
    setup.Unavailable = "QUORVANE_ACCESS_TESTDATA names no folder with nwind.mdb";
    setup.Prepare = [](const TempDir&) -> std::optional<std::string> {
        const char* folder = std::getenv("QUORVANE_ACCESS_TESTDATA");
        const std::string path =
            std::string(folder != nullptr && *folder != '\0' ? folder : QUORVANE_ACCESS_TESTDATA) +
            "/nwind.mdb";
        if (!std::filesystem::exists(path)) {
            return std::nullopt;
        }
        return Jet(path, "");
    };
    setup.Unopenable = [](const TempDir& folder) { return Jet(folder.File("missing.mdb"), ""); };
    setup.Writes = false;
    setup.Limits = "Access databases are read-only here";
    return setup;
}

INSTANTIATE_TEST_SUITE_P(FileDatabases, ProviderConformance,
                         ::testing::Values(TextFiles(), DbaseFiles(), ExcelWorkbook(),
                                           ParadoxTables(), AccessSample()),
                         ProviderConformance::SetupName);

}  // namespace
}  // namespace quorvane::ado::test
