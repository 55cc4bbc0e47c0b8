/*
 * Reads the sheets of a BIFF8 workbook stream into Worksheet values. ReadBiffGlobals goes first,
 * over the records at the stream's start, and collects the sheet positions, shared strings and
 * number kinds that cells later refer to by index. A SheetReader then walks one sheet's substream
 * from its recorded position and places each cell value in a grid. Segments decodes strings that
 * run over several records. The functions that return names or sheets run inside Guarded, which
 * reports damage as an error naming the file.
 */
#include "data/ado/filedb/xls/BiffReader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <set>

#include "data/Errors.h"
#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/LittleEndian.h"
#include "data/ado/filedb/sheet/ExcelError.h"
#include "data/ado/filedb/sheet/ExcelNumberFormat.h"
#include "data/ado/filedb/xls/BiffGlobals.h"
#include "data/ado/filedb/xls/BiffRecordReader.h"
#include "data/ado/filedb/xls/BiffRecords.h"
#include "platform/AsciiText.h"
#include "platform/Utf8.h"

namespace quorvane::ado::filedb {
namespace {

// Bytes read in order from a record's data and its CONTINUE records; a read past the last
// of them is damage.
class Segments {
  public:
    // The parts are views, so the bytes they point into must outlive this object.
    explicit Segments(std::vector<std::string_view> parts) : parts_(std::move(parts)) {}

    // Moves to the next part only when a byte is wanted, not when the last byte of a part is
    // taken. String depends on this: it must still see the border between two records to know that
    // a flags byte follows. The loop also passes over empty parts.
    std::uint32_t U8() {
        while (part_ < parts_.size() && at_ == parts_[part_].size()) {
            ++part_;
            at_ = 0;
        }
        if (part_ == parts_.size()) {
            Damaged("a string runs past the end of its record");
        }
        return static_cast<unsigned char>(parts_[part_][at_++]);
    }
    std::uint32_t U16() { return U8() | (U8() << 8); }
    std::uint32_t U32() { return U16() | (U16() << 16); }

    // Crosses record borders without reading a flags byte, which is right only for data that is
    // not characters, such as the formatting runs after a string.
    void Skip(std::size_t count) {
        while (count > 0) {
            if (part_ == parts_.size()) {
                Damaged("a string runs past the end of its record");
            }
            const std::size_t step = std::min(count, parts_[part_].size() - at_);
            at_ += step;
            count -= step;
            if (at_ == parts_[part_].size()) {
                ++part_;
                at_ = 0;
            }
        }
    }

    // Looks ahead through the remaining parts, because the position may rest at the end of one
    // part while those after it are empty.
    bool AtEnd() const {
        for (std::size_t p = part_; p < parts_.size(); ++p) {
            if (parts_[p].size() > (p == part_ ? at_ : 0)) {
                return false;
            }
        }
        return true;
    }

    // A BIFF8 string: the character count (one or two bytes), a flags byte, the count of
    // rich-text runs and the size of East Asian data when the flags say so, the characters
    // (Latin-1, or UTF-16 when the flags' lowest bit is set), then the runs and that data.
    // Characters that go on in the next record start there with a flags byte of their own.
    std::string String(bool wideCount) {
        const std::size_t count = wideCount ? U16() : U8();
        const std::uint32_t flags = U8();
        const std::size_t runs = (flags & 0x08) != 0 ? U16() : 0;
        const std::size_t eastAsian = (flags & 0x04) != 0 ? U32() : 0;
        bool wide = (flags & 0x01) != 0;
        std::u16string text;
        while (text.size() < count) {
            // Six Latin-1 characters with four bytes left in the record give four here. The next
            // record's flags byte may then switch to UTF-16, and the last two characters take four
            // bytes there.
            if (part_ < parts_.size() && at_ == parts_[part_].size()) {
                ++part_;
                at_ = 0;
                if (part_ == parts_.size()) {
                    Damaged("a string runs past the end of its record");
                }
                wide = (U8() & 0x01) != 0;
                continue;
            }
            const std::string_view part = parts_[part_];
            const std::size_t width = wide ? 2 : 1;
            const std::size_t fit = std::min((part.size() - at_) / width, count - text.size());
            // Happens when one byte is left in the record but a UTF-16 character needs two.
            if (fit == 0) {
                Damaged("a string is split inside a character");
            }
            const auto* bytes = reinterpret_cast<const unsigned char*>(part.data() + at_);
            for (std::size_t i = 0; i < fit; ++i) {
                text += static_cast<char16_t>(wide ? GetU16(bytes + 2 * i) : bytes[i]);
            }
            at_ += fit * width;
        }
        // Each formatting run takes four bytes. Runs and East Asian data are passed over so that
        // the next string of a shared table starts at the right byte.
        Skip(runs * 4 + eastAsian);
        try {
            return platform::Utf16ToUtf8(text);
        } catch (const Exception&) {
            Damaged("a string is no valid UTF-16");
        }
    }

