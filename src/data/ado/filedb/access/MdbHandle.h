// An open Access database through mdbtools, owned: the file's handle and one table of it with
// its columns read. Raises FileFormatError naming the file when the file cannot be opened (with
// the system's reason), when mdbtools cannot read it (not an Access file, encrypted beyond what
// mdbtools reads) and when it is damaged: cut short, or a table reaching past its end.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/ado/filedb/access/MdbPageBounds.h"

namespace quorvane::ado::filedb {

class MdbDatabase {
  public:
    explicit MdbDatabase(const std::string& path);
    ~MdbDatabase();
    MdbDatabase(const MdbDatabase&) = delete;
    MdbDatabase& operator=(const MdbDatabase&) = delete;

    MdbHandle* Get() const { return mdb_; }
    const std::string& Path() const { return path_; }
    const MdbPageBounds& Pages() const { return *pages_; }
    // The names of the user tables, in catalog order.
    std::vector<std::string> UserTables() const;

  private:
    std::string path_;
    MdbHandle* mdb_ = nullptr;
    std::optional<MdbPageBounds> pages_;
};

class MdbTable {
  public:
    // Raises FileFormatError naming the file and table when the table cannot be read.
    MdbTable(const MdbDatabase& database, const std::string& name);
    // The table of a catalog entry; where names it in messages.
    MdbTable(const MdbDatabase& database, MdbCatalogEntry& entry, std::string where);
    ~MdbTable();
    MdbTable(const MdbTable&) = delete;
    MdbTable& operator=(const MdbTable&) = delete;

    MdbTableDef* Get() const { return table_; }
    MdbColumn* Column(std::size_t index) const;
    std::size_t ColumnCount() const { return table_->num_cols; }
    const std::string& Where() const { return where_; }

  private:
    std::string where_;
    MdbTableDef* table_ = nullptr;
};

}  // namespace quorvane::ado::filedb
