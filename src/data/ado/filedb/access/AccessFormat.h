// The Access format (Jet 3, Jet 4 and ACE 12 files, read through mdbtools): the data source
// is an .mdb or .accdb file and every user table is a table of the same name. No library on
// Linux writes this format, so every write is refused.
#pragma once

#include "data/ado/filedb/sql/TableModule.h"

namespace quorvane::ado::filedb {

class AccessFormat : public TableFormat {
  public:
    std::string ModuleName() const override { return "quorvane_access"; }
    std::vector<TableEntry> Discover(const FileDatabaseOptions& options) const override;
    std::unique_ptr<Table> Open(const FileDatabaseOptions& options,
                                const std::string& location) const override;
};

}  // namespace quorvane::ado::filedb
