/*
 * Turns a workbook's sheets and typed cell values into the bytes of a BIFF8 stream and, through
 * BuildCompoundFile, into a whole .xls file. The sheets are built before the globals: their cells
 * fill the shared string table that the globals contain, and their sizes give the positions the
 * globals list. Cell values go through PutBiffCell, which picks a number, Boolean or text record
 * and, for a text, takes its index from BiffSharedStrings. Cells name their format by its position
 * among the XF records, so the defaults of BiffCellFormats and the order in which
 * BuildWorkbookStream writes those records must change together.
 */
#include "data/ado/filedb/xls/BiffWriter.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "data/Errors.h"
#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/LittleEndian.h"
#include "data/ado/filedb/jet/OleDate.h"
#include "data/ado/filedb/sheet/Worksheet.h"
#include "data/ado/filedb/xls/BiffRecords.h"
#include "data/ado/filedb/xls/CompoundFile.h"
#include "platform/Utf8.h"

namespace quorvane::ado::filedb {

// The length field has 16 bits and nothing is split here, so longer data must be cut up by the
// caller, as BiffSharedStrings::Continue does.
void PutBiffRecord(std::string& out, std::uint16_t type, const std::string& data) {
    PutU16(out, type);
    PutU16(out, static_cast<std::uint16_t>(data.size()));
    out += data;
}

namespace {

struct NumberFormat {
    std::uint16_t Index;
    const char* Code;
};
// Order matters: XF records 16, 17 and 18 are written from this table in turn, and BiffCellFormats
// takes them for the date, timestamp and time formats.
constexpr NumberFormat kDateFormats[] = {
    {164, "YYYY-MM-DD"}, {165, "YYYY-MM-DD HH:MM:SS"}, {166, "HH:MM:SS"}};

std::string Bof(std::uint16_t kind) {
    std::string data;
    PutU16(data, 0x0600);  // BIFF8
    PutU16(data, kind);    // 0x0005 globals, 0x0010 worksheet
    PutU16(data, 0x0DBB);  // build
    PutU16(data, 0x07CC);  // year
    PutU32(data, 0);
    PutU32(data, 0x0006);  // lowest BIFF version
    return data;
}

std::u16string Utf16Of(const std::string& text) {
    return platform::Utf8ToUtf16(text);
}

void PutUtf16Chars(std::string& out, const std::u16string& text) {
    for (const char16_t c : text) {
        PutU16(out, static_cast<std::uint16_t>(c));
    }
}

std::string Font() {
    std::string data;
    PutU16(data, 200);     // height: 10 points
    PutU16(data, 0);       // no attributes
    PutU16(data, 0x7FFF);  // automatic colour
    PutU16(data, 400);     // normal weight
    PutU16(data, 0);
    PutU8(data, 0);
    PutU8(data, 0);
    PutU8(data, 0);
    PutU8(data, 0);
    const std::u16string name = u"Arial";
    PutU8(data, static_cast<std::uint8_t>(name.size()));
    PutU8(data, 1);  // UTF-16
    PutUtf16Chars(data, name);
    return data;
}

std::string Xf(std::uint16_t numberFormat, bool style) {
    std::string data;
    PutU16(data, 0);  // font
    PutU16(data, numberFormat);
    PutU16(data, style ? 0xFFF5 : 0x0001);  // locked; a style, or a cell format on style 0
    PutU8(data, 0x20);                      // aligned to the bottom
    PutU8(data, 0);
    PutU8(data, 0);
    PutU8(data, style ? 0 : (numberFormat != 0 ? 0x04 : 0));  // the number format is its own
    PutU32(data, 0);                                          // no borders
    PutU32(data, 0);
    PutU16(data, 0x20C0);  // default pattern colours
    return data;
}

// Excel's 1900 date system counts 1900-02-29, a day that never was: its serial numbers agree
// with the OLE date only from 1900-03-01 (61) on, the first date a cell written here can hold.
double Serial(const Date& date) {
    // 1900-02-28 is 60 as an OLE date but 59 in Excel, while 1900-03-01 is 61 in both. A smaller
    // serial would show as another day, so it is refused.
    const double serial = ToOleDate({date, {}});
    if (serial < 61) {
        throw EConvertError("the date " + Variant(date).AsString() +
                            " is before 1900-03-01, the first date Excel counts without error");
    }
    return serial;
}

// 1899-12-30 is day 0 of the OLE date, so only the part of the day remains: 06:00 gives 0.25.
double Fraction(const Time& time) {
    return ToOleDate({Date{1899, 12, 30}, time});
}

// An RK value holds an integer of 30 bits exactly, and saves 4 bytes a cell.
bool FitsRk(double value, std::int32_t& rk) {
    // A fraction or NaN fails the first comparison, an infinity the range check; rk is then left
    // as it was. The range is that of a signed 30-bit integer, -2^29 to 2^29 - 1.
    if (value != std::floor(value) || value < -(1 << 29) || value >= (1 << 29)) {
        return false;
    }
    // The two low bits are flags, and 2 says that the value is an integer: 5 becomes 5 * 4 + 2 =
    // 22. Shifting as unsigned keeps the bits of a negative value, so -1 becomes 0xFFFFFFFE.
    rk = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(value))
                                   << 2) |
         2;
    return true;
}

