// The Text format: the data source is a folder and every .csv, .txt and .tab file in it is a
// table, named by its file name ("orders.csv") and also with '#' for the dot ("orders#csv").
// How a file is read comes from its section of the folder's schema.ini, else from the
// connection's Extended Properties (HDR=Yes|No, FMT=Delimited|Delimited(x)|TabDelimited|
// CSVDelimited, CharacterSet=...), else the defaults: a header row, commas, double quotes.
// Any other file of the folder (schema.ini aside) is no table: a statement naming it fails,
// saying which extensions are read.
#pragma once

#include "data/ado/filedb/sql/TableModule.h"

namespace quorvane::ado::filedb {

class TextFormat : public TableFormat {
  public:
    std::string ModuleName() const override { return "quorvane_text"; }
    std::vector<TableEntry> Discover(const FileDatabaseOptions& options) const override;
    std::vector<UnreadFile> Unread(const FileDatabaseOptions& options) const override;
    std::unique_ptr<Table> Open(const FileDatabaseOptions& options,
                                const std::string& location) const override;
};

}  // namespace quorvane::ado::filedb
