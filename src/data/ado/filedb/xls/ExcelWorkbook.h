// An Excel 8.0 workbook held in memory: its worksheets in file order, each a grid of cell
// values (Worksheet.h). Reading and writing go through our own BIFF8 reader and writer
// (BiffReader.h, BiffWriter.h), so a workbook read, changed and written again keeps every sheet
// and cell value it read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/ado/filedb/sheet/Worksheet.h"

namespace quorvane::ado::filedb {

// The names of the worksheets, in file order. Raises FileFormatError naming the file when it
// is no readable .xls workbook (missing, truncated, corrupt, password-protected).
std::vector<std::string> ReadWorksheetNames(const std::string& path);

// Every cell of every worksheet; the same errors as ReadWorksheetNames.
Workbook ReadWorkbook(const std::string& path);

// Every cell of the first worksheet named name, without reading the other sheets' cells;
// nothing when there is no such sheet. The same errors as ReadWorksheetNames.
std::optional<Worksheet> ReadWorksheet(const std::string& path, const std::string& name);

}  // namespace quorvane::ado::filedb
