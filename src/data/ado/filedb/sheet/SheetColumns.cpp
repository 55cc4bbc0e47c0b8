#include "data/ado/filedb/sheet/SheetColumns.h"

#include <algorithm>

#include "data/Errors.h"
#include "data/ado/filedb/sheet/ExcelError.h"
#include "data/ado/filedb/sql/ColumnValue.h"

namespace quorvane::ado::filedb {
namespace {

// The type the cells a column has seen give it: one kind of value (numbers, dates, booleans)
// where no other kind is seen (a time of day is another) and text cells are not more than that
// kind's, else Text; Any without cells.
ColumnType TypeOf(const SheetCellCounts& seen) {
    const int numbers = seen.Integers + seen.Doubles;
    const int dates = seen.Dates + seen.Timestamps;
    const int kinds = (numbers > 0 ? 1 : 0) + (dates > 0 ? 1 : 0) + (seen.Booleans > 0 ? 1 : 0);
    if (kinds == 0) {
        return seen.Texts > 0 || seen.Others > 0 ? ColumnType::Text : ColumnType::Any;
    }
    if (kinds > 1 || seen.Others > 0 || seen.Texts > numbers + dates + seen.Booleans) {
        return ColumnType::Text;
    }
    if (numbers > 0) {
        return seen.Doubles > 0 ? ColumnType::Double : ColumnType::Integer;
    }
    if (dates > 0) {
        return seen.Timestamps > 0 ? ColumnType::Timestamp : ColumnType::Date;
    }
    return ColumnType::Boolean;
}

// Counts a cell of a column; an error value types no column.
void Count(SheetCellCounts& counts, const Variant& cell) {
    if (IsExcelError(cell)) {
        return;
    }
    switch (cell.Kind()) {
        case VariantKind::Null:
            return;
        case VariantKind::Integer:
            ++counts.Integers;
            return;
        case VariantKind::Double:
            ++counts.Doubles;
            return;
        case VariantKind::Date:
            ++counts.Dates;
            return;
        case VariantKind::Timestamp:
            ++counts.Timestamps;
            return;
        case VariantKind::Boolean:
            ++counts.Booleans;
            return;
        case VariantKind::Text:
            ++counts.Texts;
            return;
        default:
            ++counts.Others;
            return;
    }
}

// The value parse makes of text when text is exactly that value's text form (parsing and
// writing it again gives the same text), so that no other text is taken for it.
template <typename Parse>
std::optional<Variant> TextFormOf(const std::string& text, Parse parse) {
    try {
        Variant value(parse(Variant(text)));
        if (value.AsString() == text) {
            return value;
        }
    } catch (const EConvertError&) {
    }
    return std::nullopt;
}

// A plain decimal number ("-12.50", "0.5", "42"): no leading zeros, no exponent, and at most
// the 15 significant digits a cell's double holds exactly.
bool IsPlainNumber(const std::string& text) {
    std::size_t at = text.starts_with('-') ? 1 : 0;
    const std::size_t point = text.find('.', at);
    const std::string whole = text.substr(at, point - at);
    const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    const auto digits = [](const std::string& part) {
        return !part.empty() &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(whole) || (whole.size() > 1 && whole[0] == '0') ||
        (point != std::string::npos && !digits(fraction))) {
        return false;
    }
    const std::string all = whole + fraction;
    const std::size_t significant = all.size() - std::min(all.find_first_not_of('0'), all.size());
    return significant <= 15;
}

// SQLite has no date or decimal type: dates, timestamps, times and exact decimals reach a
// sheet as their text form. A column without a type (a sheet that holds only its header row)
// takes such a text as the value it stands for, a date or a number cell, as Excel itself takes
// what is typed into a cell; any other text stays text.
Variant UntypedCell(const Variant& value) {
    if (value.Kind() != VariantKind::Text) {
        return value;
    }
    const std::string& text = value.Get<std::string>();
    if (IsPlainNumber(text)) {
        return value.AsDouble();
    }
    if (auto date = TextFormOf(text, [](const Variant& v) { return v.AsDate(); })) {
        return *date;
    }
    if (auto timestamp = TextFormOf(text, [](const Variant& v) { return v.AsTimestamp(); })) {
        return *timestamp;
    }
    if (auto time = TextFormOf(text, [](const Variant& v) { return v.AsTime(); })) {
        return *time;
    }
    return value;
}

}  // namespace

void SheetColumnsBuilder::Add(const std::vector<Variant>& cells) {
    types_.resize(std::max(types_.size(), cells.size()));
    if (first_ && hasHeader_) {
        header_ = cells;
    } else {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            Count(types_[c], cells[c]);
        }
    }
    first_ = false;
}

std::vector<Column> SheetColumnsBuilder::Columns() const {
    std::vector<Column> columns;
    for (std::size_t c = 0; c < std::max<std::size_t>(types_.size(), 1); ++c) {
        Column column;
        if (c < header_.size()) {
            column.Name = header_[c].AsString();
        }
        if (column.Name.empty()) {
            column.Name = "F" + std::to_string(c + 1);
        }
        column.Type = c < types_.size() ? TypeOf(types_[c]) : ColumnType::Any;
        columns.push_back(std::move(column));
    }
    return columns;
}

Variant SheetCellAs(const Variant& cell, const Column& column) {
    if (IsExcelError(cell) && column.Type != ColumnType::Text && column.Type != ColumnType::Any) {
        return {};
    }
    if (cell.Kind() == VariantKind::Text && column.Type != ColumnType::Text) {
        return cell;
    }
    return ConvertToColumn(cell, column);
}

Row ConvertSheetRow(Row values, const std::vector<Column>& columns, const std::string& where) {
    Row row = ConvertRow(std::move(values), columns, where);
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (columns[i].Type == ColumnType::Any) {
            row[i] = UntypedCell(row[i]);
        }
    }
    return row;
}

}  // namespace quorvane::ado::filedb
