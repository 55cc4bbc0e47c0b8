/*
 * Turns the XML of a worksheet into rows on demand. Next feeds pieces of the part to the parser
 * until a finished row waits in ready_; the parser calls back Start, Text and End, which gather a
 * cell's text, convert it at its end tag and queue the row at the row's end tag. The same
 * callbacks note offsets and extents in layout_. Shared strings, cell styles and the date system
 * come from the workbook, which is held by reference and must outlive the reader.
 */
#include "data/ado/filedb/xlsx/XlsxRowReader.h"

#include <charconv>

#include "data/Errors.h"
#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/sheet/SheetRange.h"
#include "data/ado/filedb/sheet/SheetTable.h"
#include "data/ado/filedb/sheet/Worksheet.h"
#include "data/ado/filedb/xlsx/XlsxText.h"

namespace quorvane::ado::filedb {
namespace {

// Accepts text only if the number reaches its last character: "12" gives 12, while "12.5", "1E3",
// an empty text and a value too large for the type give nullopt.
template <typename Number>
std::optional<Number> ParseWhole(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// The initialisers build on one another: where_ is declared before entry_ and parser_, which both
// take it.
XlsxRowReader::XlsxRowReader(XlsxWorkbook& book, const XlsxSheet& sheet)
    : book_(book),
      where_(ExcelSheetLocation(book.Path(), sheet.Name)),
      entry_(book.Archive().Open(sheet.Part, where_)),
      parser_(*this, where_),
      buffer_(kZipReadPiece, '\0') {}

XlsxRowReader::~XlsxRowReader() = default;

// The queue holds only rows that have cells, each with its number, and next_ counts the rows
// handed out. With cells in rows 1 and 4, the calls return the queued row, two empty rows made up
// here, then the queued row 3 (0-based).
bool XlsxRowReader::Next(std::vector<Variant>& cells) {
    while (ready_.empty() && !finished_) {
        ReadPiece();
    }
    if (ready_.empty()) {
        return false;
    }
    cells.clear();
    if (ready_.front().first == next_) {
        cells = std::move(ready_.front().second);
        ready_.pop_front();
    }
    ++next_;
    return true;
}

void XlsxRowReader::ReadPiece() {
    const std::size_t read = entry_->Read(buffer_.data(), buffer_.size());
    // The empty last read is fed too, so that the parser learns that the input has ended.
    parser_.Feed(std::string_view(buffer_.data(), read), read == 0);
    if (read == 0) {
        finished_ = true;
        if (layout_.RowsEnd < 0) {
            Damaged("the sheet's part has no sheetData element");
        }
    }
}

void XlsxRowReader::Damaged(const std::string& what) const {
    throw FileFormatError::Corrupt(where_, what);
}

void XlsxRowReader::Start(std::string_view name, const char** attributes) {
    if (name == "c") {
        const char* reference = XmlAttribute(attributes, "r");
        if (reference != nullptr) {
            const auto cell = ParseCellReference(reference, kXlsxMaxColumns, kXlsxMaxRows);
            // Column is 0-based and column_ is the 1-based column of the previous cell, so a cell
            // must lie to the right of the one before: after B (2), C gives 3 and passes, while a
            // second B gives 2 and is refused.
            if (!cell || cell->Column + 1 <= column_) {
                Damaged("row " + std::to_string(row_) + ": the cell reference " +
                        std::string(reference) + " is out of place");
            }
            column_ = cell->Column + 1;
        } else if (++column_ > kXlsxMaxColumns) {
            Damaged("row " + std::to_string(row_) + " has more than 16384 cells");
        }
        const char* type = XmlAttribute(attributes, "t");
        type_ = type != nullptr ? type : "n";
        const char* style = XmlAttribute(attributes, "s");
        style_ = style != nullptr ? ParseWhole<std::size_t>(style).value_or(0) : 0;
        // The buffers are filled by appending, so what the previous cell left must go before this
        // cell's text arrives.
        value_.clear();
        inline_.clear();
        hasValue_ = false;
    } else if (name == "v") {
        inValue_ = true;
    } else if (name == "is") {
        inInline_ = true;
    } else if (name == "t") {
        // Phonetic hints (<rPh>) hold <t> elements of their own, which are not part of the cell's
        // text.
        inText_ = inInline_ && phonetic_ == 0;
    } else if (name == "rPh") {
        ++phonetic_;
    } else if (name == "row") {
        const char* number = XmlAttribute(attributes, "r");
        const std::size_t row =
            number != nullptr ? ParseWhole<std::size_t>(number).value_or(0) : row_ + 1;
        // An unreadable number has become 0 and fails here as well. Row numbers must rise, because
        // Next compares only the front of the queue with next_.
        if (row <= row_ || row > kXlsxMaxRows) {
            Damaged("the row number " + std::to_string(row) + " is out of place");
        }
        row_ = row;
        column_ = 0;
        cells_.clear();
    } else if (name == "sheetData") {
        layout_.Prefix = std::string(parser_.ElementPrefix());
        layout_.RowsEnd = parser_.EventOffset();
        layout_.EmptyRowsLength = parser_.EventLength();
    } else if (name == "dimension") {
        layout_.DimensionAt = parser_.EventOffset();
        layout_.DimensionLength = parser_.EventLength();
    }
}

void XlsxRowReader::End(std::string_view name) {
    if (name == "v") {
        inValue_ = false;
    } else if (name == "t") {
        inText_ = false;
    } else if (name == "is") {
        inInline_ = false;
    } else if (name == "rPh") {
        --phonetic_;
    } else if (name == "c") {
        Variant value = CellValue();
        if (!value.IsNull()) {
            // Growing the row fills skipped columns with nulls: cells in A and D give four
            // entries. A cell that reads as null neither lengthens the row nor counts in
            // UsedColumns.
            cells_.resize(column_);
            cells_[column_ - 1] = std::move(value);
            layout_.UsedColumns = std::max(layout_.UsedColumns, column_);
        }
    } else if (name == "row") {
        // A row without cells counts here although it is not queued, so appended rows go below it
        // and do not repeat its number.
        layout_.UsedRows = row_;
        if (!cells_.empty()) {
            ready_.emplace_back(row_ - 1, std::move(cells_));
            cells_.clear();
        }
    } else if (name == "dimension" && parser_.EventLength() > 0) {
        layout_.DimensionAt = -1;  // <dimension ...></dimension>: left as it is
    } else if (name == "sheetData") {
        // The end tag's offset; an empty element keeps its start and its length.
        if (parser_.EventLength() > 0) {
            layout_.RowsEnd = parser_.EventOffset();
            layout_.EmptyRowsLength = 0;
        }
    }
}

void XlsxRowReader::Text(std::string_view text) {
    if (inText_) {
        inline_ += text;
    } else if (inValue_) {
        // The text of one element may arrive in several calls, as a piece of the input can end
        // inside it.
        value_ += text;
        hasValue_ = true;
    }
}

// The order of the tests matters: both string types return before hasValue_ is looked at, so a
// string cell without text is an empty string, while a cell of another type without a value is
// null.
Variant XlsxRowReader::CellValue() const {
    const std::string place =
        "row " + std::to_string(row_) + ", column " + ColumnLetters(column_ - 1);
    // An inline string is the text of its <is> element; a <v> beside it is no part of it.
    if (type_ == "inlineStr") {
        return Variant(DecodeXlsxEscapes(inline_));
    }
    if (type_ == "str") {
        return Variant(DecodeXlsxEscapes(value_));
    }
    if (!hasValue_) {
        return Variant();
    }
    if (type_ == "e") {
        return Variant(value_);
    }
    if (type_ == "s") {
        const auto index = ParseWhole<std::size_t>(value_);
        const auto& strings = book_.SharedStrings();
        if (!index || *index >= strings.size()) {
            Damaged(place + ": the shared string " + value_ + " does not exist");
        }
        return Variant(strings[*index]);
    }
    if (type_ == "b") {
        return Variant(value_ == "1" || value_ == "true");
    }
    if (type_ == "d") {
        try {
            return Variant(Variant(value_).AsTimestamp());
        } catch (const EConvertError&) {
            return Variant(value_);
        }
    }
    const NumberKind kind = book_.KindOfStyle(style_);
    if (kind == NumberKind::Number) {
        // "42" becomes the Integer 42; "42.5", "1E3" and whole numbers beyond 64 bits go on to be
        // read as Double.
        if (const auto whole = ParseWhole<std::int64_t>(value_)) {
            return Variant(*whole);
        }
    }
    double number = 0;
    const auto parsed = std::from_chars(value_.data(), value_.data() + value_.size(), number);
    if (parsed.ec != std::errc() || parsed.ptr != value_.data() + value_.size()) {
        Damaged(place + ": the number " + value_ + " cannot be read");
    }
    if (kind == NumberKind::Number) {
        return Variant(number);
    }
    try {
        return SerialDateValue(number, kind, book_.Date1904());
    } catch (const EConvertError& error) {
        throw FileFormatError::BadValue(where_, static_cast<std::int64_t>(row_),
                                        ColumnLetters(column_ - 1), error.Message());
    }
}

}  // namespace quorvane::ado::filedb
