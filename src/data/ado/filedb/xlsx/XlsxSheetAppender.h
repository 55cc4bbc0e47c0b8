// Appends rows to one worksheet of an .xlsx workbook by writing that sheet's XML part anew: the
// part is copied as it is, with the new <row> elements put before the end of its sheetData and
// its dimension widened, and the package is written with every other part's bytes unchanged
// (ZipArchive::ReplaceEntriesAndClose), replacing the file by a rename. Text goes into inline
// string cells, so the shared strings stay as they are; numbers and booleans into cells of
// their type, but an integer of more than 15 digits into a text cell, as Excel keeps 15 digits
// of a number; dates and times into number cells with a date style (XlsxDateStyles.h: the
// workbook's own, or one added to its styles part), or as their text in a workbook without
// cell styles.
#pragma once

#include <string>
#include <vector>

#include "data/ado/filedb/sql/TableModule.h"

namespace quorvane::ado::filedb {

// The caller holds the file's lock. Raises FileFormatError naming the file and the sheet (with
// row and column for a value a cell cannot hold); the file is then left as it was.
void AppendXlsxRows(const std::string& path, const std::string& sheet,
                    const std::vector<Row>& rows);

}  // namespace quorvane::ado::filedb