// Row and column are cut to 16 bits here, so the caller must have held them to the sheet limits.
void PutNumber(std::string& out, std::size_t r, std::size_t c, std::uint16_t xf, double value) {
    std::string data;
    PutU16(data, static_cast<std::uint16_t>(r));
    PutU16(data, static_cast<std::uint16_t>(c));
    PutU16(data, xf);
    std::int32_t rk = 0;
    if (FitsRk(value, rk)) {
        PutU32(data, static_cast<std::uint32_t>(rk));
        PutBiffRecord(out, kBiffRk, data);
        return;
    }
    PutDouble(data, value);
    PutBiffRecord(out, kBiffNumber, data);
}

// A date serial of the workbook's date system.
double DateCellSerial(const Date& date, bool date1904) {
    if (!date1904) {
        return Serial(date);
    }
    // 1904-01-01 is 1462 as an OLE date and 0 in the 1904 system, so the subtraction turns one
    // count into the other.
    const double serial = ToOleDate({date, {}}) - 1462;
    if (serial < 0) {
        throw EConvertError("the date " + Variant(date).AsString() +
                            " is before 1904-01-01, the first date of the workbook's date system");
    }
    return serial;
}

// Writes worksheet substreams that share one string table, so a text's index holds for the whole
// workbook. It keeps references only: strings and where must outlive the writer.
class SheetWriter {
  public:
    SheetWriter(BiffSharedStrings& strings, const std::string& where)
        : strings_(strings), where_(where) {}

    std::string Build(const Worksheet& sheet, bool selected) {
        const std::string place = where_ + ", sheet " + sheet.Name;
        // Both limits are checked before a record is written, because the casts to 16 bits further
        // down would wrap larger numbers without an error.
        if (sheet.Rows.size() > kExcelMaxRows) {
            throw FileFormatError::Refused(place, "a sheet holds at most 65536 rows");
        }
        std::size_t columns = 0;
        // Rows may differ in length; the longest one sets the width in DIMENSIONS.
        for (const auto& row : sheet.Rows) {
            columns = std::max(columns, row.size());
        }
        if (columns > kExcelMaxColumns) {
            throw FileFormatError::Refused(place, "a sheet holds at most 256 columns");
        }
        std::string out;
        PutBiffRecord(out, kBiffBof, Bof(0x0010));
        std::string dimensions;
        // First row and one past the last, then the same for columns: 10 rows of 3 cells give 0,
        // 10, 0, 3.
        PutU32(dimensions, 0);
        PutU32(dimensions, static_cast<std::uint32_t>(sheet.Rows.size()));
        PutU16(dimensions, 0);
        PutU16(dimensions, static_cast<std::uint16_t>(columns));
        PutU16(dimensions, 0);
        PutBiffRecord(out, kBiffDimensions, dimensions);
        for (std::size_t r = 0; r < sheet.Rows.size(); ++r) {
            for (std::size_t c = 0; c < sheet.Rows[r].size(); ++c) {
                // PutBiffCell knows the value but not its place, so its error is raised again with
                // the sheet, the column letters and the row counted from 1.
                try {
                    PutBiffCell(out, r, c, sheet.Rows[r][c], BiffCellFormats{}, strings_);
                } catch (const EConvertError& error) {
                    throw FileFormatError::BadValue(place, static_cast<std::int64_t>(r + 1),
                                                    ColumnLetters(c), error.Message());
                }
            }
        }
        std::string window;
        // The two values differ in the bits 0x0600, which mark the sheet that is selected and
        // shown on opening.
        PutU16(window, selected ? 0x06B6 : 0x00B6);
        PutU16(window, 0);
        PutU16(window, 0);
        PutU16(window, 0x40);
        PutU16(window, 0);
        PutU16(window, 0);
        PutU16(window, 0);
        PutU32(window, 0);
        PutBiffRecord(out, kBiffWindow2, window);
        PutBiffRecord(out, kBiffEof, {});
        return out;
    }

  private:
    BiffSharedStrings& strings_;
    const std::string& where_;
};

