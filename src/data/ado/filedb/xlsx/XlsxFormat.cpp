/*
 * Lists a workbook's sheets as tables and later turns one of the listed locations back into a
 * table. Discover builds each location from the data source and the sheet's name, and Open strips
 * that prefix again, so both must keep to ExcelSheetLocation with the same data source.
 */
#include "data/ado/filedb/xlsx/XlsxFormat.h"

#include "data/ado/filedb/sheet/SheetRange.h"
#include "data/ado/filedb/sheet/SheetTable.h"
#include "data/ado/filedb/sql/ExtendedProperties.h"
#include "data/ado/filedb/xlsx/XlsxTable.h"
#include "data/ado/filedb/xlsx/XlsxWorkbook.h"

namespace quorvane::ado::filedb {

std::vector<TableEntry> XlsxFormat::Discover(const FileDatabaseOptions& options) const {
    std::vector<TableEntry> entries;
    const XlsxWorkbook book(options.DataSource);
    for (const XlsxSheet& sheet : book.Sheets()) {
        entries.push_back({{sheet.Name + "$"}, ExcelSheetLocation(options.DataSource, sheet.Name)});
    }
    return entries;
}

std::unique_ptr<Table> XlsxFormat::Open(const FileDatabaseOptions& options,
                                        const std::string& location) const {
    // An empty sheet name gives the bare prefix, whose length marks where the name begins; this
    // needs the name to come last in a location.
    const std::string sheet = location.substr(ExcelSheetLocation(options.DataSource, "").size());
    const bool header = HasHeaderRow(options.ExtendedProperties);
    if (auto range = SplitSheetRangeName(sheet)) {
        // A range of whole columns ([Orders$A:C]) runs to the last row of the sheet.
        if (sheet.find_first_of("0123456789", sheet.rfind('$')) == std::string::npos) {
            // Rows count from 0 here, so the last one is one less than the maximum.
            range->Range.LastRow = kXlsxMaxRows - 1;
        }
        return std::make_unique<XlsxTable>(options.DataSource, range->Sheet, header,
                                           options.ReadOnly, range->Range);
    }
    return std::make_unique<XlsxTable>(options.DataSource, sheet, header, options.ReadOnly);
}

}  // namespace quorvane::ado::filedb
