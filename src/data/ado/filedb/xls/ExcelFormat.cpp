/*
 * Turns the worksheets of an .xls workbook into tables that SQL statements can name. Discover
 * makes one entry per worksheet and packs the data source and the sheet into a location string;
 * Open takes that string apart again and builds the ExcelTable from it. NamedTable covers names
 * that no listing holds, a sheet followed by a cell range, and gives them a location of the same
 * form, so Open serves both.
 */
#include "data/ado/filedb/xls/ExcelFormat.h"

#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/sheet/SheetRange.h"
#include "data/ado/filedb/sql/ExtendedProperties.h"
#include "data/ado/filedb/xls/ExcelTable.h"
#include "platform/AsciiText.h"

namespace quorvane::ado::filedb {

std::vector<TableEntry> ExcelFormat::Discover(const FileDatabaseOptions& options) const {
    // Only the ending of the path is looked at, in either case of letters, so BOOK.XLSX is refused
    // before the file is read.
    if (platform::AsciiLower(options.DataSource).ends_with(".xlsx")) {
        throw FileFormatError::CannotOpen(options.DataSource,
                                          "an .xlsx workbook is opened with the kind \"Excel 12.0 "
                                          "Xml\", not \"Excel 8.0\"");
    }
    std::vector<TableEntry> entries;
    for (const std::string& sheet : ReadWorksheetNames(options.DataSource)) {
        entries.push_back({{sheet + "$"}, ExcelSheetLocation(options.DataSource, sheet)});
    }
    return entries;
}

std::unique_ptr<Table> ExcelFormat::Open(const FileDatabaseOptions& options,
                                         const std::string& location) const {
    // The location built for an empty sheet name has the length of the prefix, and cutting that
    // much off leaves the name. This needs ExcelSheetLocation to put the name last and the data
    // source to be the one the location was made with.
    const std::string sheet = location.substr(ExcelSheetLocation(options.DataSource, "").size());
    const bool header = HasHeaderRow(options.ExtendedProperties);
    if (const auto range = SplitSheetRangeName(sheet)) {
        return std::make_unique<ExcelTable>(options.DataSource, range->Sheet, header,
                                            options.ReadOnly, range->Range);
    }
    return std::make_unique<ExcelTable>(options.DataSource, sheet, header, options.ReadOnly);
}

std::optional<TableEntry> ExcelFormat::NamedTable(const FileDatabaseOptions& options,
                                                  const std::string& name) const {
    const auto range = SplitSheetRangeName(name);
    if (!range) {
        return std::nullopt;
    }
    // The location keeps the name as written: Open reads the sheet and the range from it.
    return TableEntry{{name}, ExcelSheetLocation(options.DataSource, name)};
}

}  // namespace quorvane::ado::filedb
