/*
 * Changes cells of one sheet inside a Workbook stream and carries over the rest, apart from row
 * indexes, counts and stored positions that have to follow. PatchBiffSheet reads the globals and
 * the sheet's layout from the old stream; the steps then record splices and same-length changes in
 * one StreamEdit, with offsets that refer to the old stream. ChooseFormats runs first because new
 * cells need their format indexes. Apply writes the cells and gathers their texts, which
 * AddStrings then adds to the shared strings. Build produces the new stream, and MovePointers
 * finally corrects the positions stored in it.
 */
#include "data/ado/filedb/xls/BiffSheetPatch.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "data/Errors.h"
#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/LittleEndian.h"
#include "data/ado/filedb/sheet/SheetTable.h"
#include "data/ado/filedb/sheet/Worksheet.h"
#include "data/ado/filedb/xls/BiffGlobals.h"
#include "data/ado/filedb/xls/BiffRecordReader.h"
#include "data/ado/filedb/xls/BiffWriter.h"

namespace quorvane::ado::filedb {
namespace {

// Marks a record that was not found, both in SheetLayout and in the positions of BiffGlobals, so a
// position has to be compared with it before it is used as an offset.
constexpr std::size_t kNone = kBiffNoRecord;

// Length bytes at At of the old stream give way to Text.
struct Splice {
    // An offset in the old stream, whatever other splices exist. A Length of 0 is a pure insertion
    // before At, and an empty Text is a pure removal.
    std::size_t At = 0;
    std::size_t Length = 0;
    std::string Text;
};

// The old stream with bytes changed in place (same length) and splices, and where an offset
// of the old stream lands in the new one.
class StreamEdit {
  public:
    // Works on a copy, so the caller's stream keeps its old contents and MovePointers can still
    // read the old positions from it.
    explicit StreamEdit(std::string_view stream) : bytes_(stream) {}

    // Changes made through this reference must keep the length, because the recorded splices count
    // in old offsets. They must also come before Build, which copies from these bytes.
    std::string& Bytes() { return bytes_; }
    void Splice(std::size_t at, std::size_t length, std::string text) {
        splices_.push_back({at, length, std::move(text)});
    }

    // A splice that ends at or before offset moves it; one that covers it keeps its prefix.
    std::size_t Remap(std::size_t offset) const {
        // With 10 bytes at 100 replaced by 14, offset 110 becomes 114, while 105 stays 105 because
        // the splice does not end before it. An insertion exactly at offset counts as before it,
        // so the record that starts there is found after the inserted text.
        std::size_t moved = offset;
        for (const auto& splice : splices_) {
            if (splice.At + splice.Length <= offset) {
                moved = moved + splice.Text.size() - splice.Length;
            }
        }
        return moved;
    }

    std::string Build() {
        // At equal offsets the shorter splice goes first, so an insertion precedes the replacement
        // of the record at that place. The other way round, the replacement would move at past the
        // insertion and the check below would report an overlap. The stable sort keeps insertions
        // at one offset in the order they were added.
        std::stable_sort(splices_.begin(), splices_.end(), [](const auto& a, const auto& b) {
            return a.At != b.At ? a.At < b.At : a.Length < b.Length;
        });
        std::string out;
        std::size_t at = 0;
        for (const auto& splice : splices_) {
            if (splice.At < at) {
                Damaged("two changes of the stream overlap");
            }
            out.append(bytes_, at, splice.At - at);
            out += splice.Text;
            at = splice.At + splice.Length;
        }
        out.append(bytes_, at);
        return out;
    }

