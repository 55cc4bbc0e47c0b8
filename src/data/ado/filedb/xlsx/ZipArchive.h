// A zip archive read with libzip, the container of an .xlsx workbook: its entries by name, read
// whole (the small parts) or streamed in pieces (a sheet's XML), and one entry replaced by the
// contents of a file while every other entry is copied as it is. Every entry is read under the
// same guard against zip bombs: one that inflates past 1 GB is refused, and the readers of its
// parts stream them in pieces. A package with two entries of one name is refused as damaged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct zip;
struct zip_file;

namespace quorvane::ado::filedb {

inline constexpr std::uint64_t kZipMaxInflated = std::uint64_t{1} << 30;
// How much of an entry a reader takes at a time.
inline constexpr std::size_t kZipReadPiece = 64 * 1024;

// One entry opened for reading; raises FileFormatError naming where (the file and the part)
// when the entry is damaged or inflates past the guard.
class ZipEntryReader {
  public:
    ZipEntryReader(zip_file* file, std::string where);
    ~ZipEntryReader();
    ZipEntryReader(const ZipEntryReader&) = delete;
    ZipEntryReader& operator=(const ZipEntryReader&) = delete;

    // Reads up to size bytes; 0 at the end of the entry.
    std::size_t Read(char* buffer, std::size_t size);

  private:
    zip_file* file_;
    std::uint64_t inflated_ = 0;
    std::string where_;
};

class ZipArchive {
  public:
    enum class Access { Read, ReadWrite };
    // Raises FileFormatError::CannotOpen naming path when it is missing or no zip archive, and
    // FileFormatError::Corrupt when two of its entries have one name (compared without case).
    ZipArchive(std::string path, Access access = Access::Read);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    const std::string& Path() const { return path_; }
    // Entry names are compared without regard to case, as the parts of a package are.
    bool Has(const std::string& name) const;
    // Raises FileFormatError::CannotOpen when there is no such entry. Messages name where, or
    // the file and the entry when where is empty.
    std::unique_ptr<ZipEntryReader> Open(const std::string& name,
                                         const std::string& where = {}) const;
    std::string ReadAll(const std::string& name) const;

    // An entry's name and the file whose contents replace it.
    struct EntryReplacement {
        std::string Name;
        std::string Source;
    };
    // Replaces each entry by the contents of its file (deflated) and writes the archive anew
    // through a platform::FileReplacement (ZipReplacementSource), copying every other entry's
    // packed bytes unchanged. The archive is closed afterwards.
    // Raises FileFormatError::CannotWrite naming the file; it is then left as it was.
    void ReplaceEntriesAndClose(const std::vector<EntryReplacement>& replacements);

  private:
    void RefuseDuplicateNames();
    std::int64_t Locate(const std::string& name) const;
    std::unique_ptr<ZipEntryReader> OpenIndex(std::int64_t index, const std::string& where) const;

    std::string path_;
    zip* archive_ = nullptr;
};

}  // namespace quorvane::ado::filedb
