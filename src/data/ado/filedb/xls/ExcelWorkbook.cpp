/*
 * Connects the file on disk with the BIFF code. Each read loads the whole file, takes the workbook
 * stream out of the compound file and passes it to the BIFF reader together with the path for its
 * errors. Writing loads every directory entry instead, patches the workbook's stream and replaces
 * the file with the rebuilt container. Nothing is kept between calls, so each one sees the file as
 * it is then.
 */
#include "data/ado/filedb/xls/ExcelWorkbook.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "data/Errors.h"
#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/FileHandle.h"
#include "data/ado/filedb/xls/BiffReader.h"
#include "data/ado/filedb/xls/CompoundFile.h"
#include "platform/WholeFile.h"

namespace quorvane::ado::filedb {
namespace {

// The bytes of the file at path.
std::string FileBytes(const std::string& path) {
    // The overload with an error code does not throw but gives false, so a path that cannot be
    // examined, or a directory, is reported like a missing file.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        throw FileFormatError::CannotOpen(path, "the file does not exist");
    }
    FileHandle file(path, FileHandle::Access::Read);
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    // Cut to the number of bytes read, so that a file that shrank after Size leaves no tail of
    // zeros.
    bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
    return bytes;
}

// Runs read on the compound file, naming path in its errors.
template <typename Read>
auto ReadCompound(const std::string& path, Read read) {
    // The compound file code sees only bytes and cannot name the file. Only EConvertError is
    // translated; other exceptions pass through.
    try {
        return read();
    } catch (const EConvertError& error) {
        throw FileFormatError::CannotOpen(
            path, "the file is no Excel 97-2003 (.xls) workbook: " + error.Message());
    }
}

// Kept in lower case because WriteWorksheetCells compares them directly with CompoundEntry::Name,
// which is lower case.
const std::vector<std::string> kStreamNames{"workbook", "book"};

// The Workbook stream of the compound file at path.
std::string WorkbookStream(const std::string& path) {
    const std::string bytes = FileBytes(path);
    return ReadCompound(path, [&] { return ReadCompoundStream(bytes, kStreamNames); });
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

Worksheet WriteWorksheetCells(const std::string& path, const std::string& name,
                              const std::vector<BiffCellChange>& changes) {
    const std::string bytes = FileBytes(path);
    std::vector<CompoundEntry> entries =
        ReadCompound(path, [&] { return ReadCompoundEntries(bytes); });
    // Type 2 is a stream, so a storage of the same name is passed over.
    const auto workbook = std::find_if(entries.begin(), entries.end(), [](const CompoundEntry& e) {
        return e.Type == 2 &&
               std::find(kStreamNames.begin(), kStreamNames.end(), e.Name) != kStreamNames.end();
    });
    if (workbook == entries.end()) {
        throw FileFormatError::CannotOpen(
            path, "the file is no Excel 97-2003 (.xls) workbook: the workbook stream is missing");
    }
    // The iterator points into entries, so this replaces the stream in the list that
    // WriteCompoundFile is given below.
    workbook->Data = PatchBiffSheet(workbook->Data, path, name, changes);
    try {
        platform::WriteFileAtomically(path, WriteCompoundFile(entries));
    } catch (const std::system_error& error) {
        throw FileFormatError::CannotWrite(path, error.code().message());
    }
    // Parsed from the patched bytes in memory, without reading the file again. Taking the value
    // untested relies on PatchBiffSheet having thrown when there is no sheet of this name.
    std::optional<Worksheet> written = ReadBiffWorksheet(workbook->Data, path, name);
    return std::move(*written);
}

}  // namespace quorvane::ado::filedb