  private:
    std::string bytes_;
    // The word struct is needed here: inside the class, plain Splice names the method.
    std::vector<struct Splice> splices_;
};

// Overwrites four bytes in place, so no later offset shifts. The four bytes must already exist at
// that position, since replace would otherwise lengthen the string.
void PutU32At(std::string& bytes, std::size_t at, std::uint32_t value) {
    std::string data;
    PutU32(data, value);
    bytes.replace(at, 4, data);
}

// Serves both for offsets in the whole stream and for offsets in one record's data; the bounds
// check is against whichever view is passed.
std::uint32_t U32At(std::string_view bytes, std::size_t at) {
    if (at + 4 > bytes.size()) {
        Damaged("a record is too short");
    }
    return GetU32(reinterpret_cast<const unsigned char*>(bytes.data() + at));
}

std::uint32_t U16At(std::string_view bytes, std::size_t at) {
    if (at + 2 > bytes.size()) {
        Damaged("a record is too short");
    }
    return GetU16(reinterpret_cast<const unsigned char*>(bytes.data() + at));
}

// Records of one cell each, whose data begins with a 16-bit row and a 16-bit column. MULRK and
// MULBLANK are kept apart because they also end with a last column.
bool IsCell(std::uint16_t type) {
    switch (type) {
        case kBiffNumber:
        case kBiffRk:
        case kBiffLabel:
        case kBiffRString:
        case kBiffLabelSst:
        case kBiffBoolErr:
        case kBiffBlank:
        case kBiffFormula:
            return true;
        default:
            return false;
    }
}

bool IsMultipleCells(std::uint16_t type) {
    return type == kBiffMulRk || type == kBiffMulBlank;
}

// A record of the cell table that holds cells: a single cell, or a run of a row's cells.
struct CellRecord {
    // Offset of the record's header, not of its data, so that a splice from At to End replaces the
    // whole record.
    std::size_t At = 0;
    std::size_t End = 0;  // past the record, and a formula's STRING record with its CONTINUEs
    std::uint16_t Type = 0;
    // Row and columns count from 0, and Last is inclusive; a single cell has First equal to Last.
    std::size_t Row = 0;
    std::size_t First = 0;
    std::size_t Last = 0;
    // A formula whose SHRFMLA, ARRAY or TABLE record follows it: other cells refer to it.
    bool SharedFormula = false;
};

// What the patch needs of the sheet's substream (its own records, not those of an embedded
// chart's substream).
struct SheetLayout {
    // In stream order. Apply refers to these records by their index in this vector.
    std::vector<CellRecord> Cells;
    std::size_t CellTableEnd = kNone;  // past its last row, cell or DBCELL record
    std::size_t DimensionsAt = kNone;
    std::size_t DimensionsEnd = kNone;
    std::size_t Window2At = kNone;
    std::size_t EofAt = kNone;
    std::vector<std::pair<std::size_t, std::size_t>> RowIndexes;  // INDEX and DBCELL: at, length
};

// Walks the substream from its BOF to the matching EOF. Nested BOF and EOF pairs only change
// depth, and records inside them are skipped, so a chart's own DIMENSIONS or cells are not taken
// for the sheet's.
SheetLayout ReadLayout(std::string_view stream, std::size_t position) {
    RecordReader records(stream, position);
    Record record;
    if (position >= stream.size() || !records.Next(record) || record.Type != kBiffBof) {
        Damaged("a sheet does not start where the workbook says");
    }
    SheetLayout layout;
    bool inCellTable = false;
    for (int depth = 1; depth > 0;) {
        if (!records.Next(record)) {
            Damaged("a sheet has no end");
        }
        const std::size_t end = record.At + 4 + record.Data.size();
        if (record.Type == kBiffBof || record.Type == kBiffEof) {
            depth += record.Type == kBiffBof ? 1 : -1;
            layout.EofAt = depth == 0 ? record.At : layout.EofAt;
            inCellTable = false;
            continue;
        }
        if (depth != 1) {
            continue;
        }
        // Each record is first assumed to belong to the cell table, and the cases below take that
        // back. The previous state is kept because STRING and CONTINUE belong to the table only
        // when the record before them did; a CONTINUE after some other record must not move
        // CellTableEnd.
        const bool wasInCellTable = inCellTable;
        inCellTable = true;
        switch (record.Type) {
            case kBiffIndex:
            case kBiffDbCell:
                // Both kinds are noted for removal, but INDEX stands before the cell table and so
                // does not count as part of it, while a DBCELL does.
                layout.RowIndexes.emplace_back(record.At, end - record.At);
                inCellTable = record.Type == kBiffDbCell;
                break;
            case kBiffArray:
            case kBiffShrFmla:
            case kBiffTable:
                if (!layout.Cells.empty() && layout.Cells.back().Type == kBiffFormula &&
                    layout.Cells.back().End == record.At) {
                    // Marks the formula only when this record follows it directly. Its End stays
                    // as it is, which is enough because Apply refuses to change such a cell.
                    layout.Cells.back().SharedFormula = true;
                }
                break;
            case kBiffRow:
                break;
            case kBiffString:
            case kBiffContinue:
                if (!wasInCellTable) {
                    inCellTable = false;
                    continue;
                }
                if (!layout.Cells.empty() && layout.Cells.back().Type == kBiffFormula &&
                    layout.Cells.back().End == record.At) {
                    // Extending End also lets a following CONTINUE match End, so a long formula
                    // result is replaced along with its formula and no stray STRING record is left
                    // behind.
                    layout.Cells.back().End = end;
                }
                break;
            default:
                inCellTable = false;
                if (record.Type == kBiffDimensions) {
                    layout.DimensionsAt = record.At;
                    layout.DimensionsEnd = end;
                } else if (record.Type == kBiffWindow2 && layout.Window2At == kNone) {
                    layout.Window2At = record.At;
                } else if (IsCell(record.Type) || IsMultipleCells(record.Type)) {
                    inCellTable = true;
                    const std::size_t row = U16At(record.Data, 0);
                    const std::size_t first = U16At(record.Data, 2);
                    const std::size_t last = IsMultipleCells(record.Type)
                                                 ? U16At(record.Data, record.Data.size() - 2)
                                                 : first;
                    // Bytes per cell: a 2-byte XF index, plus a 4-byte RK value in MULRK. With
                    // row, first and last column taking 6 bytes, a MULRK for columns 2 to 4 must
                    // have 6 + 3 * 6 = 24 bytes. KeepCell relies on this check when it computes
                    // offsets into the record.
                    const std::size_t width = record.Type == kBiffMulRk ? 6 : 2;
                    if (last < first || (IsMultipleCells(record.Type) &&
                                         record.Data.size() != 6 + (last - first + 1) * width)) {
                        Damaged("a run of cells does not fit its record");
                    }
                    layout.Cells.push_back({record.At, end, record.Type, row, first, last});
                }
                if (!inCellTable) {
                    continue;
                }
        }
        // New cells that come after the existing ones are inserted at this offset, so it must lie
        // past the last record of the table, trailing DBCELL included.
        if (record.Type != kBiffIndex) {
            layout.CellTableEnd = end;
        }
    }
    return layout;
}

// The offset of the INDEX record of the sheet at position, if it has one.
std::optional<std::size_t> FindIndex(std::string_view stream, std::size_t position) {
    // The first record read is the sheet's BOF, which is why depth starts at 1. The search ends at
    // the sheet's own EOF, so it does not run on into the next sheet.
    RecordReader records(stream, position);
    Record record;
    records.Next(record);
    for (int depth = 1; depth > 0 && records.Next(record);) {
        if (record.Type == kBiffBof || record.Type == kBiffEof) {
            depth += record.Type == kBiffBof ? 1 : -1;
        } else if (depth == 1 && record.Type == kBiffIndex) {
            return record.At;
        }
    }
    return std::nullopt;
}

// The cell formats the new cells take: the workbook's first cell XF of each kind, or new FORMAT
// and XF records spliced in after the workbook's own.
BiffCellFormats ChooseFormats(const BiffGlobals& globals, std::string_view stream,
                              const std::set<NumberKind>& dateKinds, StreamEdit& edit) {
    if (globals.XfAt.empty()) {
        Damaged("the workbook has no cell formats");
    }
    // Finds the first XF that is not a style XF and meets the condition. The result is the
    // position in the list of XF records, which is the number cells use to refer to a format.
    const auto cellXf = [&](auto matches) -> std::optional<std::uint16_t> {
        for (std::size_t i = 0; i < globals.XfAt.size(); ++i) {
            if (!globals.StyleXfs[i] && matches(i)) {
                return static_cast<std::uint16_t>(i);
            }
        }
        return std::nullopt;
    };
    // A new XF copies the workbook's first cell format (font, alignment, borders) with a
    // number format of its own.
    const std::size_t templateXf = cellXf([](std::size_t) { return true; }).value_or(0);
    const std::size_t templateAt = globals.XfAt[templateXf];
    const std::string templateData(stream.substr(templateAt + 4, U16At(stream, templateAt + 2)));
    // addXf writes up to byte 9 of the copy, so a shorter template cannot be used.
    if (templateData.size() < 10) {
        Damaged("a cell format record is too short");
    }
    std::string formats;
    std::string xfs;
    // Cells refer to XF records by their order, so new ones are numbered on from the existing
    // count and go in after the last. With 21 XF records the first new one is 21, and the indexes
    // of existing cells stay valid.
    std::uint16_t nextXf = static_cast<std::uint16_t>(globals.XfAt.size());
    // A new number format takes an index no FORMAT record defines and no XF refers to.
    std::uint32_t nextFormat = std::max<std::uint32_t>(globals.LastFormat, 163);
    // The index is raised before use, so a new format gets at least 164, as lower numbers are left
    // to built-in formats. If the last FORMAT is 170 but an XF refers to 172, the new one is 173.
    for (const std::uint32_t used : globals.XfFormats) {
        nextFormat = std::max(nextFormat, used);
    }
    const auto addXf = [&](std::uint16_t numberFormat) {
        std::string data = templateData;
        data[2] = static_cast<char>(numberFormat & 0xFF);
        data[3] = static_cast<char>(numberFormat >> 8);
        // The mask keeps the two lowest bits and clears the style flag and the low part of the
        // parent index; the next byte holds the rest of that index. For example 0xF5 becomes 0x01.
        data[4] = static_cast<char>((data[4] & 0x03) | 0x01);  // a cell format, locked
        data[5] = 0;                                           // on the Normal style
        data[9] = static_cast<char>(data[9] | 0x04);           // with its own number format
        PutBiffRecord(xfs, kBiffXf, data);
        return nextXf++;
    };
    BiffCellFormats chosen;
    chosen.Date1904 = globals.Date1904;
    // Number format 0 is General. An existing XF is preferred, so the workbook gains a new one
    // only if no cell XF has that format.
    const auto general = cellXf([&](std::size_t i) { return globals.XfFormats[i] == 0; });
    chosen.General = general ? *general : addXf(0);
    // The set holds each kind once, so a kind adds at most one FORMAT and one XF however many
    // cells use it.
    for (const NumberKind kind : dateKinds) {
        auto xf = cellXf([&](std::size_t i) { return globals.CellKinds[i] == kind; });
        if (!xf) {
            if (++nextFormat > 0xFFFF) {
                Damaged("the workbook's cell formats leave no number format index free");
            }
            const auto index = static_cast<std::uint16_t>(nextFormat);
            PutBiffRecord(formats, kBiffFormat, BiffFormat(index, DateFormatCode(kind)));
            xf = addXf(index);
        }
        (kind == NumberKind::Date   ? chosen.Date
         : kind == NumberKind::Time ? chosen.Time
                                    : chosen.Timestamp) = *xf;
    }
    // Without any FORMAT record the new ones go before the first XF, which keeps the usual order
    // of formats before the XF records that refer to them.
    if (!formats.empty()) {
        edit.Splice(globals.FormatsEnd != kNone ? globals.FormatsEnd : globals.XfAt.front(), 0,
                    formats);
    }
    if (!xfs.empty()) {
        edit.Splice(globals.XfsEnd, 0, xfs);
    }
    return chosen;
}

class SheetPatch {
  public:
    // Keeps a reference to globals, which must outlive this object, and starts the new shared
    // strings from the number the workbook already has, so that existing string indexes keep their
    // meaning.
    SheetPatch(const BiffGlobals& globals, const BiffCellFormats& formats, std::string where)
        : globals_(globals),
          formats_(formats),
          strings_(static_cast<std::uint32_t>(globals.Strings.size())),
          where_(std::move(where)) {}

