// The dBase format: the data source is a folder and every .dbf file in it is a table, named by
// its file name without the extension, as the name is written on disk. CharacterSet in Extended
// Properties ("dBase 5.0;CharacterSet=850") names the code page of the tables that name none.
#pragma once

#include "data/ado/filedb/sql/TableModule.h"

namespace quorvane::ado::filedb {

class DbaseFormat : public TableFormat {
  public:
    std::string ModuleName() const override { return "quorvane_dbase"; }
    std::vector<TableEntry> Discover(const FileDatabaseOptions& options) const override;
    std::unique_ptr<Table> Open(const FileDatabaseOptions& options,
                                const std::string& location) const override;
};

}  // namespace quorvane::ado::filedb
