/*
 * Adds rows to a worksheet by editing the XML of its part at known offsets. AppendXlsxRows streams
 * the sheet through XlsxRowReader to learn its layout, plans the date styles the new values need,
 * and has RowWriter render the rows into one string. The string, the new dimension and any added
 * styles become edits, from which new copies of the parts are written. The workbook itself is
 * replaced by the last call, so a value refused on the way there stops the append before that.
 */
#include "data/ado/filedb/xlsx/XlsxSheetAppender.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "data/Errors.h"
#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/sheet/SheetTable.h"
#include "data/ado/filedb/sheet/Worksheet.h"
#include "data/ado/filedb/xlsx/PartEdit.h"
#include "data/ado/filedb/xlsx/XlsxDateStyles.h"
#include "data/ado/filedb/xlsx/XlsxRowReader.h"
#include "data/ado/filedb/xlsx/XlsxText.h"

namespace quorvane::ado::filedb {
namespace {

// Without a format or precision, to_chars writes the shortest text that reads back as the same
// double, whatever the locale: 0.1 gives "0.1". The longest such text has 24 characters, so the
// buffer is large enough.
std::string NumberText(double value) {
    if (!std::isfinite(value)) {
        throw EConvertError("an .xlsx cell holds no infinite or NaN number");
    }
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Renders rows as XML. It keeps references to the workbook and the style map, which must outlive
// it, and puts the sheet's namespace prefix on each element, as the new rows stand among the
// sheet's own.
class RowWriter {
  public:
    RowWriter(const XlsxWorkbook& book, const std::map<NumberKind, std::size_t>& dateStyles,
              std::string prefix)
        : book_(book), dateStyles_(dateStyles), prefix_(std::move(prefix)) {}

    // The <row> element of row (1-based number) with its cells.
    std::string Row(std::size_t number, const std::vector<Variant>& cells,
                    const std::string& where) const {
        const std::string r = std::to_string(number);
        std::string out = "<" + prefix_ + "row r=\"" + r + "\">";
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].IsNull()) {
                // A null is left out, and the references of the other cells keep them in their
                // columns. A row of nulls still becomes an empty <row> and so uses up its number.
                continue;
            }
            try {
                out += Cell(ColumnLetters(c) + r, cells[c]);
            } catch (const EConvertError& error) {
                throw FileFormatError::BadValue(where, static_cast<std::int64_t>(number),
                                                ColumnLetters(c), error.Message());
            }
        }
        return out + "</" + prefix_ + "row>";
    }

  private:
    // A case that returns writes a typed cell; one that breaks goes on to the inline string below.
    // That is the way of text, of integers a number cell would not keep, and of dates for which
    // the map has no style.
    std::string Cell(const std::string& reference, const Variant& value) const {
        const std::string open = "<" + prefix_ + "c r=\"" + reference + "\"";
        const std::string close = "</" + prefix_ + "c>";
        const auto number = [&](const std::string& attributes, const std::string& text) {
            return open + attributes + "><" + prefix_ + "v>" + text + "</" + prefix_ + "v>" + close;
        };
        switch (value.Kind()) {
            case VariantKind::Integer:
                // Excel keeps 15 digits of a number: a longer integer keeps its digits as text.
                if (NumberCellKeeps(value.Get<std::int64_t>())) {
                    return number("", value.AsString());
                }
                break;
            case VariantKind::Decimal:
                return number("", value.AsString());
            case VariantKind::Double:
                return number("", NumberText(value.Get<double>()));
            case VariantKind::Boolean:
                return number(" t=\"b\"", value.Get<bool>() ? "1" : "0");
            case VariantKind::Date:
            case VariantKind::Time:
            case VariantKind::Timestamp:
                if (const auto style = dateStyles_.find(*NumberKindOf(value.Kind()));
                    style != dateStyles_.end()) {
                    // The serial number is counted in the workbook's own date system, 1900 or
                    // 1904, since a reader will apply that same setting to it.
                    return number(" s=\"" + std::to_string(style->second) + "\"",
                                  NumberText(DateSerial(value, book_.Date1904())));
                }
                break;
            default:
                break;
        }
        const std::string text = value.AsString();
        // UTF-8 never takes fewer bytes than UTF-16 takes units, so a text within the limit in
        // bytes needs no counting.
        if (text.size() > kMaxCellText && CharacterCount(text) > kMaxCellText) {
            throw EConvertError("an .xlsx cell holds at most 32767 characters");
        }
        // Without xml:space, blanks at the start or end of the text could be dropped by a reader.
        std::string out =
            open + " t=\"inlineStr\"><" + prefix_ + "is><" + prefix_ + "t xml:space=\"preserve\">";
        AppendXmlText(out, text);
        return out + "</" + prefix_ + "t></" + prefix_ + "is>" + close;
    }

