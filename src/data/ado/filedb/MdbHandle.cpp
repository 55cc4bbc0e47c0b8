/*
 * Wraps the mdbtools handles of an Access database and of one of its tables, so that they are
 * released with their owners. Opening a database also reads its catalog, which the list of user
 * tables is then taken from. A table is looked up through an open database and has its columns
 * read at once. Keep the database alive for as long as its tables are in use.
 */
#include "data/ado/filedb/MdbHandle.h"

#include <filesystem>

#include "data/ado/filedb/FileFormatError.h"
#include "data/ado/filedb/FileHandle.h"

namespace quorvane::ado::filedb {

MdbDatabase::MdbDatabase(const std::string& path) : path_(path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        throw FileFormatError::CannotOpen(path, "the file does not exist");
    }
    // mdbtools does not say why it cannot open a file: the system's reason (permission denied)
    // is raised here first.
    FileHandle(path, FileHandle::Access::Read);
    mdb_ = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (mdb_ == nullptr) {
        throw FileFormatError::CannotOpen(
            path, "it is no Access database that can be read (damaged, truncated or encrypted)");
    }
    if (mdb_read_catalog(mdb_, MDB_TABLE) == nullptr) {
        // The destructor does not run when a constructor throws, so the handle is closed by hand.
        mdb_close(mdb_);
        throw FileFormatError::Corrupt(path, "the list of tables cannot be read");
    }
}

MdbDatabase::~MdbDatabase() {
    mdb_close(mdb_);
}

std::vector<std::string> MdbDatabase::UserTables() const {
    std::vector<std::string> names;
    for (unsigned int i = 0; i < mdb_->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
        // The catalog can also hold system tables, which are filtered out here.
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry)) {
            names.emplace_back(entry->object_name);
        }
    }
    return names;
}

MdbTable::MdbTable(const MdbDatabase& database, const std::string& name) {
    std::string copy = name;  // mdbtools takes the name as a non-const pointer
    table_ = mdb_read_table_by_name(database.Get(), copy.data(), MDB_TABLE);
    if (table_ == nullptr) {
        throw FileFormatError::CannotOpen(database.Path() + ", table " + name,
                                          "the database has no such table");
    }
    if (mdb_read_columns(table_) == nullptr) {
        // Freed here for the same reason as the database handle: no destructor follows this throw.
        mdb_free_tabledef(table_);
        throw FileFormatError::Corrupt(database.Path() + ", table " + name,
                                       "the table's columns cannot be read");
    }
}

MdbTable::~MdbTable() {
    mdb_free_tabledef(table_);
}

MdbColumn* MdbTable::Column(std::size_t index) const {
    // The macro does not check bounds, so index must be below ColumnCount().
    return static_cast<MdbColumn*>(g_ptr_array_index(table_->columns, index));
}

}  // namespace quorvane::ado::filedb
