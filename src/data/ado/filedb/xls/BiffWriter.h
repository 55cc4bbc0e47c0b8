// Our own writer of Excel 8.0 (BIFF8) workbooks: the Workbook stream of the globals (BOF,
// CODEPAGE, WINDOW1, DATEMODE, FONT, FORMAT, XF, STYLE, BOUNDSHEET, SST with CONTINUE, EOF)
// and one substream per sheet (BOF, DIMENSIONS, RK/NUMBER/LABELSST/BOOLERR cells, WINDOW2,
// EOF), in a compound file. Dates, timestamps and times get date formats so that they show
// as dates and read back as date cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/ado/filedb/xls/ExcelWorkbook.h"

namespace quorvane::ado::filedb {

// Appends one record (type, length, data) to out.
void PutBiffRecord(std::string& out, std::uint16_t type, const std::string& data);

// The data of a FORMAT record: number format index with its code.
std::string BiffFormat(std::uint16_t index, const std::string& code);

// New shared strings, written as one SST record with CONTINUE records, or carrying on the SST of
// a workbook: a string may be split between records only between characters, and the part in
// the next record starts with its flags byte again.
class BiffSharedStrings {
  public:
    // first: the index the first new string takes (the size of the table carried on).
    explicit BiffSharedStrings(std::uint32_t first = 0) : first_(first) {}
    // The index of text in the table, added when it is new. Raises EConvertError for a text
    // longer than the 32767 characters of a cell.
    std::uint32_t Add(const std::string& text);
    bool Empty() const { return strings_.empty(); }
    // How many cells use the new strings, and how many there are.
    std::uint32_t Uses() const { return total_; }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(strings_.size()); }
    // The SST record of the strings, with its CONTINUE records.
    std::string Records() const;
    // The record of type with data record (the last record of a table carried on), the new
    // strings added to its end and to CONTINUE records after it.
    std::string Continue(std::uint16_t type, std::string record) const;

  private:
    std::uint32_t first_;
    std::uint32_t total_ = 0;
    std::vector<std::u16string> strings_;
    std::unordered_map<std::string, std::uint32_t> index_;
};

// The cell formats (XF indexes) cells are written with, and the workbook's date system. The
// defaults are the XFs of the workbooks BuildWorkbookStream writes: 0-14 the style formats
// every workbook has, 15 the default cell format, then one per date format.
struct BiffCellFormats {
    std::uint16_t General = 15;
    std::uint16_t Date = 16;
    std::uint16_t Timestamp = 17;
    std::uint16_t Time = 18;
    bool Date1904 = false;
};

// Appends the record of one cell (RK or NUMBER, BOOLERR, LABELSST with its text added to
// strings; an integer a number cell cannot keep every digit of is a LABELSST) to out; nothing
// for null. Raises EConvertError for a value Excel cannot hold (a date
// before the first its date system counts, a text longer than 32767 characters).
void PutBiffCell(std::string& out, std::size_t row, std::size_t column, const Variant& value,
                 const BiffCellFormats& formats, BiffSharedStrings& strings);

// The Workbook stream of book. Raises EConvertError for a value Excel cannot hold (a date
// before 1900, a text longer than 32767 characters) and FileFormatError beyond the sheet
// limits; where names the file in those errors.
std::string BuildWorkbookStream(const Workbook& book, const std::string& where);

// The whole .xls file: the Workbook stream in a compound file.
std::string BuildXlsFile(const Workbook& book, const std::string& where);

}  // namespace quorvane::ado::filedb
