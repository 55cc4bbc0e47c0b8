// What the sheet tables of both workbook formats (.xls and .xlsx) share: the workbook's path,
// the sheet and how messages name them, whether the first row names the columns, whether the
// data source is read-only, the range of cells a table may be limited to, and its columns.
#pragma once

#include <optional>
#include <string>

#include "data/ado/filedb/sheet/SheetRange.h"
#include "data/ado/filedb/sql/TableModule.h"

namespace quorvane::ado::filedb {

// The location of one sheet: the file and the sheet's name, as messages name them.
std::string ExcelSheetLocation(const std::string& file, const std::string& sheet);

class SheetTable : public Table {
  public:
    const std::vector<Column>& Columns() const override { return columns_; }
    void Close() override {}

  protected:
    SheetTable(std::string path, std::string sheet, bool hasHeader, bool readOnly,
               std::optional<SheetRange> range);
    // Raises FileFormatError::Refused for a write to a range, which is read-only.
    void RefuseWriteToRange() const;
    // Raises FileFormatError::Refused when the data source is opened read-only.
    void RefuseReadOnly() const;

    std::string path_;
    std::string where_;  // the file and the sheet, for messages
    std::string sheetName_;
    bool hasHeader_;
    bool readOnly_;
    std::optional<SheetRange> range_;
    std::vector<Column> columns_;
};

}  // namespace quorvane::ado::filedb