  private:
    std::vector<std::string_view> parts_;
    std::size_t part_ = 0;
    std::size_t at_ = 0;
};

// Called before fixed offsets in a record are read, since the pointer from BytesOf carries no
// length.
void Need(const Record& record, std::size_t size) {
    if (record.Data.size() < size) {
        Damaged("the record at " + std::to_string(record.At) + " is too short");
    }
}

const unsigned char* BytesOf(const Record& record) {
    return reinterpret_cast<const unsigned char*>(record.Data.data());
}

}  // namespace

// Reads up to the first EOF record, which ends the globals, so the sheets' own records are not
// touched.
BiffGlobals ReadBiffGlobals(std::string_view stream, const std::string& path) {
    RecordReader records(stream, 0);
    Record record;
    if (!records.Next(record) || record.Type != kBiffBof || record.Data.size() < 4 ||
        GetU16(BytesOf(record)) != 0x0600) {
        throw FileFormatError::CannotOpen(path, "the workbook is not Excel 8.0 (BIFF8)");
    }
    BiffGlobals globals;
    std::map<std::uint32_t, NumberKind> formats;
    std::vector<std::uint32_t> xfFormats;
    std::set<std::uint32_t> positions;
    for (;;) {
        if (!records.Next(record)) {
            Damaged("the workbook's globals have no end");
        }
        const auto* data = BytesOf(record);
        // The 4 is the record's header, its type and its size, which stands before the data.
        const std::size_t end = record.At + 4 + record.Data.size();
        if (record.Type == kBiffEof) {
            globals.EofAt = record.At;
            break;
        }
        switch (record.Type) {
            case kBiffFilePass:
                throw FileFormatError::CannotOpen(path, "the workbook is password-protected");
            case kBiffDateMode:
                Need(record, 2);
                globals.Date1904 = GetU16(data) == 1;
                break;
            case kBiffFormat: {
                Need(record, 2);
                // The format's index takes the first two bytes and its code follows as a string
                // with a two-byte count. Should an index be defined twice, the later code wins.
                Segments code({record.Data.substr(2)});
                formats[GetU16(data)] = KindOfFormatCode(code.String(true));
                globals.LastFormat = std::max<std::uint32_t>(globals.LastFormat, GetU16(data));
                globals.FormatsEnd = end;
                break;
            }
            case kBiffXf:
                Need(record, 6);
                // XF records have no number of their own: a cell names one by its place in the
                // stream. StyleXfs, XfAt and xfFormats therefore each get one entry per record, so
                // that one index fits them all.
                xfFormats.push_back(GetU16(data + 2));
                globals.StyleXfs.push_back((GetU16(data + 4) & 0x0004) != 0);
                globals.XfAt.push_back(record.At);
                globals.XfsEnd = end;
                break;
            case kBiffBoundSheet: {
                Need(record, 6);
                // The name follows four bytes of stream position and two more bytes, and its
                // character count is a single byte.
                Segments name({record.Data.substr(6)});
                globals.Sheets.push_back({name.String(false), GetU32(data), record.At});
                // Two sheets on one substream would make one damaged file read as many.
                if (!positions.insert(GetU32(data)).second) {
                    Damaged("two sheets start at the same place");
                }
                break;
            }
            case kBiffSst: {
                globals.SstAt = record.At;
                const auto parts = records.WithContinues(record);
                // The parts are views into the stream, so the distance from its start is the
                // offset of the last part's data, and four bytes less is that of its record.
                // Without CONTINUE records this equals SstAt.
                globals.LastStringsAt =
                    static_cast<std::size_t>(parts.back().data() - stream.data()) - 4;
                Segments strings(parts);
                strings.U32();  // how many cells use them
                const std::uint32_t unique = strings.U32();
                // The stated count is only an upper limit: a table that ends early is accepted
                // with the strings it has. A cell that names one of the absent strings is reported
                // as damage in SheetReader::Cell.
                for (std::uint32_t i = 0; i < unique && !strings.AtEnd(); ++i) {
                    globals.Strings.push_back(strings.String(true));
                }
                break;
            }
            case kBiffExtSst:
                globals.ExtSstAt = record.At;
                break;
            default:
                break;
        }
    }
    globals.XfFormats = xfFormats;
    // Done after the loop so that an XF record finds its format wherever the FORMAT record stood.
    // An index without a FORMAT record is taken as a built-in format.
    for (const std::uint32_t index : xfFormats) {
        const auto found = formats.find(index);
        globals.CellKinds.push_back(found != formats.end() ? found->second
                                                           : KindOfBuiltInFormat(index));
    }
    return globals;
}

namespace {

struct Number {
    double Value = 0;
    bool Whole = false;  // an RK integer: read as an Integer
};

// Puts the eight bytes together low half first, which works at any alignment of data.
double DoubleAt(const unsigned char* data) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(GetU32(data)) |
                                 (static_cast<std::uint64_t>(GetU32(data + 4)) << 32));
}