    // The splices of the sheet's records for the changes (at most one per cell, in order).
    void Apply(const SheetLayout& layout,
               const std::map<std::pair<std::size_t, std::size_t>, Variant>& changes,
               StreamEdit& edit) {
        std::map<std::size_t, std::vector<std::size_t>> byRecord;  // record, changed columns
        std::map<std::size_t, std::string> inserted;               // offset, new records
        // The records by their first cell, to find the one that holds a cell, or the first
        // that comes after it.
        std::map<std::pair<std::size_t, std::size_t>, std::size_t> starts;
        for (std::size_t i = 0; i < layout.Cells.size(); ++i) {
            starts.emplace(std::make_pair(layout.Cells[i].Row, layout.Cells[i].First), i);
        }
        for (const auto& [cell, value] : changes) {
            // The record before upper_bound is the last one that starts at or before the cell. If
            // a MULRK covers row 4, columns 2 to 5, a change at column 3 falls inside it, while
            // one at column 7 does not and goes in before the next record.
            const auto after = starts.upper_bound(cell);
            if (after != starts.begin()) {
                const CellRecord& record = layout.Cells[std::prev(after)->second];
                if (record.Row == cell.first && cell.second <= record.Last) {
                    if (record.SharedFormula) {
                        throw FileFormatError::Refused(
                            where_, "row " + std::to_string(cell.first + 1) + ", column " +
                                        ColumnLetters(cell.second) +
                                        ": the cell holds a formula other cells share, which "
                                        "cannot be changed without changing theirs");
                    }
                    byRecord[std::prev(after)->second].push_back(cell.second);
                    continue;
                }
            }
            // Clearing a cell that no record holds needs no work. Since changes is ordered by row
            // and column, new cells gathered at one offset come out in that order too.
            if (!value.IsNull()) {
                Put(inserted[after != starts.end() ? layout.Cells[after->second].At
                                                   : EndOfCells(layout)],
                    cell.first, cell.second, value);
            }
        }
        // A record is replaced once, even if several of its cells change, because two splices over
        // the same bytes would count as an overlap. A run of cells is split into single records,
        // the unchanged ones taken over by KeepCell.
        for (const auto& [index, columns] : byRecord) {
            const CellRecord& record = layout.Cells[index];
            std::string text;
            for (std::size_t column = record.First; column <= record.Last; ++column) {
                if (std::find(columns.begin(), columns.end(), column) != columns.end()) {
                    Put(text, record.Row, column, changes.at({record.Row, column}));
                } else {
                    KeepCell(text, edit.Bytes(), record, column);
                }
            }
            edit.Splice(record.At, record.End - record.At, std::move(text));
        }
        for (auto& [at, text] : inserted) {
            edit.Splice(at, 0, std::move(text));
        }
        // INDEX and DBCELL describe where rows and cells lie, which the splices above have
        // altered, so they are dropped for this sheet. This is why MovePointers skips the patched
        // sheet's INDEX.
        for (const auto& [at, length] : layout.RowIndexes) {
            edit.Splice(at, length, {});
        }
        Widen(layout, changes, edit.Bytes());
    }

