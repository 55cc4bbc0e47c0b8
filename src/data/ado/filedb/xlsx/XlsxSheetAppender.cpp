#include "data/ado/filedb/xlsx/XlsxSheetAppender.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "data/Errors.h"
#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/sheet/SheetTable.h"
#include "data/ado/filedb/sheet/Worksheet.h"
#include "data/ado/filedb/xlsx/XlsxRowReader.h"
#include "data/ado/filedb/xlsx/XlsxText.h"
#include "platform/FileReplacement.h"

namespace quorvane::ado::filedb {
namespace {

constexpr std::size_t kMaxCellText = 32767;
constexpr std::size_t kCopyPiece = 64 * 1024;

// A change to the sheet's part: Length bytes at Offset give way to Text.
struct Edit {
    std::int64_t Offset = 0;
    std::int64_t Length = 0;
    std::string Text;
};

std::string NumberText(double value) {
    if (!std::isfinite(value)) {
        throw EConvertError("an .xlsx cell holds no infinite or NaN number");
    }
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

class RowWriter {
  public:
    RowWriter(XlsxWorkbook& book, std::string prefix) : book_(book), prefix_(std::move(prefix)) {}

    // The <row> element of row (1-based number) with its cells.
    std::string Row(std::size_t number, const std::vector<Variant>& cells,
                    const std::string& where) const {
        const std::string r = std::to_string(number);
        std::string out = "<" + prefix_ + "row r=\"" + r + "\">";
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].IsNull()) {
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
    std::string Cell(const std::string& reference, const Variant& value) const {
        const std::string open = "<" + prefix_ + "c r=\"" + reference + "\"";
        const std::string close = "</" + prefix_ + "c>";
        const auto number = [&](const std::string& attributes, const std::string& text) {
            return open + attributes + "><" + prefix_ + "v>" + text + "</" + prefix_ + "v>" + close;
        };
        switch (value.Kind()) {
            case VariantKind::Integer:
            case VariantKind::Decimal:
                return number("", value.AsString());
            case VariantKind::Double:
                return number("", NumberText(value.Get<double>()));
            case VariantKind::Boolean:
                return number(" t=\"b\"", value.Get<bool>() ? "1" : "0");
            case VariantKind::Date:
            case VariantKind::Time:
            case VariantKind::Timestamp:
                if (const auto style = book_.StyleOfKind(KindOf(value.Kind()))) {
                    return number(" s=\"" + std::to_string(*style) + "\"",
                                  NumberText(DateSerial(value, book_.Date1904())));
                }
                break;
            default:
                break;
        }
        const std::string text = value.AsString();
        if (text.size() > kMaxCellText && CharacterCount(text) > kMaxCellText) {
            throw EConvertError("an .xlsx cell holds at most 32767 characters");
        }
        std::string out =
            open + " t=\"inlineStr\"><" + prefix_ + "is><" + prefix_ + "t xml:space=\"preserve\">";
        AppendXmlText(out, text);
        return out + "</" + prefix_ + "t></" + prefix_ + "is>" + close;
    }

    static NumberKind KindOf(VariantKind kind) {
        return kind == VariantKind::Date   ? NumberKind::Date
               : kind == VariantKind::Time ? NumberKind::Time
                                           : NumberKind::Timestamp;
    }

    // Characters as Excel counts them: UTF-16 code units.
    static std::size_t CharacterCount(const std::string& text) {
        std::size_t units = 0;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            units += (byte & 0xC0) != 0x80 ? 1 : 0;
            units += (byte & 0xF8) == 0xF0 ? 1 : 0;  // beyond the BMP: a surrogate pair
        }
        return units;
    }

    XlsxWorkbook& book_;
    std::string prefix_;
};

// Copies the entry to out with the edits (sorted by offset, not overlapping) made on the way.
void CopyWithEdits(ZipEntryReader& entry, const std::vector<Edit>& edits,
                   platform::FileReplacement& out) {
    std::string buffer(kCopyPiece, '\0');
    std::int64_t position = 0;  // of buffer's first byte in the entry
    std::int64_t skipUntil = 0;
    auto edit = edits.begin();
    for (std::size_t read = entry.Read(buffer.data(), buffer.size()); read > 0;
         read = entry.Read(buffer.data(), buffer.size())) {
        const std::int64_t end = position + static_cast<std::int64_t>(read);
        std::int64_t at = position;
        while (at < end) {
            if (at < skipUntil) {
                at = std::min(skipUntil, end);
                continue;
            }
            const std::int64_t stop = edit != edits.end() ? std::min(edit->Offset, end) : end;
            out.Write(std::string_view(buffer).substr(static_cast<std::size_t>(at - position),
                                                      static_cast<std::size_t>(stop - at)));
            at = stop;
            if (edit != edits.end() && at == edit->Offset) {
                out.Write(edit->Text);
                skipUntil = edit->Offset + edit->Length;
                ++edit;
            }
        }
        position = end;
    }
    for (; edit != edits.end(); ++edit) {
        out.Write(edit->Text);  // an edit at the very end of the part
    }
}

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
        XlsxRowReader reader(book, *found);
        std::vector<Variant> cells;
        while (reader.Next(cells)) {
        }
        layout = reader.Layout();
    }
    if (layout.UsedRows + rows.size() > kXlsxMaxRows) {
        throw FileFormatError::Refused(where, "row " + std::to_string(kXlsxMaxRows + 1) +
                                                  " is beyond the 1048576 rows a sheet holds");
    }
    const RowWriter writer(book, layout.Prefix);
    std::string added;
    std::size_t width = layout.UsedColumns;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].size() > kXlsxMaxColumns) {
            throw FileFormatError::Refused(where, "a sheet holds at most 16384 columns");
        }
        added += writer.Row(layout.UsedRows + i + 1, rows[i], where);
        width = std::max(width, rows[i].size());
    }
    std::vector<Edit> edits;
    if (layout.DimensionAt >= 0) {
        const std::string last =
            ColumnLetters(std::max<std::size_t>(width, 1) - 1) +
            std::to_string(std::max<std::size_t>(layout.UsedRows + rows.size(), 1));
        edits.push_back({layout.DimensionAt, layout.DimensionLength,
                         "<" + layout.Prefix + "dimension ref=\"A1:" + last + "\"/>"});
    }
    if (layout.EmptyRowsLength > 0) {
        const std::string element = layout.Prefix + "sheetData";
        edits.push_back({layout.RowsEnd, layout.EmptyRowsLength,
                         "<" + element + ">" + added + "</" + element + ">"});
    } else {
        edits.push_back({layout.RowsEnd, 0, added});
    }
    // A scratch file beside the workbook that libzip reads back; it is removed, never committed.
    std::optional<platform::FileReplacement> part;
    try {
        part.emplace(path, 0600);
        CopyWithEdits(*book.Archive().Open(found->Part, where), edits, *part);
    } catch (const std::system_error& error) {
        throw FileFormatError::CannotWrite(
            where, "the new sheet part could not be written: " + error.code().message());
    }
    book.Archive().ReplaceEntryAndClose(found->Part, part->Path());
}

}  // namespace quorvane::ado::filedb
