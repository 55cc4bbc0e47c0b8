// The rows of one .xlsx worksheet, streamed from its XML part in pieces so that memory stays
// the same for a sheet of any length: text cells (shared strings, inline strings, formula
// results) as Text, numbers as Integer (written as a whole number) or Double, numbers whose
// cell style has a date or time format as Date, Time or Timestamp, booleans as Boolean, error
// values as their text (ExcelError.h), empty cells as null. It also notes where the rows end in the
// part, for a writer that appends rows there.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/Variant.h"
#include "data/ado/filedb/xlsx/XlsxWorkbook.h"
#include "data/ado/filedb/xlsx/XmlParser.h"

namespace quorvane::ado::filedb {

// Where a sheet's part holds what an appending writer changes.
struct XlsxSheetLayout {
    std::string Prefix;             // the namespace prefix of the sheet's elements ("x:"), or empty
    std::int64_t RowsEnd = -1;      // the offset of </sheetData>, or of <sheetData/>
    int EmptyRowsLength = 0;        // the length of <sheetData/>; 0 when it has an end tag
    std::size_t UsedRows = 0;       // the number of the last <row> element, 0 when there is none
    std::size_t UsedColumns = 0;    // one past the last column that has a cell
    std::int64_t DimensionAt = -1;  // the offset of <dimension .../>, -1 when there is none
    int DimensionLength = 0;
};

class XlsxRowReader : private XmlHandler {
  public:
    // Raises FileFormatError naming the file and the sheet when its part is missing.
    XlsxRowReader(XlsxWorkbook& book, const XlsxSheet& sheet);
    ~XlsxRowReader() override;

    // The sheet's next row, from its first: rows without cells read as empty. False after the
    // last row that has a cell. Raises FileFormatError naming the file and the sheet (and the
    // row and column of a bad value) for a damaged part.
    bool Next(std::vector<Variant>& cells);
    // Complete once Next has returned false.
    const XlsxSheetLayout& Layout() const { return layout_; }

  private:
    void ReadPiece();
    void Start(std::string_view name, const char** attributes) override;
    void End(std::string_view name) override;
    void Text(std::string_view text) override;
    Variant CellValue() const;
    [[noreturn]] void Damaged(const std::string& what) const;

    XlsxWorkbook& book_;
    std::string where_;
    std::unique_ptr<ZipEntryReader> entry_;
    XmlParser parser_;
    std::string buffer_;
    bool finished_ = false;
    XlsxSheetLayout layout_;
    std::deque<std::pair<std::size_t, std::vector<Variant>>> ready_;  // 0-based row, cells
    std::size_t next_ = 0;

    // The row and cell being parsed.
    std::size_t row_ = 0;  // 1-based
    std::vector<Variant> cells_;
    std::size_t column_ = 0;  // 1-based; 0 before the row's first cell
    std::string type_;
    std::size_t style_ = 0;
    std::string value_;   // the text of <v>
    std::string inline_;  // the text of <is>
    bool hasValue_ = false;
    bool inValue_ = false;
    bool inInline_ = false;
    bool inText_ = false;
    int phonetic_ = 0;
};

}  // namespace quorvane::ado::filedb
