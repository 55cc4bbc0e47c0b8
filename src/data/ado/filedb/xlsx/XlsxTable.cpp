/*
 * Presents a worksheet, or a range of it, as a table and hands inserted rows to the appender.
 * SheetRows numbers and crops the reader's rows. The constructor runs through them once to settle
 * columns_, and each Scan opens the file again for its cursor, so a scan sees the rows as they are
 * at that time but the columns as they were at opening.
 */
#include "data/ado/filedb/xlsx/XlsxTable.h"

#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/FileLock.h"
#include "data/ado/filedb/sheet/SheetColumns.h"
#include "data/ado/filedb/xlsx/XlsxRowReader.h"
#include "data/ado/filedb/xlsx/XlsxSheetAppender.h"

namespace quorvane::ado::filedb {
namespace {

// The rows of the sheet (or of its range) from the file as it is now, each with its number.
class SheetRows {
  public:
    SheetRows(const std::string& path, const std::string& sheet, const std::string& where,
              std::optional<SheetRange> range)
        : book_(path), range_(range) {
        const auto found = book_.FindSheet(sheet);
        if (!found) {
            throw FileFormatError::CannotOpen(where, "the workbook has no such sheet");
        }
        reader_ = std::make_unique<XlsxRowReader>(book_, *found);
    }

    // The next row with its 0-based number in the table (the range's first row is 0).
    bool Next(std::vector<Variant>& cells, std::size_t& number) {
        // For the range A5:F15, FirstRow is 4 and LastRow 14: rows 0 to 3 are read and passed
        // over, row 4 gets the number 0, and row 15 ends the reading without going through the
        // rest of the sheet.
        while (reader_->Next(cells)) {
            const std::size_t row = read_++;
            if (!range_) {
                number = row;
                return true;
            }
            if (row > range_->LastRow) {
                return false;
            }
            if (row >= range_->FirstRow) {
                cells = CropRow(cells, *range_);
                number = row - range_->FirstRow;
                return true;
            }
        }
        return false;
    }

  private:
    // Declared before reader_, which refers to it, so that it is destroyed after the reader.
    XlsxWorkbook book_;
    std::optional<SheetRange> range_;
    std::unique_ptr<XlsxRowReader> reader_;
    std::size_t read_ = 0;
};

// columns_ refers to the table's own vector, so the table must outlive its cursors.
class XlsxCursor : public RowCursor {
  public:
    XlsxCursor(std::unique_ptr<SheetRows> rows, bool hasHeader, const std::vector<Column>& columns,
               std::vector<bool> wanted)
        : rows_(std::move(rows)), columns_(columns), wanted_(std::move(wanted)) {
        std::size_t number = 0;
        if (hasHeader) {
            rows_->Next(cells_, number);
        }
    }

    bool Next(Row& row, RowId& rowid) override {
        std::size_t number = 0;
        if (!rows_->Next(cells_, number)) {
            return false;
        }
        // Columns that are not wanted, or that lie beyond a short row's last cell, stay null;
        // cells beyond the last column are ignored.
        row.assign(columns_.size(), Variant());
        for (std::size_t i = 0; i < columns_.size() && i < cells_.size(); ++i) {
            if (wanted_[i]) {
                row[i] = SheetCellAs(cells_[i], columns_[i]);
            }
        }
        // The header row takes a number too: with a header the first data row is rowid 2, without
        // one it is 1.
        rowid = static_cast<RowId>(number + 1);
        return true;
    }

  private:
    std::unique_ptr<SheetRows> rows_;
    const std::vector<Column>& columns_;
    std::vector<bool> wanted_;
    std::vector<Variant> cells_;
};

}  // namespace

XlsxTable::XlsxTable(std::string path, std::string sheet, bool hasHeader, bool readOnly,
                     std::optional<SheetRange> range)
    : SheetTable(std::move(path), std::move(sheet), hasHeader, readOnly, range) {
    SheetRows rows(path_, sheetName_, where_, range_);
    SheetColumnsBuilder builder(hasHeader_);
    std::vector<Variant> cells;
    std::size_t number = 0;
    while (rows.Next(cells, number)) {
        builder.Add(cells);
    }
    columns_ = builder.Columns();
}

std::unique_ptr<RowCursor> XlsxTable::Scan(const std::vector<bool>& wanted) {
    return std::make_unique<XlsxCursor>(
        std::make_unique<SheetRows>(path_, sheetName_, where_, range_), hasHeader_, columns_,
        wanted);
}

void XlsxTable::CheckWrite(WriteKind kind) const {
    RefuseWriteToRange();
    if (kind != WriteKind::Insert) {
        throw FileFormatError::Refused(
            where_, "rows of an .xlsx sheet cannot be changed or deleted, only appended");
    }
}

Row XlsxTable::PrepareRow(Row values) const {
    return ConvertSheetRow(std::move(values), columns_, where_);
}

void XlsxTable::Apply(const ChangeSet& changes) {
    RefuseReadOnly();
    if (changes.Inserts.empty()) {
        // With nothing to insert, the file is neither locked nor rewritten.
        return;
    }
    // Held until the function ends, so it covers both reading the layout and replacing the file;
    // rows another lock holder added in between would be lost.
    const FileLock lock(path_);
    AppendXlsxRows(path_, sheetName_, changes.Inserts);
}

}  // namespace quorvane::ado::filedb