    // The splices that carry the shared strings on with the new texts.
    void AddStrings(StreamEdit& edit) const {
        // Must run after Apply, since texts reach strings_ only through Put.
        if (strings_.Empty()) {
            return;
        }
        if (globals_.SstAt == kNone) {
            edit.Splice(globals_.EofAt, 0, strings_.Records());
            return;
        }
        std::string& bytes = edit.Bytes();
        // After the 4-byte header the SST holds the total number of uses and then the number of
        // distinct strings. Both are changed before the record is copied below: when the SST is
        // itself the last strings record, the splice replaces it, and its text must already carry
        // the new counts.
        PutU32At(bytes, globals_.SstAt + 4, U32At(bytes, globals_.SstAt + 4) + strings_.Uses());
        PutU32At(bytes, globals_.SstAt + 8,
                 static_cast<std::uint32_t>(globals_.Strings.size()) + strings_.Count());
        const std::size_t at = globals_.LastStringsAt;
        // Only the last record of the strings is rewritten, because new texts carry on from its
        // data. Its type is passed along so that it stays an SST or a CONTINUE.
        const std::size_t length = U16At(bytes, at + 2);
        edit.Splice(at, 4 + length,
                    strings_.Continue(at == globals_.SstAt ? kBiffSst : kBiffContinue,
                                      bytes.substr(at + 4, length)));
    }

