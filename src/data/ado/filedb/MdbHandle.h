// An open Access database through mdbtools, owned: the file's handle and one table of it with
// its columns read. Raises FileFormatError naming the file when mdbtools cannot open it (not
// an Access file, truncated, encrypted beyond what mdbtools reads).
#pragma once

#include <glib.h>
// glib first: the mdbtools header uses its types without including it.
#include <mdbtools.h>

#include <string>
#include <vector>

namespace quorvane::ado::filedb {

class MdbDatabase {
  public:
    explicit MdbDatabase(const std::string& path);
    ~MdbDatabase();
    MdbDatabase(const MdbDatabase&) = delete;
    MdbDatabase& operator=(const MdbDatabase&) = delete;

    MdbHandle* Get() const { return mdb_; }
    const std::string& Path() const { return path_; }
    // The names of the user tables, in catalog order.
    std::vector<std::string> UserTables() const;

  private:
    std::string path_;
    MdbHandle* mdb_ = nullptr;
};

class MdbTable {
  public:
    // Raises FileFormatError naming the file and table when the table cannot be read.
    MdbTable(const MdbDatabase& database, const std::string& name);
    ~MdbTable();
    MdbTable(const MdbTable&) = delete;
    MdbTable& operator=(const MdbTable&) = delete;

    MdbTableDef* Get() const { return table_; }
    MdbColumn* Column(std::size_t index) const;
    std::size_t ColumnCount() const { return table_->num_cols; }

  private:
    MdbTableDef* table_ = nullptr;
};

}  // namespace quorvane::ado::filedb
