// One worksheet of an .xlsx workbook as a table. Its columns follow the rules of every sheet
// (SheetColumns.h); the rowid is the row's number in the sheet. The sheet is read twice, each
// time streamed from the file: once when the table is opened, to name and type the columns, and
// once by each scan, so memory stays flat for a sheet of any length.
// Writes: INSERT appends rows below the last row of the sheet; a committed transaction, holding
// the file's lock (FileLock), writes the sheet's part anew and replaces the file at once
// (XlsxSheetAppender.h). Changing or deleting rows is refused.
#pragma once

#include <optional>
#include <string>

#include "data/ado/filedb/sheet/SheetTable.h"

namespace quorvane::ado::filedb {

class XlsxTable : public SheetTable {
  public:
    // With a range the table is those cells only, and refuses every write.
    XlsxTable(std::string path, std::string sheet, bool hasHeader, bool readOnly,
              std::optional<SheetRange> range = std::nullopt);

    std::unique_ptr<RowCursor> Scan(const std::vector<bool>& wanted) override;
    void CheckWrite(WriteKind kind) const override;
    Row PrepareRow(Row values) const override;
    void Apply(const ChangeSet& changes) override;
};

}  // namespace quorvane::ado::filedb
