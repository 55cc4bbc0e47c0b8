// Changes cells of one sheet of an Excel 8.0 (BIFF8) Workbook stream in place, keeping every
// other record of the stream as it is: formulas, other sheets, names, styles, charts. The cells
// changed get records of their own (a MULRK or MULBLANK that holds one is split into one record
// per cell); a cell without a record gets one among the cells of the sheet in row order. What
// points into the stream follows the bytes it points to: the sheets' BOUNDSHEET positions, the
// EXTSST's string positions, the other sheets' INDEX records. The changed sheet's INDEX and
// DBCELL records, row indexes that readers rebuild when they are missing, are left out, and its
// DIMENSIONS widened to the cells it holds. New texts are added to the end of the shared string
// table (an SST is made when there is none); dates, timestamps and times take the workbook's
// first cell format of their kind, or a number format and cell format added after its own.
// A cell that holds the formula a shared formula, array or data table of other cells is kept in
// is refused: changing it would change theirs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/Variant.h"

namespace quorvane::ado::filedb {

struct BiffCellChange {
    std::size_t Row = 0;  // 0-based
    std::size_t Column = 0;
    Variant Value;  // null clears the cell
};

// The stream with the cells of the first sheet named sheet set. Raises FileFormatError naming
// path (and sheet, row and column for a value a cell cannot hold or a shared formula's cell)
// when the stream is damaged, has no such sheet or a cell cannot be changed.
std::string PatchBiffSheet(std::string_view stream, const std::string& path,
                           const std::string& sheet, const std::vector<BiffCellChange>& changes);

}  // namespace quorvane::ado::filedb
