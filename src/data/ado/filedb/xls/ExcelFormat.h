// The Excel 8.0 format: the data source is an .xls workbook and every worksheet is a table
// named with a '$' after the sheet's name ("Orders$", so SQL writes [Orders$]). HDR=No in
// Extended Properties says the first row holds data; the columns are then F1, F2, ...
// A range of a sheet ([Orders$A5:F15], SheetRange.h) is a read-only table of its own, made
// when a statement names it. An .xlsx file is refused with a message naming its own kind.
#pragma once

#include "data/ado/filedb/sql/TableModule.h"

namespace quorvane::ado::filedb {

class ExcelFormat : public TableFormat {
  public:
    std::string ModuleName() const override { return "quorvane_excel"; }
    std::vector<TableEntry> Discover(const FileDatabaseOptions& options) const override;
    std::unique_ptr<Table> Open(const FileDatabaseOptions& options,
                                const std::string& location) const override;
    std::optional<TableEntry> NamedTable(const FileDatabaseOptions& options,
                                         const std::string& name) const override;
};

}  // namespace quorvane::ado::filedb
