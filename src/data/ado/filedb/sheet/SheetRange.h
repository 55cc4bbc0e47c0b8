// A range of cells of a worksheet, as a statement names it after the sheet: [arts$A5:F15] is
// the rows 5 to 15 and the columns A to F of the sheet "arts", [arts$B:D] the columns B to D
// of every row. The range is a table of its own: its first row holds the column names when
// the workbook has header rows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "data/ado/filedb/sheet/Worksheet.h"

namespace quorvane::ado::filedb {

struct SheetRange {
    // 0-based and inclusive; LastRow is the sheet's last row when the range names no rows.
    std::size_t FirstRow = 0;
    std::size_t LastRow = kExcelMaxRows - 1;
    std::size_t FirstColumn = 0;
    std::size_t LastColumn = 0;
};

struct CellReference {
    std::size_t Column = 0;
    std::optional<std::size_t> Row;
};

// "F15" (or "F" alone, letters in either case) as 0-based column and row, within maxColumns and
// maxRows; nothing for any other text.
std::optional<CellReference> ParseCellReference(std::string_view text, std::size_t maxColumns,
                                                std::size_t maxRows);

struct SheetRangeName {
    std::string Sheet;
    SheetRange Range;
};

// "arts$A5:F15" as the sheet "arts" and its range; nothing when the text after the last '$'
// is no range (A5:F15 or A:F, first before last, within the sheet's limits).
std::optional<SheetRangeName> SplitSheetRangeName(std::string_view name);

// The cells of the range, in rows and columns starting at its top left corner.
Worksheet CropSheet(const Worksheet& sheet, const SheetRange& range);
// The cells of one row of the sheet that lie in the range's columns.
std::vector<Variant> CropRow(const std::vector<Variant>& cells, const SheetRange& range);

}  // namespace quorvane::ado::filedb
