// The columns of a worksheet as a table sees them, and the cells a write puts into them; both
// workbook formats (.xls and .xlsx) follow these rules. The columns are named by the first row
// (or F1, F2, ... without a header row) and typed by every cell below, by the kind most of its
// cells hold: numbers that are all whole an Integer, other numbers a Double, date cells a Date
// (a Timestamp when one has a time of day), booleans a Boolean. Text cells among them (an "n/a"
// in a column of prices) leave the column its type: they are handed on as their text, and are
// null where an expression uses the column. Text cells outnumbering the others, or numbers,
// dates and booleans mixed, make the column Text; a column without cells is Any. Error values
// (ExcelError.h) type no column.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/ado/filedb/sql/TableModule.h"

namespace quorvane::ado::filedb {

// How many cells of each kind a column holds.
struct SheetCellCounts {
    int Integers = 0;
    int Doubles = 0;
    int Dates = 0;
    int Timestamps = 0;
    int Booleans = 0;
    int Texts = 0;
    int Others = 0;  // times of day and any other kind, which only a Text column holds
};

// Takes the rows of a sheet one at a time, so that a sheet streamed from its file needs no more
// memory than one row.
class SheetColumnsBuilder {
  public:
    explicit SheetColumnsBuilder(bool hasHeader) : hasHeader_(hasHeader) {}
    // The sheet's rows in order, from its first; an empty row is an empty vector.
    void Add(const std::vector<Variant>& cells);
    // At least one column, even for an empty sheet.
    std::vector<Column> Columns() const;

  private:
    bool hasHeader_;
    bool first_ = true;
    std::vector<Variant> header_;
    std::vector<SheetCellCounts> types_;  // one per column seen
};

// A cell of the sheet as the value of its column (ConvertToColumn): an error value is its text
// in a text column and NULL in a column of any other type; any other text cell in a column of
// another type keeps its text.
Variant SheetCellAs(const Variant& cell, const Column& column);

// The cells a written row puts into the sheet: ConvertRow's values, where a column without a
// type (Any) takes a text that is exactly the text form of a date, a timestamp, a time or a
// plain number as that date or number, as Excel itself takes what is typed into a cell.
Row ConvertSheetRow(Row values, const std::vector<Column>& columns, const std::string& where);

}  // namespace quorvane::ado::filedb