  private:
    // A value that cannot be written is reported here with its row and column, counted from 1 for
    // the row. Left to the handler in PatchBiffSheet, it would be reported as a corrupt file.
    void Put(std::string& out, std::size_t row, std::size_t column, const Variant& value) {
        try {
            PutBiffCell(out, row, column, value, formats_, strings_);
        } catch (const EConvertError& error) {
            throw FileFormatError::BadValue(where_, static_cast<std::int64_t>(row + 1),
                                            ColumnLetters(column), error.Message());
        }
    }

    // A cell of a MULRK or MULBLANK record as a record of its own.
    static void KeepCell(std::string& out, std::string_view bytes, const CellRecord& record,
                         std::size_t column) {
        // Reached only for cells of a run, since a single-cell record is replaced only when its
        // one cell changes. Bytes are read at old offsets. In a MULRK starting at column 2, column
        // 4 has i = 2, so its 6 bytes begin 12 bytes after the header, row and first column.
        const std::size_t i = column - record.First;
        std::string data;
        PutU16(data, static_cast<std::uint16_t>(record.Row));
        PutU16(data, static_cast<std::uint16_t>(column));
        if (record.Type == kBiffMulRk) {
            const std::size_t at = record.At + 4 + 4 + i * 6;
            data += bytes.substr(at, 6);  // the XF and the RK value
            PutBiffRecord(out, kBiffRk, data);
        } else {
            data += bytes.substr(record.At + 4 + 4 + i * 2, 2);  // the XF
            PutBiffRecord(out, kBiffBlank, data);
        }
    }

