// An Excel 8.0 workbook held in memory: its worksheets in file order, each a grid of cell
// values (Worksheet.h). Reading and writing go through our own BIFF8 reader and writer
// (BiffReader.h, BiffWriter.h); a change to a sheet of a file patches its records
// (BiffSheetPatch.h), so the workbook keeps everything else it holds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/ado/filedb/sheet/Worksheet.h"
#include "data/ado/filedb/xls/BiffSheetPatch.h"

namespace quorvane::ado::filedb {

// The names of the worksheets, in file order. Raises FileFormatError naming the file when it
// is no readable .xls workbook (missing, truncated, corrupt, password-protected).
std::vector<std::string> ReadWorksheetNames(const std::string& path);

// Every cell of every worksheet; the same errors as ReadWorksheetNames.
Workbook ReadWorkbook(const std::string& path);

// Every cell of the first worksheet named name, without reading the other sheets' cells;
// nothing when there is no such sheet. The same errors as ReadWorksheetNames.
std::optional<Worksheet> ReadWorksheet(const std::string& path, const std::string& name);

// Sets cells of the first worksheet named name in the file (PatchBiffSheet), keeping every
// other stream of the compound file and every record of the workbook it does not change, and
// replaces the file at once. Returns the sheet as it is written. The caller holds the file's
// lock; the same errors as ReadWorksheetNames and PatchBiffSheet, and
// FileFormatError::CannotWrite when the file cannot be replaced (it is then left as it was).
Worksheet WriteWorksheetCells(const std::string& path, const std::string& name,
                              const std::vector<BiffCellChange>& changes);

}  // namespace quorvane::ado::filedb
