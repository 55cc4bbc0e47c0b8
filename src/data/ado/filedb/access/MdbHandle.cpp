#include "data/ado/filedb/access/MdbHandle.h"

#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/FileHandle.h"

namespace quorvane::ado::filedb {
namespace {

// The smallest page of the format (Jet 3); a file shorter than one has not even its header.
constexpr std::uint64_t kSmallestPage = 2048;
// The page of the catalog table, the one table every database has.
constexpr unsigned long kCatalogPage = 2;
// The catalog's column of each object's properties, a long value kept on pages of its own.
constexpr const char* kPropertiesColumn = "LvProp";

MdbCatalogEntry& CatalogEntry(const MdbDatabase& database, const std::string& name) {
    MdbHandle* mdb = database.Get();
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE &&
            g_ascii_strcasecmp(entry->object_name, name.c_str()) == 0) {
            return *entry;
        }
    }
    throw FileFormatError::CannotOpen(database.Path() + ", table " + name,
                                      "the database has no such table");
}

// mdbtools reads the catalog's rows and their properties while it reads the list of tables, and
// takes a page it cannot read for the end: check the catalog's pages and the first page of
// every object's properties first.
void CheckCatalog(const MdbDatabase& database) {
    MdbCatalogEntry entry{};
    entry.mdb = database.Get();
    entry.object_type = MDB_TABLE;
    entry.table_pg = kCatalogPage;
    g_strlcpy(entry.object_name, "MSysObjects", sizeof entry.object_name);
    MdbTable catalog(database, entry, database.Path() + ", the list of tables");
    MdbColumn* properties = nullptr;
    for (std::size_t i = 0; i < catalog.ColumnCount(); ++i) {
        if (g_ascii_strcasecmp(catalog.Column(i)->name, kPropertiesColumn) == 0) {
            properties = catalog.Column(i);
        }
    }
    if (properties == nullptr) {
        return;
    }
    // A fetched row leaves where each of its values lies on the page in the page buffer.
    MdbHandle* mdb = database.Get();
    mdb_rewind_table(catalog.Get());
    while (mdb_fetch_row(catalog.Get())) {
        if (properties->cur_value_len >= kLongValueHeader && properties->cur_value_start >= 0 &&
            properties->cur_value_start + properties->cur_value_len <= mdb->fmt->pg_size) {
            database.Pages().CheckLongValue(mdb->pg_buf + properties->cur_value_start,
                                            catalog.Where());
        }
    }
}

}  // namespace

MdbDatabase::MdbDatabase(const std::string& path) : path_(path) {
    // Opened here first so that a file that cannot be read is reported with the system's reason.
    const std::uint64_t size = FileHandle(path, FileHandle::Access::Read).Size();
    if (size < kSmallestPage) {
        throw FileFormatError::Corrupt(path, "the file is " + std::to_string(size) +
                                                 " bytes, shorter than one page of an Access "
                                                 "database");
    }
    // mdbtools does not say why it cannot open a file: the system's reason (permission denied)
    // is raised here first.
    FileHandle(path, FileHandle::Access::Read);
    mdb_ = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (mdb_ == nullptr) {
        throw FileFormatError::CannotOpen(
            path, "it is no Access database that can be read (damaged, truncated or encrypted)");
    }
    try {
        pages_.emplace(path, size, static_cast<std::uint64_t>(mdb_->fmt->pg_size));
        CheckCatalog(*this);
        if (mdb_read_catalog(mdb_, MDB_TABLE) == nullptr) {
            throw FileFormatError::Corrupt(path, "the list of tables cannot be read");
        }
    } catch (...) {
        mdb_close(mdb_);
        throw;
    }
}

MdbDatabase::~MdbDatabase() {
    mdb_close(mdb_);
}

std::vector<std::string> MdbDatabase::UserTables() const {
    std::vector<std::string> names;
    for (unsigned int i = 0; i < mdb_->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry)) {
            names.emplace_back(entry->object_name);
        }
    }
    return names;
}

MdbTable::MdbTable(const MdbDatabase& database, const std::string& name)
    : MdbTable(database, CatalogEntry(database, name), database.Path() + ", table " + name) {}

MdbTable::MdbTable(const MdbDatabase& database, MdbCatalogEntry& entry, std::string where)
    : where_(std::move(where)) {
    MdbHandle* mdb = database.Get();
    database.Pages().CheckDefinition(mdb, entry.table_pg, where_);
    table_ = mdb_read_table(&entry);
    if (table_ == nullptr) {
        throw FileFormatError::Corrupt(where_, "the table's definition cannot be read");
    }
    try {
        database.Pages().CheckUsageMap(mdb, *table_, where_);
        if (mdb_read_columns(table_) == nullptr) {
            throw FileFormatError::Corrupt(where_, "the table's columns cannot be read");
        }
    } catch (...) {
        mdb_free_tabledef(table_);
        throw;
    }
}

MdbTable::~MdbTable() {
    mdb_free_tabledef(table_);
}

MdbColumn* MdbTable::Column(std::size_t index) const {
    return static_cast<MdbColumn*>(g_ptr_array_index(table_->columns, index));
}

}  // namespace quorvane::ado::filedb
