#include "data/ado/filedb/SheetRange.h"

#include <algorithm>
#include <cctype>

#include "platform/AsciiText.h"

namespace quorvane::ado::filedb {
namespace {

struct CellReference {
    std::size_t Column = 0;
    std::optional<std::size_t> Row;
};

// "F15" (or "F" alone) as 0-based column and row; nothing for any other text.
std::optional<CellReference> ParseCell(std::string_view text) {
    std::size_t i = 0;
    std::size_t column = 0;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) {
        column = column * 26 + static_cast<std::size_t>(platform::AsciiLower(text[i]) - 'a' + 1);
        ++i;
    }
    if (i == 0 || i > 2 || column > kExcelMaxColumns) {
        return std::nullopt;
    }
    CellReference cell{column - 1, std::nullopt};
    if (i == text.size()) {
        return cell;
    }
    std::size_t row = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])) || row > kExcelMaxRows) {
            return std::nullopt;
        }
        row = row * 10 + static_cast<std::size_t>(text[i] - '0');
    }
    if (row < 1 || row > kExcelMaxRows) {
        return std::nullopt;
    }
    cell.Row = row - 1;
    return cell;
}

}  // namespace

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
    const auto first = ParseCell(range.substr(0, colon));
    const auto last = ParseCell(range.substr(colon + 1));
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
    const std::size_t width = range.LastColumn - range.FirstColumn + 1;
    const std::size_t end = std::min(range.LastRow + 1, sheet.Rows.size());
    for (std::size_t r = range.FirstRow; r < end; ++r) {
        const auto& cells = sheet.Rows[r];
        std::vector<Variant> row;
        for (std::size_t c = range.FirstColumn; c < range.FirstColumn + width; ++c) {
            row.push_back(c < cells.size() ? cells[c] : Variant());
        }
        cropped.Rows.push_back(std::move(row));
    }
    return cropped;
}

}  // namespace quorvane::ado::filedb
