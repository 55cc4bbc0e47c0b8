/*
 * Lists the .db files of the data source's folder as tables named by their file stems, and opens
 * one by its path.
 */
#include "data/ado/filedb/paradox/ParadoxFormat.h"

#include "data/ado/filedb/io/FolderListing.h"
#include "data/ado/filedb/paradox/ParadoxTable.h"

namespace quorvane::ado::filedb {

std::vector<TableEntry> ParadoxFormat::Discover(const FileDatabaseOptions& options) const {
    std::vector<TableEntry> entries;
    for (const auto& file : ListTableFiles(options.DataSource, {".db"})) {
        entries.push_back({{file.stem().string()}, file.string()});
    }
    return entries;
}

// ParadoxTable's constructor checks the header, so a .db file that is no data table raises here.
std::unique_ptr<Table> ParadoxFormat::Open(const FileDatabaseOptions& options,
                                           const std::string& location) const {
    return std::make_unique<ParadoxTable>(location, options.ReadOnly);
}

}  // namespace quorvane::ado::filedb