    // Where a new cell goes if no cell record follows it. A sheet without rows or cells falls back
    // to just after DIMENSIONS, then to just before WINDOW2, and finally to just before its EOF.
    static std::size_t EndOfCells(const SheetLayout& layout) {
        if (layout.CellTableEnd != kNone) {
            return layout.CellTableEnd;
        }
        if (layout.DimensionsEnd != kNone) {
            return layout.DimensionsEnd;
        }
        return layout.Window2At != kNone ? layout.Window2At : layout.EofAt;
    }

    // DIMENSIONS as the rows and columns the sheet's cells now reach.
    static void Widen(const SheetLayout& layout,
                      const std::map<std::pair<std::size_t, std::size_t>, Variant>& changes,
                      std::string& bytes) {
        // Needs the 4-byte header and 12 bytes of data: first row, row past the last, first
        // column, column past the last. A missing or shorter record is left alone.
        if (layout.DimensionsAt == kNone || layout.DimensionsEnd - layout.DimensionsAt < 4 + 12) {
            return;
        }
        const std::size_t at = layout.DimensionsAt + 4;
        std::uint32_t firstRow = U32At(bytes, at);
        std::uint32_t endRow = U32At(bytes, at + 4);
        std::uint32_t firstColumn = U16At(bytes, at + 8);
        std::uint32_t endColumn = U16At(bytes, at + 10);
        // An empty range holds no cell, so its zeros must not pull the minimum down to row 0. In
        // an empty sheet a first cell at row 4, column 2 gives rows 4 to 5 and columns 2 to 3, the
        // ends exclusive.
        bool seen = endRow > firstRow && endColumn > firstColumn;
        for (const auto& [cell, value] : changes) {
            // Cleared cells do not shrink the range; it only grows.
            if (value.IsNull()) {
                continue;
            }
            const auto row = static_cast<std::uint32_t>(cell.first);
            const auto column = static_cast<std::uint32_t>(cell.second);
            firstRow = seen ? std::min(firstRow, row) : row;
            firstColumn = seen ? std::min(firstColumn, column) : column;
            endRow = seen ? std::max(endRow, row + 1) : row + 1;
            endColumn = seen ? std::max(endColumn, column + 1) : column + 1;
            seen = true;
        }
        std::string data;
        PutU32(data, firstRow);
        PutU32(data, endRow);
        PutU16(data, static_cast<std::uint16_t>(firstColumn));
        PutU16(data, static_cast<std::uint16_t>(endColumn));
        // Written over the same 12 bytes, which keeps every recorded offset valid.
        bytes.replace(at, data.size(), data);
    }