// An RK value: a 30-bit integer or the high 30 bits of a double, perhaps in hundredths.
Number FromRk(std::uint32_t rk) {
    const bool hundredths = (rk & 1) != 0;
    if ((rk & 2) != 0) {
        // The shift keeps the sign. 4939 is 1234 * 4 + 3, so both low bits are set and the result
        // is 12.34; 4938 has only the second bit set and gives the whole number 1234.
        const auto whole = static_cast<std::int32_t>(rk) >> 2;
        return hundredths ? Number{whole / 100.0, false} : Number{static_cast<double>(whole), true};
    }
    // The two flag bits are cleared before the rest becomes the upper half of a double whose lower
    // half is zero. 0x3FF00000 gives 1.0, and 0x3FF00001 gives 0.01.
    const double value = std::bit_cast<double>(static_cast<std::uint64_t>(rk & ~3U) << 32);
    return {hundredths ? value / 100 : value, false};
}

// The cells of one sheet as its substream gives them.
class SheetReader {
  public:
    // Keeps a reference to globals, which must outlive the reader.
    SheetReader(const BiffGlobals& globals, const BiffSheetEntry& entry, const std::string& path)
        : globals_(globals), where_(path + ", sheet " + entry.Name) {
        sheet_.Name = entry.Name;
    }

    // Moves the finished sheet out, so a reader serves for one call. Cells count only at depth 1;
    // records of an inner substream are passed over until its EOF brings the depth back.
    Worksheet Read(std::string_view stream, std::uint32_t position) {
        RecordReader records(stream, position);
        Record record;
        if (position >= stream.size() || !records.Next(record) || record.Type != kBiffBof) {
            Damaged("the sheet " + sheet_.Name + " does not start where the workbook says");
        }
        // Substreams inside a sheet (an embedded chart) have a BOF and EOF of their own.
        for (int depth = 1; depth > 0;) {
            if (!records.Next(record)) {
                Damaged("the sheet " + sheet_.Name + " has no end");
            }
            if (record.Type == kBiffBof) {
                ++depth;
            } else if (record.Type == kBiffEof) {
                --depth;
            } else if (depth == 1 && record.Type == kBiffString && textPending_) {
                // The text may go on in CONTINUE records, so they are gathered first. Other
                // records between a formula and its STRING leave the formula waiting.
                Segments text(records.WithContinues(record));
                Set(textRow_, textColumn_, Variant(text.String(true)));
                textPending_ = false;
            } else if (depth == 1 && record.Type == kBiffFormula) {
                Formula(record);
            } else if (depth == 1) {
                Cell(record);
            }
        }
        while (!sheet_.Rows.empty() && sheet_.Rows.back().empty()) {
            sheet_.Rows.pop_back();
        }
        return std::move(sheet_);
    }

