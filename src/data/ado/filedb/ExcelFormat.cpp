#include "data/ado/filedb/ExcelFormat.h"

#include "data/ado/filedb/ExcelTable.h"
#include "data/ado/filedb/ExtendedProperties.h"

namespace quorvane::ado::filedb {

std::vector<TableEntry> ExcelFormat::Discover(const FileDatabaseOptions& options) const {
    std::vector<TableEntry> entries;
    for (const std::string& sheet : ReadWorksheetNames(options.DataSource)) {
        entries.push_back({{sheet + "$"}, ExcelSheetLocation(options.DataSource, sheet)});
    }
    return entries;
}

std::unique_ptr<Table> ExcelFormat::Open(const FileDatabaseOptions& options,
                                         const std::string& location) const {
    return std::make_unique<ExcelTable>(
        options.DataSource, location.substr(ExcelSheetLocation(options.DataSource, "").size()),
        HasHeaderRow(options.ExtendedProperties), options.ReadOnly);
}

}  // namespace quorvane::ado::filedb