    const BiffGlobals& globals_;
    BiffCellFormats formats_;
    BiffSharedStrings strings_;
    std::string where_;
};

// The stream positions the globals and the other sheets hold, moved to the new stream.
void MovePointers(std::string_view old, const BiffGlobals& globals, std::size_t patchedSheet,
                  const StreamEdit& edit, std::string& stream) {
    // Positions are read from the old stream or the globals, and written at the remapped place in
    // the new one. All sheets are visited, the patched one included, because even splices in the
    // globals shift the start of every sheet.
    for (std::size_t i = 0; i < globals.Sheets.size(); ++i) {
        const BiffSheetEntry& sheet = globals.Sheets[i];
        PutU32At(stream, edit.Remap(sheet.RecordAt) + 4,
                 static_cast<std::uint32_t>(edit.Remap(sheet.Position)));
        if (i == patchedSheet) {
            continue;
        }
        // INDEX: reserved, first row, end row, the DEFCOLWIDTH's position, each DBCELL's.
        if (const auto index = FindIndex(old, sheet.Position)) {
            // Starts at byte 12, the first stored position. With a length of 24 the loop visits
            // 12, 16 and 20. A zero stands for no position and must stay zero, which Remap would
            // not ensure.
            const std::size_t length = U16At(old, *index + 2);
            for (std::size_t at = 12; at + 4 <= length; at += 4) {
                const std::uint32_t target = U32At(old, *index + 4 + at);
                if (target != 0) {
                    PutU32At(stream, edit.Remap(*index) + 4 + at,
                             static_cast<std::uint32_t>(edit.Remap(target)));
                }
            }
        }
    }
    // EXTSST: strings per bucket, then each bucket's string position and its offset in its record.
    if (globals.ExtSstAt != kNone) {
        // Each bucket takes 8 bytes, of which only the first four, the stream position, are moved.
        // A position inside the rewritten last strings record is not shifted by that splice, as
        // the old data stays at the record's front.
        const std::size_t length = U16At(old, globals.ExtSstAt + 2);
        for (std::size_t at = 2; at + 8 <= length; at += 8) {
            const std::uint32_t target = U32At(old, globals.ExtSstAt + 4 + at);
            PutU32At(stream, edit.Remap(globals.ExtSstAt) + 4 + at,
                     static_cast<std::uint32_t>(edit.Remap(target)));
        }
    }
}

}  // namespace

// Expects rows and columns counted from 0. Errors about the sheet or a change name the sheet,
// while damage found in the stream is reported as Corrupt with the path.
std::string PatchBiffSheet(std::string_view stream, const std::string& path,
                           const std::string& sheet, const std::vector<BiffCellChange>& changes) {
    const std::string where = ExcelSheetLocation(path, sheet);
    try {
        const BiffGlobals globals = ReadBiffGlobals(stream, path);
        const auto entry = std::find_if(globals.Sheets.begin(), globals.Sheets.end(),
                                        [&](const BiffSheetEntry& e) { return e.Name == sheet; });
        if (entry == globals.Sheets.end()) {
            throw FileFormatError::Refused(where, "the sheet no longer exists in the workbook");
        }
        std::map<std::pair<std::size_t, std::size_t>, Variant> cells;
        std::set<NumberKind> dateKinds;
        for (const BiffCellChange& change : changes) {
            if (change.Row >= kExcelMaxRows || change.Column >= kExcelMaxColumns) {
                throw FileFormatError::Refused(where,
                                               "a sheet holds at most 65536 rows and 256 columns");
            }
            // A later change to the same cell replaces the earlier one, which gives Apply its
            // single change per cell, sorted by row and column.
            cells[{change.Row, change.Column}] = change.Value;
            if (const auto kind = NumberKindOf(change.Value.Kind())) {
                dateKinds.insert(*kind);
            }
        }
        StreamEdit edit(stream);
        const BiffCellFormats formats = ChooseFormats(globals, stream, dateKinds, edit);
        SheetPatch patch(globals, formats, where);
        patch.Apply(ReadLayout(stream, entry->Position), cells, edit);
        patch.AddStrings(edit);
        // All splices and in-place changes have to be recorded by now. MovePointers needs the
        // finished stream to write into and the same edit to translate offsets.
        std::string patched = edit.Build();
        MovePointers(stream, globals, static_cast<std::size_t>(entry - globals.Sheets.begin()),
                     edit, patched);
        return patched;
    } catch (const EConvertError& error) {
        throw FileFormatError::Corrupt(path, error.Message());
    }
}

}  // namespace quorvane::ado::filedb
