/*
 * Turns a name such as "arts$A5:F15" into a sheet name and 0-based inclusive bounds, then copies
 * the cells within them. SplitSheetRangeName parses each corner with ParseCellReference and
 * refuses the whole name if either fails. CropSheet cuts the rows and leaves the columns to
 * CropRow, which also works on a single row.
 */
#include "data/ado/filedb/sheet/SheetRange.h"

#include <algorithm>
#include <cctype>

#include "platform/AsciiText.h"

namespace quorvane::ado::filedb {
std::optional<CellReference> ParseCellReference(std::string_view text, std::size_t maxColumns,
                                                std::size_t maxRows) {
    constexpr std::size_t kMaxLetters = 3;
    std::size_t i = 0;
    std::size_t column = 0;
    // Reads one letter beyond the limit, so that "ABCD" ends with i at 4 and is refused below.
    while (i < text.size() && i < kMaxLetters + 1 &&
           std::isalpha(static_cast<unsigned char>(text[i]))) {
        // Letters count from 1, not 0: "AB" is 1 * 26 + 2 = 28, stored as column 27.
        column = column * 26 + static_cast<std::size_t>(platform::AsciiLower(text[i]) - 'a' + 1);
        ++i;
    }
    if (i == 0 || i > kMaxLetters || column > maxColumns) {
        return std::nullopt;
    }
    CellReference cell{column - 1, std::nullopt};
    if (i == text.size()) {
        return cell;
    }
    std::size_t row = 0;
    for (; i < text.size(); ++i) {
        // Testing row before it grows stops a long run of digits from overflowing it.
        if (!std::isdigit(static_cast<unsigned char>(text[i])) || row > maxRows) {
            return std::nullopt;
        }
        row = row * 10 + static_cast<std::size_t>(text[i] - '0');
    }
    if (row < 1 || row > maxRows) {
        return std::nullopt;
    }
    cell.Row = row - 1;
    return cell;
}

std::optional<SheetRangeName> SplitSheetRangeName(std::string_view name) {
    const std::size_t dollar = name.rfind('$');
    if (dollar == std::string_view::npos || dollar == 0) {
        return std::nullopt;
    }
    const std::string_view range = name.substr(dollar + 1);
    const std::size_t colon = range.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const auto first = ParseCellReference(range.substr(0, colon), kExcelMaxColumns, kExcelMaxRows);
    const auto last = ParseCellReference(range.substr(colon + 1), kExcelMaxColumns, kExcelMaxRows);
    // Both corners must name a row or neither: "A5:F" is refused.
    if (!first || !last || first->Row.has_value() != last->Row.has_value() ||
        first->Column > last->Column || first->Row.value_or(0) > last->Row.value_or(0)) {
        return std::nullopt;
    }
    SheetRangeName result;
    result.Sheet = std::string(name.substr(0, dollar));
    result.Range.FirstColumn = first->Column;
    result.Range.LastColumn = last->Column;
    if (first->Row) {
        result.Range.FirstRow = *first->Row;
        result.Range.LastRow = *last->Row;
    }
    return result;
}

Worksheet CropSheet(const Worksheet& sheet, const SheetRange& range) {
    Worksheet cropped;
    cropped.Name = sheet.Name;
    // An open range ends at the sheet's last row; a FirstRow beyond it gives no rows.
    const std::size_t end = std::min(range.LastRow + 1, sheet.Rows.size());
    for (std::size_t r = range.FirstRow; r < end; ++r) {
        cropped.Rows.push_back(CropRow(sheet.Rows[r], range));
    }
    return cropped;
}

std::vector<Variant> CropRow(const std::vector<Variant>& cells, const SheetRange& range) {
    std::vector<Variant> row;
    for (std::size_t c = range.FirstColumn; c <= range.LastColumn; ++c) {
        // Short rows are padded, so every cropped row has the range's full width.
        row.push_back(c < cells.size() ? cells[c] : Variant());
    }
    return row;
}

}  // namespace quorvane::ado::filedb
