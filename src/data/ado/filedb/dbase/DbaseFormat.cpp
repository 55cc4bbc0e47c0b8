#include "data/ado/filedb/dbase/DbaseFormat.h"

#include "data/ado/filedb/dbase/DbaseTable.h"
#include "data/ado/filedb/io/FolderListing.h"

namespace quorvane::ado::filedb {

std::vector<TableEntry> DbaseFormat::Discover(const FileDatabaseOptions& options) const {
    std::vector<TableEntry> entries;
    for (const auto& file : ListTableFiles(options.DataSource, {".dbf"})) {
        entries.push_back({{file.stem().string()}, file.string()});
    }
    return entries;
}

std::unique_ptr<Table> DbaseFormat::Open(const FileDatabaseOptions& options,
                                         const std::string& location) const {
    return std::make_unique<DbaseTable>(location, options.ReadOnly);
}

}  // namespace quorvane::ado::filedb
