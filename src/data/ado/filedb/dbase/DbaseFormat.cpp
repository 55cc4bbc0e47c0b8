/*
 * Lists a folder's .dbf files as tables and opens one by its path. Discover pairs each file's stem
 * with its full path, and Open hands the location it is given to DbaseTable, with the code page
 * from the connection's options.
 */
#include "data/ado/filedb/dbase/DbaseFormat.h"

#include "data/Errors.h"
#include "data/ado/filedb/dbase/DbaseTable.h"
#include "data/ado/filedb/io/CharacterSet.h"
#include "data/ado/filedb/io/FolderListing.h"
#include "data/ado/filedb/sql/ExtendedProperties.h"

namespace quorvane::ado::filedb {

std::vector<TableEntry> DbaseFormat::Discover(const FileDatabaseOptions& options) const {
    std::vector<TableEntry> entries;
    for (const auto& file : ListTableFiles(options.DataSource, {".dbf"})) {
        entries.push_back({{file.stem().string()}, file.string()});
    }
    return entries;
}

std::unique_ptr<Table> DbaseFormat::Open(const FileDatabaseOptions& options,
                                         const std::string& location) const {
    // Stays empty when the option is absent, which leaves the default to DbaseCodePage.
    std::optional<std::string> codePage;
    if (const auto characterSet = FindOption(options.ExtendedProperties, "CharacterSet")) {
        try {
            codePage = CodePageOfCharacterSet(*characterSet);
        } catch (const EOleException& error) {
            // Raised again with a prefix that tells the user which setting holds the bad value.
            throw EOleException("Extended Properties: " + error.Message());
        }
    }
    return std::make_unique<DbaseTable>(location, options.ReadOnly, codePage);
}

}  // namespace quorvane::ado::filedb