  private:
    void Cell(const Record& record) {
        const auto* data = BytesOf(record);
        switch (record.Type) {
            case kBiffLabelSst: {
                Need(record, 10);
                const std::uint32_t index = GetU32(data + 6);
                if (index >= globals_.Strings.size()) {
                    Damaged("a cell names shared string " + std::to_string(index) +
                            " of a table of " + std::to_string(globals_.Strings.size()));
                }
                Set(GetU16(data), GetU16(data + 2), Variant(globals_.Strings[index]));
                break;
            }
            case kBiffLabel:
            case kBiffRString: {
                Need(record, 6);
                Segments text({record.Data.substr(6)});
                Set(GetU16(data), GetU16(data + 2), Variant(text.String(true)));
                break;
            }
            case kBiffNumber:
                Need(record, 14);
                SetNumber(data, {DoubleAt(data + 6), false});
                break;
            case kBiffRk:
                Need(record, 10);
                SetNumber(data, FromRk(GetU32(data + 6)));
                break;
            case kBiffMulRk: {
                // row, first column, then an XF and an RK value per cell, then the last column
                Need(record, 6);
                // The six bytes taken off are the row, the first column and the last column. A
                // record of 24 bytes thus holds (24 - 6) / 6 = 3 cells, at data offsets 4, 10 and
                // 16.
                const std::size_t cells = (record.Data.size() - 6) / 6;
                for (std::size_t i = 0; i < cells; ++i) {
                    const auto* cell = data + 4 + i * 6;
                    Store(GetU16(data), GetU16(data + 2) + i, GetU16(cell),
                          FromRk(GetU32(cell + 2)));
                }
                break;
            }
            case kBiffBoolErr:
                Need(record, 8);
                Set(GetU16(data), GetU16(data + 2),
                    data[7] == 0 ? Variant(std::int64_t{data[6] != 0})
                                 : Variant(ExcelErrorText(data[6])));
                break;
            default:
                break;
        }
    }

    // A formula's result as the file keeps it, a number typed by the cell's format as any number
    // cell is; a text result follows in a STRING record.
    void Formula(const Record& record) {
        Need(record, 14);
        const auto* data = BytesOf(record);
        const std::size_t row = GetU16(data);
        const std::size_t column = GetU16(data + 2);
        // A formula whose text never came must not take the STRING record of a later one.
        textPending_ = false;
        // The eight result bytes hold a double unless the upper two are 0xFFFF, a pattern that as
        // a double would be no number. In that case the first byte tells the kind of result: 0
        // text, 1 boolean, 2 error, 3 empty text.
        if (GetU16(data + 12) != 0xFFFF) {
            Store(row, column, GetU16(data + 4), {DoubleAt(data + 6), false});
        } else if (data[6] == 0) {
            textPending_ = true;
            textRow_ = row;
            textColumn_ = column;
        } else if (data[6] == 1) {
            Set(row, column, Variant(data[8] != 0));
        } else if (data[6] == 2) {
            Set(row, column, Variant(ExcelErrorText(data[8])));
        } else if (data[6] == 3) {
            Set(row, column, Variant(std::string()));
        }
    }

    void SetNumber(const unsigned char* data, Number number) {
        Store(GetU16(data), GetU16(data + 2), GetU16(data + 4), number);
    }

