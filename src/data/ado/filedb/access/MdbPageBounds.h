// The pages of an Access file, checked before mdbtools reads them. mdbtools takes a page it
// cannot read for the end of a table (and ends the process on a usage map it cannot follow), so
// a file cut short would read as a table with fewer rows and noise on stderr. Here the file must
// be a whole number of pages, and every page a table's definition and its usage map reach must
// lie inside it; anything else raises FileFormatError (damaged file) naming the page.
#pragma once

#include <glib.h>
// glib first: the mdbtools header uses its types without including it.
#include <mdbtools.h>

#include <cstdint>
#include <string>

namespace quorvane::ado::filedb {

// The bytes in a row that describe a long value (memo, OLE object): its length and flags, then
// where its first part lies.
constexpr int kLongValueHeader = 12;

class MdbPageBounds {
  public:
    // fileSize and the page size of the open database; raises when the size is no whole
    // number of pages.
    MdbPageBounds(const std::string& path, std::uint64_t fileSize, std::uint64_t pageSize);

    std::uint64_t PageCount() const { return pageCount_; }
    // Raises naming where when page lies past the end of the file.
    void Check(std::uint64_t page, const std::string& where) const;
    // The definition pages of the table at tablePage and the pages its usage and free-space
    // maps are kept on. Reads through mdb's page buffer.
    void CheckDefinition(MdbHandle* mdb, std::uint64_t tablePage, const std::string& where) const;
    // The data pages the table's usage map names (and the map pages of a map kept apart).
    // Reads through mdb's second page buffer.
    void CheckUsageMap(MdbHandle* mdb, const MdbTableDef& table, const std::string& where) const;

    // The first page of a long value not kept in its row (header: its kLongValueHeader bytes).
    void CheckLongValue(const unsigned char* header, const std::string& where) const;

  private:
    void Read(MdbHandle* mdb, std::uint64_t page, bool alternate, const std::string& where) const;
    void CheckBitmap(const unsigned char* bits, std::size_t bytes, std::uint64_t firstPage,
                     const std::string& where) const;

    std::uint64_t pageSize_;
    std::uint64_t pageCount_;
};

}  // namespace quorvane::ado::filedb
