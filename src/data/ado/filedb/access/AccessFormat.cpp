/*
 * Lists an Access file's user tables and opens one by its location, a string Discover builds from
 * path and table name and Open takes apart again.
 */
#include "data/ado/filedb/access/AccessFormat.h"

#include "data/ado/filedb/access/AccessTable.h"
#include "data/ado/filedb/access/MdbHandle.h"

namespace quorvane::ado::filedb {

std::vector<TableEntry> AccessFormat::Discover(const FileDatabaseOptions& options) const {
    const MdbDatabase database(options.DataSource);
    std::vector<TableEntry> entries;
    for (const std::string& name : database.UserTables()) {
        entries.push_back({{name}, AccessTableLocation(options.DataSource, name)});
    }
    return entries;
}

std::unique_ptr<Table> AccessFormat::Open(const FileDatabaseOptions& options,
                                          const std::string& location) const {
    // The location of an empty name is the prefix: 13 characters for "a.mdb, table ", leaving
    // "Orders".
    const std::size_t prefix = AccessTableLocation(options.DataSource, "").size();
    return std::make_unique<AccessTable>(options.DataSource, location.substr(prefix));
}

}  // namespace quorvane::ado::filedb
