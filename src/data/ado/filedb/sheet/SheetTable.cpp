/*
 * Holds the state both kinds of sheet table share and the two guards that refuse a write, each
 * raising an error that names the file and sheet through the location built at construction.
 */
#include "data/ado/filedb/sheet/SheetTable.h"

#include "data/ado/filedb/io/FileFormatError.h"

namespace quorvane::ado::filedb {

std::string ExcelSheetLocation(const std::string& file, const std::string& sheet) {
    return file + ", sheet " + sheet;
}

// where_ is built from path_, which is initialised before it, and reads sheet before sheetName_
// moves it away; the members' declaration order keeps this right.
SheetTable::SheetTable(std::string path, std::string sheet, bool hasHeader, bool readOnly,
                       std::optional<SheetRange> range)
    : path_(std::move(path)),
      where_(ExcelSheetLocation(path_, sheet)),
      sheetName_(std::move(sheet)),
      hasHeader_(hasHeader),
      readOnly_(readOnly),
      range_(range) {}

void SheetTable::RefuseWriteToRange() const {
    if (range_) {
        throw FileFormatError::Refused(where_, "a range of a sheet is read-only");
    }
}

void SheetTable::RefuseReadOnly() const {
    if (readOnly_) {
        throw FileFormatError::Refused(where_, "the data source is opened read-only");
    }
}

}  // namespace quorvane::ado::filedb
