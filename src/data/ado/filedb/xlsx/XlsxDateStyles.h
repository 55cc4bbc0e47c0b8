// The cell styles that date, time and timestamp cells appended to an .xlsx sheet are written
// with: the workbook's first cell style of each kind, or, for a kind it has none of, a number
// format (yyyy-mm-dd, yyyy-mm-dd hh:mm:ss, hh:mm:ss) and a cell style on it added to the end of
// its styles part's numFmts and cellXfs, every other byte of the part kept. A workbook without
// a styles part, or whose styles part has no cellXfs, gets no new style.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <vector>

#include "data/ado/filedb/sheet/ExcelNumberFormat.h"
#include "data/ado/filedb/xlsx/PartEdit.h"
#include "data/ado/filedb/xlsx/XlsxWorkbook.h"

namespace quorvane::ado::filedb {

struct XlsxDateStyles {
    std::map<NumberKind, std::size_t> Styles;  // the cell style index of each kind it can write
    std::vector<PartEdit> StylesEdits;         // for the styles part; empty when it stays
};

// The styles for kinds (Date, Time, Timestamp). Raises FileFormatError naming the part when
// the styles part is damaged.
XlsxDateStyles PlanDateStyles(XlsxWorkbook& book, const std::set<NumberKind>& kinds);

}  // namespace quorvane::ado::filedb
