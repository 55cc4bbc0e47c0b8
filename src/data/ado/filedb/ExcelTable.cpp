#include "data/ado/filedb/ExcelTable.h"

#include <algorithm>
#include <optional>

#include "data/Errors.h"
#include "data/ado/filedb/BiffWriter.h"
#include "data/ado/filedb/ColumnValue.h"
#include "data/ado/filedb/FileFormatError.h"
#include "data/ado/filedb/FileLock.h"
#include "data/ado/filedb/ReplaceFile.h"

namespace quorvane::ado::filedb {
namespace {

// The type a column takes when it already has type seen and meets a cell of kind.
std::optional<ColumnType> Widen(std::optional<ColumnType> seen, VariantKind kind) {
    ColumnType type = ColumnType::Text;
    switch (kind) {
        case VariantKind::Null:
            return seen;
        case VariantKind::Integer:
            type = ColumnType::Integer;
            break;
        case VariantKind::Double:
            type = ColumnType::Double;
            break;
        case VariantKind::Date:
            type = ColumnType::Date;
            break;
        case VariantKind::Timestamp:
            type = ColumnType::Timestamp;
            break;
        case VariantKind::Boolean:
            type = ColumnType::Boolean;
            break;
        default:
            break;
    }
    if (!seen || *seen == type) {
        return type;
    }
    const auto either = [&](ColumnType a, ColumnType b) {
        return (*seen == a && type == b) || (*seen == b && type == a);
    };
    if (either(ColumnType::Integer, ColumnType::Double)) {
        return ColumnType::Double;
    }
    if (either(ColumnType::Date, ColumnType::Timestamp)) {
        return ColumnType::Timestamp;
    }
    return ColumnType::Text;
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

class SheetCursor : public RowCursor {
  public:
    SheetCursor(const Worksheet& sheet, std::size_t first, const std::vector<Column>& columns,
                std::vector<bool> wanted)
        : sheet_(sheet), next_(first), columns_(columns), wanted_(std::move(wanted)) {}

    bool Next(Row& row, RowId& rowid) override {
        if (next_ >= sheet_.Rows.size()) {
            return false;
        }
        const auto& cells = sheet_.Rows[next_];
        row.assign(columns_.size(), Variant());
        for (std::size_t i = 0; i < columns_.size() && i < cells.size(); ++i) {
            if (wanted_[i]) {
                row[i] = ConvertToColumn(cells[i], columns_[i]);
            }
        }
        rowid = static_cast<RowId>(++next_);
        return true;
    }

  private:
    const Worksheet& sheet_;
    std::size_t next_;
    const std::vector<Column>& columns_;
    std::vector<bool> wanted_;
};

}  // namespace

std::string ExcelSheetLocation(const std::string& file, const std::string& sheet) {
    return file + ", sheet " + sheet;
}

ExcelTable::ExcelTable(std::string path, std::string sheet, bool hasHeader, bool readOnly,
                       std::optional<SheetRange> range)
    : path_(std::move(path)),
      where_(ExcelSheetLocation(path_, sheet)),
      sheetName_(std::move(sheet)),
      hasHeader_(hasHeader),
      readOnly_(readOnly),
      range_(range) {
    std::optional<Worksheet> found = ReadWorksheet(path_, sheetName_);
    if (!found) {
        throw FileFormatError::CannotOpen(where_, "the workbook has no such sheet");
    }
    TakeSheet(range_ ? CropSheet(*found, *range_) : std::move(*found));
}

void ExcelTable::TakeSheet(Worksheet sheet) {
    sheet_ = std::move(sheet);
    std::size_t width = 0;
    for (const auto& row : sheet_.Rows) {
        width = std::max(width, row.size());
    }
    // Columns come from the first sheet read only: a later write keeps them as they are.
    if (!columns_.empty()) {
        return;
    }
    const std::size_t first = hasHeader_ ? 1 : 0;
    for (std::size_t c = 0; c < std::max<std::size_t>(width, 1); ++c) {
        Column column;
        if (hasHeader_ && !sheet_.Rows.empty() && c < sheet_.Rows[0].size()) {
            column.Name = sheet_.Rows[0][c].AsString();
        }
        if (column.Name.empty()) {
            column.Name = "F" + std::to_string(c + 1);
        }
        std::optional<ColumnType> type;
        for (std::size_t r = first; r < sheet_.Rows.size(); ++r) {
            if (c < sheet_.Rows[r].size()) {
                type = Widen(type, sheet_.Rows[r][c].Kind());
            }
        }
        column.Type = type.value_or(ColumnType::Any);
        columns_.push_back(std::move(column));
    }
}

std::unique_ptr<RowCursor> ExcelTable::Scan(const std::vector<bool>& wanted) {
    return std::make_unique<SheetCursor>(sheet_, hasHeader_ ? 1 : 0, columns_, wanted);
}

void ExcelTable::CheckWrite(WriteKind kind) const {
    if (range_) {
        throw FileFormatError::Refused(where_, "a range of a sheet is read-only");
    }
    if (kind == WriteKind::Delete) {
        throw FileFormatError::Refused(where_, "deleting rows of an Excel sheet is not supported");
    }
}

Row ExcelTable::PrepareRow(const Row& values) const {
    if (values.size() > kExcelMaxColumns) {
        throw FileFormatError::Refused(where_, "a sheet holds at most 256 columns");
    }
    Row row = ConvertRow(values, columns_, where_);
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (columns_[i].Type == ColumnType::Any) {
            row[i] = UntypedCell(row[i]);
        }
    }
    return row;
}

void ExcelTable::Apply(const ChangeSet& changes) {
    if (readOnly_) {
        throw FileFormatError::Refused(where_, "the data source is opened read-only");
    }
    // The workbook as it is now, with what other writers committed meanwhile.
    const FileLock lock(path_);
    Workbook book = ReadWorkbook(path_);
    const auto found = std::find_if(book.Sheets.begin(), book.Sheets.end(),
                                    [&](const Worksheet& s) { return s.Name == sheetName_; });
    if (found == book.Sheets.end()) {
        throw FileFormatError::Refused(where_, "the sheet no longer exists in the workbook");
    }
    auto& rows = found->Rows;
    for (const auto& [rowid, row] : changes.Updates) {
        const auto index = static_cast<std::size_t>(rowid - 1);
        if (index >= rows.size()) {
            throw FileFormatError::Refused(
                where_, "row " + std::to_string(rowid) + " no longer exists in the sheet");
        }
        rows[index].resize(std::max(rows[index].size(), row.size()));
        std::copy(row.begin(), row.end(), rows[index].begin());
    }
    if (rows.size() + changes.Inserts.size() > kExcelMaxRows) {
        throw FileFormatError::Refused(where_,
                                       "row " + std::to_string(kExcelMaxRows + 1) +
                                           " is beyond the 65536 rows an Excel sheet holds");
    }
    for (const Row& row : changes.Inserts) {
        rows.push_back(row);
        while (!rows.back().empty() && rows.back().back().IsNull()) {
            rows.back().pop_back();
        }
    }
    ReplaceFile(path_, BuildXlsFile(book, path_));
    TakeSheet(std::move(*found));
}

}  // namespace quorvane::ado::filedb
