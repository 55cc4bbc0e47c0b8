/*
 * Wraps a libzip handle and turns libzip's error codes into FileFormatError. The constructor opens
 * the archive, from its path for reading or through OpenZipReplacementSource for writing, and
 * checks the entry names; Locate then maps a name to an index for the other methods. Open hands
 * out a ZipEntryReader, which owns its libzip file and counts the bytes it inflates.
 * ReplaceEntriesAndClose registers new contents and lets zip_close write them, after which
 * archive_ is null and the object can no longer be used for lookups.
 */
#include "data/ado/filedb/xlsx/ZipArchive.h"

#include <zip.h>

#include <set>

#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/xlsx/ZipReplacementSource.h"
#include "platform/AsciiText.h"

namespace quorvane::ado::filedb {
namespace {

std::string PartLocation(const std::string& file, const std::string& name) {
    return file + ", part " + name;
}

}  // namespace

ZipEntryReader::ZipEntryReader(zip_file* file, std::string where)
    : file_(file), where_(std::move(where)) {}

ZipEntryReader::~ZipEntryReader() {
    zip_fclose(file_);
}

std::size_t ZipEntryReader::Read(char* buffer, std::size_t size) {
    const zip_int64_t read = zip_fread(file_, buffer, size);
    if (read < 0) {
        throw FileFormatError::Corrupt(where_, zip_file_strerror(file_));
    }
    // Counts the bytes really inflated, since the size OpenIndex checks is merely what the archive
    // states, and may be absent. An entry of exactly 1,073,741,824 bytes passes; one byte more is
    // refused.
    inflated_ += static_cast<std::uint64_t>(read);
    if (inflated_ > kZipMaxInflated) {
        throw FileFormatError::Corrupt(where_, "the entry inflates past 1 GB (a zip bomb)");
    }
    return static_cast<std::size_t>(read);
}

ZipArchive::ZipArchive(std::string path, Access access) : path_(std::move(path)) {
    zip_error_t error;
    zip_error_init(&error);
    if (access == Access::Read) {
        int code = 0;
        archive_ = zip_open(path_.c_str(), ZIP_RDONLY, &code);
        if (archive_ == nullptr) {
            // zip_open reports a plain int, while the other branch fills a zip_error_t; converting
            // it lets both share the failure path below.
            zip_error_init_with_code(&error, code);
        }
    } else if (zip_source* source = OpenZipReplacementSource(path_, &error)) {
        archive_ = zip_open_from_source(source, 0, &error);
        if (archive_ == nullptr) {
            // libzip takes over the source only when the open succeeds. Freeing it here sends
            // ZIP_SOURCE_FREE, which deletes the object behind it.
            zip_source_free(source);
        }
    }
    if (archive_ == nullptr) {
        // The text belongs to error, so it is copied before zip_error_fini releases it.
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw FileFormatError::CannotOpen(path_,
                                          "the file is no .xlsx workbook (zip archive): " + reason);
    }
    zip_error_fini(&error);
    RefuseDuplicateNames();
}

void ZipArchive::RefuseDuplicateNames() {
    // Readers differ on which of two parts of one name they take (libzip the first, Excel the
    // last): such a package is damaged, whichever part a write would change.
    std::set<std::string> names;
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (name == nullptr) {
            continue;
        }
        // Names are folded to lower case first, so "xl/Styles.xml" and "xl/styles.xml" count as
        // duplicates, in line with the caseless lookup in Locate.
        if (!names.insert(platform::AsciiLower(std::string_view(name))).second) {
            // The message is built before the discard, which frees the memory name points to. The
            // discard is done here because this runs inside the constructor: when that throws, the
            // destructor does not run.
            const std::string what = "the package holds two parts named " + std::string(name);
            zip_discard(archive_);
            archive_ = nullptr;
            throw FileFormatError::Corrupt(path_, what);
        }
    }
}

ZipArchive::~ZipArchive() {
    if (archive_ != nullptr) {
        zip_discard(archive_);
    }
}

// Gives the entry's index, or a negative number when there is none; callers must test for that
// before they cast it to unsigned.
std::int64_t ZipArchive::Locate(const std::string& name) const {
    return zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
}

bool ZipArchive::Has(const std::string& name) const {
    return Locate(name) >= 0;
}

std::unique_ptr<ZipEntryReader> ZipArchive::Open(const std::string& name,
                                                 const std::string& where) const {
    const std::int64_t index = Locate(name);
    if (index < 0) {
        throw FileFormatError::CannotOpen(where.empty() ? PartLocation(path_, name) : where,
                                          "the workbook has no part " + name);
    }
    return OpenIndex(index, where.empty() ? PartLocation(path_, name) : where);
}

std::unique_ptr<ZipEntryReader> ZipArchive::OpenIndex(std::int64_t index,
                                                      const std::string& where) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0) {
        throw FileFormatError::Corrupt(where, zip_strerror(archive_));
    }
    // Refuses an oversized entry before anything is inflated, if the archive states its size.
    // ZipEntryReader::Read keeps the same limit for the rest.
    if ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > kZipMaxInflated) {
        throw FileFormatError::Corrupt(where, "the entry inflates past 1 GB (a zip bomb)");
    }
    zip_file* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr) {
        throw FileFormatError::Corrupt(where, zip_strerror(archive_));
    }
    return std::make_unique<ZipEntryReader>(file, where);
}

// Holds the whole entry in memory, up to the limit that Read enforces.
std::string ZipArchive::ReadAll(const std::string& name) const {
    const auto entry = Open(name);
    std::string bytes;
    char buffer[64 * 1024];
    for (std::size_t read = entry->Read(buffer, sizeof buffer); read > 0;
         read = entry->Read(buffer, sizeof buffer)) {
        bytes.append(buffer, read);
    }
    return bytes;
}

// Nothing is written until zip_close, so if a later replacement fails, the earlier ones are merely
// pending and the destructor discards them.
void ZipArchive::ReplaceEntriesAndClose(const std::vector<EntryReplacement>& replacements) {
    for (const auto& [name, source] : replacements) {
        const std::int64_t index = Locate(name);
        if (index < 0) {
            throw FileFormatError::CannotWrite(PartLocation(path_, name),
                                               "the workbook has no such part");
        }
        const auto entry = static_cast<zip_uint64_t>(index);
        // The range 0, -1 means the whole file. libzip reads it during zip_close, so the source
        // files must stay in place until this method returns.
        zip_source_t* contents = zip_source_file(archive_, source.c_str(), 0, -1);
        if (contents == nullptr) {
            throw FileFormatError::CannotWrite(path_, zip_strerror(archive_));
        }
        if (zip_file_replace(archive_, entry, contents, 0) != 0) {
            const std::string reason = zip_strerror(archive_);
            // After a successful replace the archive owns contents; after a failed one it is still
            // ours to free.
            zip_source_free(contents);
            throw FileFormatError::CannotWrite(path_, reason);
        }
        if (zip_set_file_compression(archive_, entry, ZIP_CM_DEFLATE, 0) != 0) {
            throw FileFormatError::CannotWrite(path_, zip_strerror(archive_));
        }
    }
    if (zip_close(archive_) != 0) {
        // A failed zip_close leaves the handle open, so archive_ keeps its value and the
        // destructor discards it.
        throw FileFormatError::CannotWrite(path_, zip_strerror(archive_));
    }
    // zip_close has freed the handle; null keeps the destructor from discarding it again.
    archive_ = nullptr;
}

}  // namespace quorvane::ado::filedb
