// Our own writer of Excel 8.0 (BIFF8) workbooks: the Workbook stream of the globals (BOF,
// CODEPAGE, WINDOW1, DATEMODE, FONT, FORMAT, XF, STYLE, BOUNDSHEET, SST with CONTINUE, EOF)
// and one substream per sheet (BOF, DIMENSIONS, RK/NUMBER/LABELSST/BOOLERR cells, WINDOW2,
// EOF), in a compound file. Dates, timestamps and times get date formats so that they show
// as dates and read back as date cells.
#pragma once

#include <string>

#include "data/ado/filedb/xls/ExcelWorkbook.h"

namespace quorvane::ado::filedb {

// The Workbook stream of book. Raises EConvertError for a value Excel cannot hold (a date
// before 1900, a text longer than 32767 characters) and FileFormatError beyond the sheet
// limits; where names the file in those errors.
std::string BuildWorkbookStream(const Workbook& book, const std::string& where);

// The whole .xls file: the Workbook stream in a compound file.
std::string BuildXlsFile(const Workbook& book, const std::string& where);

}  // namespace quorvane::ado::filedb