// The position has a fixed width, so the size of the record does not depend on it, and
// BuildWorkbookStream can measure it with position 0 first. The name's length goes into a single
// byte, which the limit of 31 characters fits.
std::string BoundSheet(const std::string& name, std::uint32_t position) {
    std::string data;
    PutU32(data, position);
    PutU8(data, 0);  // visible
    PutU8(data, 0);  // worksheet
    const std::u16string text = Utf16Of(name);
    PutU8(data, static_cast<std::uint8_t>(text.size()));
    PutU8(data, 1);
    PutUtf16Chars(data, text);
    return data;
}

}  // namespace

std::string BiffFormat(std::uint16_t index, const std::string& code) {
    std::string data;
    PutU16(data, index);
    const std::u16string text = Utf16Of(code);
    PutU16(data, static_cast<std::uint16_t>(text.size()));
    PutU8(data, 1);
    PutUtf16Chars(data, text);
    return data;
}

// The index is worked out before the text is stored, so new texts number on from first_: with
// first_ = 10, adding a, b and a again returns 10, 11 and 10, and leaves Uses at 3 and Count at 2.
std::uint32_t BiffSharedStrings::Add(const std::string& text) {
    ++total_;
    auto [it, added] =
        index_.try_emplace(text, first_ + static_cast<std::uint32_t>(strings_.size()));
    if (added) {
        strings_.push_back(Utf16Of(text));
        // The limit counts UTF-16 units, so it can be tested only after the conversion. Taking the
        // text out of both containers keeps them in step, and the next new text gets the index.
        if (strings_.back().size() > kMaxCellText) {
            strings_.pop_back();
            index_.erase(it);
            throw EConvertError("the text is longer than the 32767 characters of a cell");
        }
    }
    return it->second;
}

std::string BiffSharedStrings::Records() const {
    std::string header;
    PutU32(header, total_);
    PutU32(header, static_cast<std::uint32_t>(strings_.size()));
    return Continue(kBiffSst, std::move(header));
}

// On entry record holds what stands before the first new string: the counts from Records, or the
// last record of a table carried on. It is filled up to kBiffMaxRecordData and written out; from
// the first flush on, the type is CONTINUE.
std::string BiffSharedStrings::Continue(std::uint16_t type, std::string record) const {
    std::string out;
    const auto flush = [&] {
        PutBiffRecord(out, type, record);
        record.clear();
        type = kBiffContinue;
    };
    for (const std::u16string& text : strings_) {
        // The 3 bytes of length and flags may not be split, and at least one character must fit
        // beside them. After this flush the next record starts with a whole string, so no flags
        // byte is repeated.
        if (record.size() + 3 + (text.empty() ? 0 : 2) > kBiffMaxRecordData) {
            flush();
        }
        PutU16(record, static_cast<std::uint16_t>(text.size()));
        PutU8(record, 1);
        std::size_t done = 0;
        while (done < text.size()) {
            // Whole characters only: 5 bytes left take 2 characters, and the odd byte stays
            // unused.
            const std::size_t room = (kBiffMaxRecordData - record.size()) / 2;
            if (room == 0) {
                flush();
                // Without this byte a reader would take the first byte of the next character for
                // the flags.
                PutU8(record, 1);
                continue;
            }
            const std::size_t count = std::min(room, text.size() - done);
            PutUtf16Chars(record, text.substr(done, count));
            done += count;
        }
    }
    flush();
    return out;
}

// A case that returns is finished; one that breaks goes on to the text record at the end. Whatever
// may raise is worked out before PutBiffRecord runs, so a refused value leaves out unchanged.
void PutBiffCell(std::string& out, std::size_t r, std::size_t c, const Variant& value,
                 const BiffCellFormats& formats, BiffSharedStrings& strings) {
    switch (value.Kind()) {
        case VariantKind::Null:
            return;
        case VariantKind::Integer:
            // A longer integer than a number cell keeps goes into a text cell with its digits.
            if (!NumberCellKeeps(value.Get<std::int64_t>())) {
                break;
            }
            PutNumber(out, r, c, formats.General, value.AsDouble());
            return;
        case VariantKind::Decimal:
        case VariantKind::Double:
            PutNumber(out, r, c, formats.General, value.AsDouble());
            return;
        case VariantKind::Date:
            PutNumber(out, r, c, formats.Date, DateCellSerial(value.Get<Date>(), formats.Date1904));
            return;
        case VariantKind::Timestamp: {
            const Timestamp& ts = value.Get<Timestamp>();
            // Whole days and the part of the day add up to one serial: 1900-03-01 18:00 is 61 +
            // 0.75 = 61.75 in the 1900 system.
            PutNumber(out, r, c, formats.Timestamp,
                      DateCellSerial(ts.Date, formats.Date1904) + Fraction(ts.Time));
            return;
        }
        case VariantKind::Time:
            // A time alone has no day, so neither the date system nor the limit on the first date
            // applies.
            PutNumber(out, r, c, formats.Time, Fraction(value.Get<Time>()));
            return;
        case VariantKind::Boolean: {
            std::string data;
            PutU16(data, static_cast<std::uint16_t>(r));
            PutU16(data, static_cast<std::uint16_t>(c));
            PutU16(data, formats.General);
            PutU8(data, value.Get<bool>() ? 1 : 0);
            // 0 says the byte before it is a Boolean and not an error code.
            PutU8(data, 0);
            PutBiffRecord(out, kBiffBoolErr, data);
            return;
        }
        default:
            break;
    }
    std::string data;
    PutU16(data, static_cast<std::uint16_t>(r));
    PutU16(data, static_cast<std::uint16_t>(c));
    PutU16(data, formats.General);
    PutU32(data, strings.Add(value.AsString()));
    PutBiffRecord(out, kBiffLabelSst, data);
}

