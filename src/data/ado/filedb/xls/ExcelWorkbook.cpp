#include "data/ado/filedb/xls/ExcelWorkbook.h"

#include <filesystem>

#include "data/Errors.h"
#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/FileHandle.h"
#include "data/ado/filedb/xls/BiffReader.h"
#include "data/ado/filedb/xls/CompoundFile.h"

namespace quorvane::ado::filedb {
namespace {

// The Workbook stream of the compound file at path.
std::string WorkbookStream(const std::string& path) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        throw FileFormatError::CannotOpen(path, "the file does not exist");
    }
    FileHandle file(path, FileHandle::Access::Read);
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
    try {
        return ReadCompoundStream(bytes, {"workbook", "book"});
    } catch (const EConvertError& error) {
        throw FileFormatError::CannotOpen(
            path, "the file is no Excel 97-2003 (.xls) workbook: " + error.Message());
    }
}

}  // namespace

std::vector<std::string> ReadWorksheetNames(const std::string& path) {
    return ReadBiffSheetNames(WorkbookStream(path), path);
}

Workbook ReadWorkbook(const std::string& path) {
    return ReadBiffWorkbook(WorkbookStream(path), path);
}

std::optional<Worksheet> ReadWorksheet(const std::string& path, const std::string& name) {
    return ReadBiffWorksheet(WorkbookStream(path), path, name);
}

}  // namespace quorvane::ado::filedb
