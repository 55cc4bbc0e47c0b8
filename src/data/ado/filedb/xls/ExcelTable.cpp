/*
 * Serves one worksheet from a copy in memory. The constructor reads the sheet, crops it when a
 * range is given and derives the columns; Scan hands out cursors over that copy. Apply goes back
 * to the file under its lock, works out which cells differ from what the file holds at that
 * moment, writes them and takes the sheet it gets back as the new copy.
 */
#include "data/ado/filedb/xls/ExcelTable.h"

#include <algorithm>
#include <optional>

#include "data/Errors.h"
#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/FileLock.h"
#include "data/ado/filedb/sheet/SheetColumns.h"

namespace quorvane::ado::filedb {
namespace {

// Holds references to the table's sheet and columns, so the table must outlive the cursor. After a
// TakeSheet the cursor goes on at the same position in the new rows.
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
        // The row starts out as nulls at full width: columns the query does not want and cells
        // beyond the end of a short row stay null.
        row.assign(columns_.size(), Variant());
        for (std::size_t i = 0; i < columns_.size() && i < cells.size(); ++i) {
            if (wanted_[i]) {
                row[i] = SheetCellAs(cells[i], columns_[i]);
            }
        }
        // Rowids count from 1, so the row at index 0 gets 1, and with a header row the first data
        // row gets 2. Apply turns them back with rowid - 1.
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

ExcelTable::ExcelTable(std::string path, std::string sheet, bool hasHeader, bool readOnly,
                       std::optional<SheetRange> range)
    : SheetTable(std::move(path), std::move(sheet), hasHeader, readOnly, range) {
    std::optional<Worksheet> found = ReadWorksheet(path_, sheetName_);
    if (!found) {
        throw FileFormatError::CannotOpen(where_, "the workbook has no such sheet");
    }
    // Cropping comes before the columns are derived, so names and types come from the cells of the
    // range alone.
    TakeSheet(range_ ? CropSheet(*found, *range_) : std::move(*found));
}

void ExcelTable::TakeSheet(Worksheet sheet) {
    sheet_ = std::move(sheet);
    // Columns come from the first sheet read only: a later write keeps them as they are.
    if (!columns_.empty()) {
        return;
    }
    // Reached on the first load, and after a later write only while no column has been found yet.
    SheetColumnsBuilder builder(hasHeader_);
    for (const auto& row : sheet_.Rows) {
        builder.Add(row);
    }
    columns_ = builder.Columns();
}

std::unique_ptr<RowCursor> ExcelTable::Scan(const std::vector<bool>& wanted) {
    // The header row stays in sheet_.Rows and is merely skipped, which keeps rowids equal to row
    // positions plus one.
    return std::make_unique<SheetCursor>(sheet_, hasHeader_ ? 1 : 0, columns_, wanted);
}

void ExcelTable::CheckWrite(WriteKind kind) const {
    RefuseWriteToRange();
    if (kind == WriteKind::Delete) {
        throw FileFormatError::Refused(where_, "deleting rows of an Excel sheet is not supported");
    }
}

Row ExcelTable::PrepareRow(Row values) const {
    if (values.size() > kExcelMaxColumns) {
        throw FileFormatError::Refused(where_, "a sheet holds at most 256 columns");
    }
    return ConvertSheetRow(std::move(values), columns_, where_);
}

// Cell changes are collected and checked first and written by a single call at the end, so a
// refused row leaves both the file and sheet_ as they were.
void ExcelTable::Apply(const ChangeSet& changes) {
    RefuseReadOnly();
    // The sheet as it is now, with what other writers committed meanwhile.
    const FileLock lock(path_);
    // Read after the lock is taken, and the lock is held until the function returns: otherwise
    // rows another writer appended in between could be overwritten at the insert positions
    // computed below.
    std::optional<Worksheet> current = ReadWorksheet(path_, sheetName_);
    if (!current) {
        throw FileFormatError::Refused(where_, "the sheet no longer exists in the workbook");
    }
    const auto& rows = current->Rows;
    std::vector<BiffCellChange> cells;
    for (const auto& [rowid, row] : changes.Updates) {
        // A rowid of 0 wraps to a huge index here and is refused by the range test.
        const auto index = static_cast<std::size_t>(rowid - 1);
        if (index >= rows.size()) {
            throw FileFormatError::Refused(
                where_, "row " + std::to_string(rowid) + " no longer exists in the sheet");
        }
        // Only the cells the update changes: the others keep their records (a formula stays).
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Cells past the end of the stored row count as null, so setting one to null writes
            // nothing. The file's value goes through SheetCellAs, as in the cursor, so that both
            // sides of the comparison have the column's type.
            const Variant now = c < rows[index].size() ? rows[index][c] : Variant();
            if (c >= columns_.size() || SheetCellAs(now, columns_[c]) != row[c]) {
                cells.push_back({index, c, row[c]});
            }
        }
    }
    // The limit counts the rows the file has now: with 65530 rows, 6 inserts pass and 7 are
    // refused.
    if (rows.size() + changes.Inserts.size() > kExcelMaxRows) {
        throw FileFormatError::Refused(where_,
                                       "row " + std::to_string(kExcelMaxRows + 1) +
                                           " is beyond the 65536 rows an Excel sheet holds");
    }
    for (std::size_t i = 0; i < changes.Inserts.size(); ++i) {
        const Row& row = changes.Inserts[i];
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (!row[c].IsNull()) {
                // Indexes count from 0: in a sheet of 10 rows the first insert lands at index 10,
                // which is rowid 11. Nulls produce no change, so an insert of nulls alone adds no
                // cell.
                cells.push_back({rows.size() + i, c, row[c]});
            }
        }
    }
    Worksheet written = WriteWorksheetCells(path_, sheetName_, cells);
    TakeSheet(std::move(written));
}

}  // namespace quorvane::ado::filedb
