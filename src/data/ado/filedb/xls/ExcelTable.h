// One worksheet of an .xls workbook as a table. The columns are named by the first row (or F1,
// F2, ... without a header row) and typed by every cell below: numbers that are all whole an
// Integer, other numbers a Double, date cells a Date (a Timestamp when one has a time of day),
// booleans a Boolean, anything mixed Text, a column without cells Any (its cells keep the types
// they are written with; a text that is exactly the text form of a date, a timestamp, a time or
// a plain number becomes that date or number). The rowid is the row's number in the sheet.
// Writes: INSERT appends rows below the last used row and UPDATE changes cells; a committed
// transaction, holding the file's lock (FileLock), reads the sheet as the file holds it then and
// patches only the cells it changes (WriteWorksheetCells), replacing the file at once: what
// other programs saved meanwhile is kept, and so is every record and stream the change does not
// touch (formulas, other sheets, names, styles, summary streams). Deleting rows is refused, as
// the Excel driver itself refuses it.
#pragma once

#include <string>

#include "data/ado/filedb/sheet/SheetTable.h"
#include "data/ado/filedb/xls/ExcelWorkbook.h"

namespace quorvane::ado::filedb {

class ExcelTable : public SheetTable {
  public:
    // With a range the table is those cells only, and refuses every write.
    ExcelTable(std::string path, std::string sheet, bool hasHeader, bool readOnly,
               std::optional<SheetRange> range = std::nullopt);

    std::unique_ptr<RowCursor> Scan(const std::vector<bool>& wanted) override;
    void CheckWrite(WriteKind kind) const override;
    Row PrepareRow(Row values) const override;
    void Apply(const ChangeSet& changes) override;

  private:
    void TakeSheet(Worksheet sheet);

    Worksheet sheet_;
};

}  // namespace quorvane::ado::filedb
