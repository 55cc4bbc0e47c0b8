// Empty tables of the file databases, made the way other programs make them (shapelib, pxlib,
// our workbook writer, openpyxl, schema.ini), for tests that need a table to insert into.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quorvane::ado::test {

// One column of a table, parsed from its SQL ("amount NUMERIC(12,2)": name "amount", type
// "NUMERIC", size 12, scale 2).
struct ColumnDefinition {
    std::string Name;
    std::string Type;  // upper case
    int Size = 0;
    int Scale = 0;
};

// "id INTEGER, amount NUMERIC(12,2)" as its column definitions.
std::vector<ColumnDefinition> ParseColumns(const std::string& columns);

// `table`.csv with its header line, and its section in the folder's schema.ini.
void CreateTextTable(const std::filesystem::path& folder, const std::string& table,
                     const std::vector<ColumnDefinition>& columns);
// `table`.dbf in UTF-8.
void CreateDbaseTable(const std::filesystem::path& folder, const std::string& table,
                      const std::vector<ColumnDefinition>& columns);
// A workbook with one empty sheet "Sheet1".
void CreateWorkbook(const std::filesystem::path& path);
// Replaces the sheet `table` of the workbook by one holding only the header row.
void CreateSheet(const std::filesystem::path& path, const std::string& table,
                 const std::vector<ColumnDefinition>& columns);
// An .xlsx workbook made by openpyxl with one empty sheet "Sheet1".
void CreateXlsxWorkbook(const std::filesystem::path& path);
// Adds to the .xlsx workbook (through openpyxl) the sheet `table`, holding only the header row.
void CreateXlsxSheet(const std::filesystem::path& path, const std::string& table,
                     const std::vector<ColumnDefinition>& columns);
// A Paradox table in code page 1252.
void CreateParadoxTable(const std::filesystem::path& path,
                        const std::vector<ColumnDefinition>& columns);

}  // namespace quorvane::ado::test