    // Chooses the value's type from the cell's format, as the file stores dates as plain numbers.
    // An XF index beyond the table counts as a plain number. Only whole RK values become integers:
    // 500 in hundredths is stored as the double 5.0.
    void Store(std::size_t row, std::size_t column, std::uint32_t xf, Number number) {
        const NumberKind kind =
            xf < globals_.CellKinds.size() ? globals_.CellKinds[xf] : NumberKind::Number;
        if (kind == NumberKind::Number) {
            Set(row, column,
                number.Whole ? Variant(static_cast<std::int64_t>(number.Value))
                             : Variant(number.Value));
            return;
        }
        Variant value;
        try {
            value = SerialDateValue(number.Value, kind, globals_.Date1904);
        } catch (const EConvertError& error) {
            // Caught here so that the error can name the sheet, row and column; Guarded would
            // report only the file as corrupt. Rows count from 0 in the records and from 1 in the
            // message.
            throw FileFormatError::BadValue(where_, static_cast<std::int64_t>(row + 1),
                                            ColumnLetters(column), error.Message());
        }
        Set(row, column, std::move(value));
    }

    // Grows the grid just as far as needed: row 4, column 2 makes five rows, the last with three
    // cells. Rows can differ in length, gaps hold default Variants, and a second value for the
    // same cell replaces the first.
    void Set(std::size_t row, std::size_t column, Variant value) {
        // Checked before the row is resized, so a damaged column number cannot enlarge it. The
        // columns of a multiple RK record are computed and can exceed even 16 bits.
        if (column >= kExcelMaxColumns) {
            Damaged("a cell of sheet " + sheet_.Name + " lies beyond column IV");
        }
        if (sheet_.Rows.size() <= row) {
            sheet_.Rows.resize(row + 1);
        }
        auto& cells = sheet_.Rows[row];
        if (cells.size() <= column) {
            cells.resize(column + 1);
        }
        cells[column] = std::move(value);
    }

    const BiffGlobals& globals_;
    std::string where_;
    Worksheet sheet_;
    // The cell of the last FORMULA record whose text result the next STRING record holds.
    bool textPending_ = false;
    std::size_t textRow_ = 0;
    std::size_t textColumn_ = 0;
};

// Runs read, turning damage into a FileFormatError naming the file.
template <typename Read>
auto Guarded(const std::string& path, Read read) {
    // Only EConvertError is translated. Exceptions of types not derived from it, such as those for
    // a password-protected workbook, pass through with their own message.
    try {
        return read();
    } catch (const EConvertError& error) {
        throw FileFormatError::Corrupt(path, error.Message());
    }
}

}  // namespace

std::vector<std::string> ReadBiffSheetNames(std::string_view stream, const std::string& path) {
    return Guarded(path, [&] {
        std::vector<std::string> names;
        // The loop keeps the temporary BiffGlobals alive until it ends. All globals are read, so a
        // damaged string table fails this call too, though no sheet is opened.
        for (const BiffSheetEntry& sheet : ReadBiffGlobals(stream, path).Sheets) {
            names.push_back(sheet.Name);
        }
        return names;
    });
}

Workbook ReadBiffWorkbook(std::string_view stream, const std::string& path) {
    return Guarded(path, [&] {
        const BiffGlobals globals = ReadBiffGlobals(stream, path);
        Workbook book;
        for (const BiffSheetEntry& entry : globals.Sheets) {
            book.Sheets.push_back(SheetReader(globals, entry, path).Read(stream, entry.Position));
        }
        return book;
    });
}

std::optional<Worksheet> ReadBiffWorksheet(std::string_view stream, const std::string& path,
                                           const std::string& name) {
    // The return type is spelled out because the two return statements have different types.
    return Guarded(path, [&]() -> std::optional<Worksheet> {
        const BiffGlobals globals = ReadBiffGlobals(stream, path);
        for (const BiffSheetEntry& entry : globals.Sheets) {
            // The comparison is exact, including upper and lower case. Only the matching sheet is
            // read, so damage inside another sheet does not stop this call.
            if (entry.Name == name) {
                return SheetReader(globals, entry, path).Read(stream, entry.Position);
            }
        }
        return std::nullopt;
    });
}

}  // namespace quorvane::ado::filedb
