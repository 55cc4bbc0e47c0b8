/*
 * Tests page numbers taken from an Access file against the file's length before mdbtools follows
 * them. The constructor turns the file size into a page count, and Check compares a page with that
 * count for the other methods. CheckDefinition walks a table's definition pages through the
 * handle's main buffer, while CheckUsageMap reads map pages into the alternate one. Both expect an
 * open handle, and CheckUsageMap also needs the table's map already loaded.
 */
#include "data/ado/filedb/access/MdbPageBounds.h"

#include "data/ado/filedb/io/FileFormatError.h"

namespace quorvane::ado::filedb {
namespace {

constexpr unsigned char kDefinitionPage = 0x02;
constexpr int kNextPageOffset = 4;       // of a definition page, and of a usage map page's bits
constexpr std::size_t kMapHeader = 5;    // type byte and first page of a map kept in its row
constexpr unsigned char kInlineMap = 0;  // the bits follow in the map's own row
constexpr unsigned char kPagedMap = 1;   // the row lists pages that hold the bits
constexpr std::uint32_t kLongValueInRow = 0x80000000;  // a flag of a long value's length

// The page is in the upper three bytes and the row in the lowest: 0x00001205 is page 0x12, row 5.
// The cast comes before the shift so that a value with its top bit set does not carry its sign
// into the page number.
std::uint64_t PageOf(long pageAndRow) {
    return static_cast<std::uint32_t>(pageAndRow) >> 8;
}

// Without the cast, a value with its top bit set would widen to a number near 2^64, and adding a
// bit position to it could wrap round to a small page that passes Check.
std::uint64_t Unsigned32(void* buffer, int offset) {
    return static_cast<std::uint32_t>(mdb_get_int32(buffer, offset));
}

}  // namespace

MdbPageBounds::MdbPageBounds(const std::string& path, std::uint64_t fileSize,
                             std::uint64_t pageSize)
    : pageSize_(pageSize), pageCount_(fileSize / pageSize) {
    // With 4096-byte pages, 409600 bytes make 100 pages, while 409700 leave 100 bytes over and
    // raise. The page size must not be zero, as the division has already been done.
    if (fileSize % pageSize != 0) {
        throw FileFormatError::Corrupt(
            path, "the file is " + std::to_string(fileSize) + " bytes, not a whole number of " +
                      std::to_string(pageSize) + "-byte pages: it was cut short or damaged");
    }
}

void MdbPageBounds::Check(std::uint64_t page, const std::string& where) const {
    // Pages count from 0, so in a file of 100 pages the last is 99 and page 100 raises.
    if (page >= pageCount_) {
        throw FileFormatError::Corrupt(where, "page " + std::to_string(page) +
                                                  " lies past the end of the file (" +
                                                  std::to_string(pageCount_) + " pages)");
    }
}

void MdbPageBounds::Read(MdbHandle* mdb, std::uint64_t page, bool alternate,
                         const std::string& where) const {
    Check(page, where);
    const ssize_t read = alternate ? mdb_read_alt_pg(mdb, page) : mdb_read_pg(mdb, page);
    // A short read counts as a failure too, so callers never look at a partly filled buffer.
    if (read != static_cast<ssize_t>(pageSize_)) {
        throw FileFormatError::Corrupt(where, "page " + std::to_string(page) + " cannot be read");
    }
}

void MdbPageBounds::CheckDefinition(MdbHandle* mdb, std::uint64_t tablePage,
                                    const std::string& where) const {
    Read(mdb, tablePage, false, where);
    if (mdb->pg_buf[0] != kDefinitionPage) {
        throw FileFormatError::Corrupt(
            where, "page " + std::to_string(tablePage) + " holds no table definition");
    }
    const MdbFormatConstants& format = *mdb->fmt;
    // These two pages are only compared with the count, not read, so the buffer still holds the
    // first definition page when its next pointer is taken below.
    Check(PageOf(mdb_get_int32(mdb->pg_buf, format.tab_usage_map_offset)), where);
    Check(PageOf(mdb_get_int32(mdb->pg_buf, format.tab_free_map_offset)), where);
    // A long definition continues on further pages; a chain longer than the file is a loop.
    std::uint64_t next = Unsigned32(mdb->pg_buf, kNextPageOffset);
    // A next page of 0 ends the chain. In a file of 3 pages, three continuations may be followed
    // and a fourth raises.
    for (std::uint64_t followed = 0; next != 0; ++followed) {
        if (followed == pageCount_) {
            throw FileFormatError::Corrupt(where, "the table's definition pages form a loop");
        }
        Read(mdb, next, false, where);
        if (mdb->pg_buf[0] != kDefinitionPage) {
            throw FileFormatError::Corrupt(
                where, "page " + std::to_string(next) + " holds no table definition");
        }
        next = Unsigned32(mdb->pg_buf, kNextPageOffset);
    }
}

void MdbPageBounds::CheckLongValue(const unsigned char* header, const std::string& where) const {
    auto* bytes = const_cast<unsigned char*>(header);  // mdbtools reads through non-const pointers
    // With the flag set the value lies in the row itself and there is no page to check; otherwise
    // the second four bytes hold the page and row of its first part.
    if ((Unsigned32(bytes, 0) & kLongValueInRow) == 0) {
        Check(PageOf(mdb_get_int32(bytes, 4)), where);
    }
}

// Looks from the end for the last bit set, since every other page marked has a lower number. With
// firstPage 0 and the bytes FF 05 00, the last byte is skipped, the highest bit of 05 is 2, and
// page 8 + 2 = 10 is checked. A map without bits passes.
void MdbPageBounds::CheckBitmap(const unsigned char* bits, std::size_t bytes,
                                std::uint64_t firstPage, const std::string& where) const {
    for (std::size_t i = bytes; i > 0; --i) {
        const unsigned char byte = bits[i - 1];
        if (byte == 0) {
            continue;
        }
        int highest = 7;
        while ((byte & (1u << highest)) == 0) {
            --highest;
        }
        Check(firstPage + (i - 1) * 8 + static_cast<std::uint64_t>(highest), where);
        return;
    }
}

void MdbPageBounds::CheckUsageMap(MdbHandle* mdb, const MdbTableDef& table,
                                  const std::string& where) const {
    unsigned char* map = table.usage_map;
    const std::size_t size = table.map_sz;
    if (map == nullptr || size < kMapHeader) {
        throw FileFormatError::Corrupt(where, "the table's usage map is missing");
    }
    if (map[0] == kInlineMap) {
        CheckBitmap(map + kMapHeader, size - kMapHeader, Unsigned32(map, 1), where);
        return;
    }
    if (map[0] != kPagedMap) {
        throw FileFormatError::Corrupt(
            where, "the table's usage map has the unknown type " + std::to_string(map[0]));
    }
    // With 4096-byte pages a map page covers 4092 * 8 = 32736 pages, so the entry at index 1
    // starts at page 32736.
    const std::uint64_t bitsPerPage = (pageSize_ - kNextPageOffset) * 8;
    // Takes whole four-byte entries only: a map of 69 bytes has 17 of them after its type byte.
    for (std::size_t index = 0; 1 + index * 4 + 4 <= size; ++index) {
        const std::uint64_t mapPage = Unsigned32(map, static_cast<int>(1 + index * 4));
        // An entry of 0 names no map page, but its index still counts, so that later entries keep
        // their own range of pages.
        if (mapPage == 0) {
            continue;
        }
        Read(mdb, mapPage, true, where);
        CheckBitmap(mdb->alt_pg_buf + kNextPageOffset, pageSize_ - kNextPageOffset,
                    index * bitsPerPage, where);
    }
}

}  // namespace quorvane::ado::filedb
