// The Excel 12.0 Xml format: the data source is an .xlsx workbook and every worksheet is a table
// named with a '$' after the sheet's name ("Orders$", so SQL writes [Orders$]), as for Excel
// 8.0 workbooks; HDR=No says the first row holds data. A range of a sheet ([Orders$A5:F15]) is
// a read-only table of its own, made when a statement names it.
#pragma once

#include "data/ado/filedb/xls/ExcelFormat.h"

namespace quorvane::ado::filedb {

class XlsxFormat : public ExcelFormat {
  public:
    std::string ModuleName() const override { return "quorvane_xlsx"; }
    std::vector<TableEntry> Discover(const FileDatabaseOptions& options) const override;
    std::unique_ptr<Table> Open(const FileDatabaseOptions& options,
                                const std::string& location) const override;
};

}  // namespace quorvane::ado::filedb
