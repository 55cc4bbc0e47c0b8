// An Excel 8.0 workbook held in memory: its worksheets in file order, each a grid of cell
// values. Reading and writing go through our own BIFF8 reader and writer (BiffReader.h,
// BiffWriter.h), so a workbook read, changed and written again keeps every sheet and cell value
// it read.
// Cell values: null (empty), Integer, Double, Text, Boolean, Date, Timestamp or Time; a date
// or time value is what a date-formatted cell holds.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "data/Variant.h"

namespace quorvane::ado::filedb {

// The limits of a BIFF8 worksheet.
constexpr std::size_t kExcelMaxRows = 65536;
constexpr std::size_t kExcelMaxColumns = 256;

struct Worksheet {
    std::string Name;
    std::vector<std::vector<Variant>> Rows;  // Rows[r][c]; a row may be shorter than others
};

struct Workbook {
    std::vector<Worksheet> Sheets;
};

// The names of the worksheets, in file order. Raises FileFormatError naming the file when it
// is no readable .xls workbook (missing, truncated, corrupt, password-protected).
std::vector<std::string> ReadWorksheetNames(const std::string& path);

// Every cell of every worksheet; the same errors as ReadWorksheetNames.
Workbook ReadWorkbook(const std::string& path);

// Every cell of the first worksheet named name, without reading the other sheets' cells;
// nothing when there is no such sheet. The same errors as ReadWorksheetNames.
std::optional<Worksheet> ReadWorksheet(const std::string& path, const std::string& name);

// "A", "B", ... "IV": the letters of a 0-based column number, as messages name columns.
std::string ColumnLetters(std::size_t column);

}  // namespace quorvane::ado::filedb
