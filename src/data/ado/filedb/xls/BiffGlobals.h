// What the globals of an Excel 8.0 (BIFF8) Workbook stream say about the workbook (its sheets,
// shared strings, cell formats and date system), and where the records stand that a writer
// patching the stream changes or adds to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/ado/filedb/sheet/ExcelNumberFormat.h"

namespace quorvane::ado::filedb {

struct BiffSheetEntry {
    std::string Name;
    std::uint32_t Position = 0;  // of the sheet's BOF in the stream
    std::size_t RecordAt = 0;    // of its BOUNDSHEET record
};

constexpr std::size_t kBiffNoRecord = static_cast<std::size_t>(-1);

struct BiffGlobals {
    std::vector<BiffSheetEntry> Sheets;
    std::vector<std::string> Strings;      // the shared string table
    std::vector<NumberKind> CellKinds;     // by XF index
    std::vector<bool> StyleXfs;            // by XF index: the XF of a style, not of cells
    std::vector<std::uint32_t> XfFormats;  // by XF index: its number format
    std::vector<std::size_t> XfAt;         // by XF index: the offset of its record
    bool Date1904 = false;
    // Record offsets: just past the last FORMAT and the last XF record, the SST and the last of
    // its CONTINUE records (the SST itself when it has none), the EXTSST and the EOF.
    std::size_t FormatsEnd = kBiffNoRecord;
    std::size_t XfsEnd = kBiffNoRecord;
    std::size_t SstAt = kBiffNoRecord;
    std::size_t LastStringsAt = kBiffNoRecord;
    std::size_t ExtSstAt = kBiffNoRecord;
    std::size_t EofAt = 0;
    std::uint32_t LastFormat = 0;  // the highest number format index a FORMAT record defines
};

// The globals, from the stream's start. Raises FileFormatError::CannotOpen naming path for a
// stream that is no BIFF8 workbook or is password-protected, and EConvertError for damage.
BiffGlobals ReadBiffGlobals(std::string_view stream, const std::string& path);

}  // namespace quorvane::ado::filedb