std::string BuildWorkbookStream(const Workbook& book, const std::string& where) {
    BiffSharedStrings strings;
    std::vector<std::string> sheets;
    for (std::size_t i = 0; i < book.Sheets.size(); ++i) {
        const std::string& name = book.Sheets[i].Name;
        // Counted in UTF-16 units as in the record, so a character that needs a surrogate pair
        // counts as two.
        if (name.empty() || Utf16Of(name).size() > 31) {
            throw FileFormatError::Refused(
                where, "the sheet name '" + name + "' must have 1 to 31 characters");
        }
        sheets.push_back(SheetWriter(strings, where).Build(book.Sheets[i], i == 0));
    }

    std::string globals;
    PutBiffRecord(globals, kBiffBof, Bof(0x0005));
    std::string data;
    PutU16(data, 1200);  // UTF-16
    PutBiffRecord(globals, kBiffCodePage, data);
    data.clear();
    for (const std::uint16_t field : {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258}) {
        PutU16(data, field);
    }
    PutBiffRecord(globals, kBiffWindow1, data);
    data.clear();
    PutU16(data, 0);  // the 1900 date system
    PutBiffRecord(globals, kBiffDateMode, data);
    for (int i = 0; i < 4; ++i) {  // fonts 0-3 (index 4 is never used)
        PutBiffRecord(globals, kBiffFont, Font());
    }
    for (const NumberFormat& format : kDateFormats) {
        PutBiffRecord(globals, kBiffFormat, BiffFormat(format.Index, format.Code));
    }
    // These take XF positions 0 to 14, the next record 15 and the loop after it 16 to 18. A record
    // put in between would shift the formats the cells refer to.
    for (int i = 0; i < 15; ++i) {
        PutBiffRecord(globals, kBiffXf, Xf(0, true));
    }
    PutBiffRecord(globals, kBiffXf, Xf(0, false));  // 15: the default cell format
    for (const NumberFormat& format : kDateFormats) {
        PutBiffRecord(globals, kBiffXf, Xf(format.Index, false));
    }
    data.clear();
    PutU16(data, 0x8000);  // the built-in "Normal" style on XF 0
    PutU8(data, 0);
    PutU8(data, 0xFF);
    PutBiffRecord(globals, kBiffStyle, data);

    // BOUNDSHEET records hold each sheet's stream position, known once the globals' size is.
    std::size_t boundSize = 0;
    for (const auto& sheet : book.Sheets) {
        boundSize += 4 + BoundSheet(sheet.Name, 0).size();
    }
    const std::string sst = strings.Records();
    // The first sheet starts after all that is still to be added to the globals; the last 4 bytes
    // are the EOF record, a header without data. With 900 bytes so far, 40 of BOUNDSHEET and 200
    // of SST it starts at 1144, and the second sheet at 1144 plus the size of the first.
    std::size_t position = globals.size() + boundSize + sst.size() + 4;
    for (std::size_t i = 0; i < book.Sheets.size(); ++i) {
        PutBiffRecord(globals, kBiffBoundSheet,
                      BoundSheet(book.Sheets[i].Name, static_cast<std::uint32_t>(position)));
        position += sheets[i].size();
    }
    globals += sst;
    PutBiffRecord(globals, kBiffEof, {});
    for (const std::string& sheet : sheets) {
        globals += sheet;
    }
    return globals;
}

std::string BuildXlsFile(const Workbook& book, const std::string& where) {
    return BuildCompoundFile("Workbook", BuildWorkbookStream(book, where));
}

}  // namespace quorvane::ado::filedb
