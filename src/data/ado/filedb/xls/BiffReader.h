// Our own reader of Excel 8.0 (BIFF8) workbooks: the Workbook stream of the compound file,
// record by record. The globals give the sheets' names and positions (BOUNDSHEET), the shared
// strings (SST with its CONTINUE records), the cell formats (XF) and number formats (FORMAT)
// that tell a date from a number, and the date system (DATEMODE); each sheet's substream gives
// its cells (LABELSST, LABEL, NUMBER, RK, MULRK, BOOLERR, FORMULA with its STRING record).
// Every length and position read from the stream is checked against the stream before use.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ado/filedb/xls/ExcelWorkbook.h"

namespace quorvane::ado::filedb {

// The names of the sheets of the Workbook stream, in file order. Raises FileFormatError naming
// path when the stream is no BIFF8 workbook, is password-protected or is damaged.
std::vector<std::string> ReadBiffSheetNames(std::string_view stream, const std::string& path);

// Every sheet with its cells: text as Text, whole numbers as Integer, other numbers as Double,
// numbers with a date or time format as Date, Timestamp or Time, booleans as the Integer 1 or
// 0, formula results as the file keeps them (numbers as Double or, in a date or time format, as
// a date cell is read, booleans as Boolean), error values as their text (ExcelError.h), blank
// cells as null. The same errors as ReadBiffSheetNames, and
// FileFormatError::BadValue naming sheet, row and column for a date beyond the years 100-9999.
Workbook ReadBiffWorkbook(std::string_view stream, const std::string& path);

// The first sheet named name with its cells, as ReadBiffWorkbook reads it; nothing when the
// workbook has no such sheet.
std::optional<Worksheet> ReadBiffWorksheet(std::string_view stream, const std::string& path,
                                           const std::string& name);

}  // namespace quorvane::ado::filedb