    // Characters as Excel counts them: UTF-16 code units.
    static std::size_t CharacterCount(const std::string& text) {
        std::size_t units = 0;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            // Each byte that does not continue a character counts once, and the lead byte of a
            // four-byte character once more: the two bytes C3 A9 count 1, the four bytes F0 9F 98
            // 80 count 2.
            units += (byte & 0xC0) != 0x80 ? 1 : 0;
            units += (byte & 0xF8) == 0xF0 ? 1 : 0;  // beyond the BMP: a surrogate pair
        }
        return units;
    }

    const XlsxWorkbook& book_;
    const std::map<NumberKind, std::size_t>& dateStyles_;
    std::string prefix_;
};

}  // namespace

void AppendXlsxRows(const std::string& path, const std::string& sheet,
                    const std::vector<Row>& rows) {
    const std::string where = ExcelSheetLocation(path, sheet);
    XlsxWorkbook book(path, ZipArchive::Access::ReadWrite);
    const auto found = book.FindSheet(sheet);
    if (!found) {
        throw FileFormatError::Refused(where, "the sheet no longer exists in the workbook");
    }
    XlsxSheetLayout layout;
    {
        // The rows themselves are not needed, but the layout is complete only after the last one.
        // The layout is copied out because the reader, and the entry it has open, go away at the
        // end of this block.
        XlsxRowReader reader(book, *found);
        std::vector<Variant> cells;
        while (reader.Next(cells)) {
        }
        layout = reader.Layout();
    }
    // With 1048570 rows in use, six more just fit and a seventh is refused.
    if (layout.UsedRows + rows.size() > kXlsxMaxRows) {
        throw FileFormatError::Refused(where, "row " + std::to_string(kXlsxMaxRows + 1) +
                                                  " is beyond the 1048576 rows a sheet holds");
    }
    // Only the date and time kinds that occur in the new rows need a style.
    std::set<NumberKind> dateKinds;
    for (const Row& row : rows) {
        for (const Variant& value : row) {
            if (const auto kind = NumberKindOf(value.Kind())) {
                dateKinds.insert(*kind);
            }
        }
    }
    const XlsxDateStyles styles = PlanDateStyles(book, dateKinds);
    const RowWriter writer(book, styles.Styles, layout.Prefix);
    std::string added;
    std::size_t width = layout.UsedColumns;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].size() > kXlsxMaxColumns) {
            throw FileFormatError::Refused(where, "a sheet holds at most 16384 columns");
        }
        // UsedRows is the number of the last row, so with 10 rows in use the first new row is row
        // 11.
        added += writer.Row(layout.UsedRows + i + 1, rows[i], where);
        width = std::max(width, rows[i].size());
    }
    std::vector<PartEdit> edits;
    if (layout.DimensionAt >= 0) {
        // A sheet of 3 columns and 10 rows that gains 2 rows of 5 columns gets A1:E12. The lower
        // bounds of 1 keep the reference valid (A1:A1) when there are no columns or rows.
        const std::string last =
            ColumnLetters(std::max<std::size_t>(width, 1) - 1) +
            std::to_string(std::max<std::size_t>(layout.UsedRows + rows.size(), 1));
        edits.push_back({layout.DimensionAt, layout.DimensionLength,
                         "<" + layout.Prefix + "dimension ref=\"A1:" + last + "\"/>"});
    }
    if (layout.EmptyRowsLength > 0) {
        // An empty <sheetData/> has no inside to insert into, so the whole element is replaced by
        // a start tag, the rows and an end tag. Otherwise the edit replaces nothing and inserts
        // the rows just before the end tag.
        const std::string element = layout.Prefix + "sheetData";
        edits.push_back({layout.RowsEnd, layout.EmptyRowsLength,
                         "<" + element + ">" + added + "</" + element + ">"});
    } else {
        edits.push_back({layout.RowsEnd, 0, added});
    }
    // Keeps the written parts alive until the package has been put together, since the
    // replacements carry only their paths.
    std::vector<std::unique_ptr<platform::FileReplacement>> parts;
    std::vector<ZipArchive::EntryReplacement> replacements;
    parts.push_back(WriteEditedPart(book.Archive(), found->Part, edits, where));
    replacements.push_back({found->Part, parts.back()->Path()});
    if (!styles.StylesEdits.empty()) {
        parts.push_back(
            WriteEditedPart(book.Archive(), book.StylesPart(), styles.StylesEdits, where));
        replacements.push_back({book.StylesPart(), parts.back()->Path()});
    }
    book.Archive().ReplaceEntriesAndClose(replacements);
}

}  // namespace quorvane::ado::filedb
