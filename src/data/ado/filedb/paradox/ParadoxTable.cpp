/*
 * Reads Paradox tables through pxlib and appends rows to them. The constructor turns the file's
 * header into fields_ and columns_, two lists with the same indexes, on which the other methods
 * rely. Scan hands out a cursor with its own document and .mb file; it fetches one raw record at a
 * time and calls back into ReadField for each wanted column. For writing, PrepareRow converts a
 * row and checks that it fits the fields, and Apply then encodes such rows and inserts them under
 * a file lock. Updates and deletes are refused.
 */
#include "data/ado/filedb/paradox/ParadoxTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/Errors.h"
#include "data/ado/filedb/io/CharacterSet.h"
#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/FileLock.h"
#include "data/ado/filedb/jet/OleDate.h"
#include "data/ado/filedb/paradox/ParadoxBcd.h"
#include "data/ado/filedb/sql/ColumnValue.h"

namespace quorvane::ado::filedb {
namespace {

// The bytes a field of a fixed-size type takes; 0 for the types whose length the table sets.
int FixedSize(char type) {
    switch (type) {
        case pxfLogical:
            return 1;
        case pxfShort:
            return 2;
        case pxfLong:
        case pxfAutoInc:
        case pxfDate:
        case pxfTime:
            return 4;
        case pxfNumber:
        case pxfCurrency:
        case pxfTimestamp:
            return 8;
        case pxfBCD:
            return kParadoxBcdSize;
        default:
            return 0;
    }
}

constexpr std::size_t kGraphicHeaderSize = 8;

// Decides whether a value is text in the table's code page or plain bytes.
bool IsMemo(const ParadoxField& field) {
    return field.Type == pxfMemoBLOb || field.Type == pxfFmtMemoBLOb;
}

// These are the five types ReadField reads through a .mb pointer. The constructor uses this test
// to refuse a field shorter than that pointer.
bool IsBlob(const ParadoxField& field) {
    return IsMemo(field) || field.Type == pxfBLOb || field.Type == pxfOLE ||
           field.Type == pxfGraphic;
}

// The bytes of a memo or BLOB value kept in the record itself, before the .mb pointer.
std::size_t LeaderOf(const ParadoxField& field) {
    // Cannot wrap below zero, because the constructor accepts no such field under 10 bytes. A
    // field of 20 bytes has a leader of 10.
    return static_cast<std::size_t>(field.Length) - ParadoxBlobPointer::kSize;
}

// Paradox counts days from 0001-01-01, which is day 1.
std::int64_t ParadoxDayOne() {
    return DaysFromCivil(1, 1, 1);
}

Column ColumnOf(const ParadoxField& field) {
    Column column;
    column.Name = field.Name;
    switch (field.Type) {
        case pxfShort:
        case pxfLong:
        case pxfAutoInc:
            column.Type = ColumnType::Integer;
            break;
        case pxfNumber:
        case pxfCurrency:
            column.Type = ColumnType::Double;
            break;
        case pxfBCD:
            column.Type = ColumnType::Decimal;
            column.Width = 32;  // digits
            column.Scale = field.Decimals;
            break;
        case pxfDate:
            column.Type = ColumnType::Date;
            break;
        case pxfTimestamp:
            column.Type = ColumnType::Timestamp;
            break;
        case pxfLogical:
            column.Type = ColumnType::Boolean;
            break;
        case pxfAlpha:
            column.Type = ColumnType::Text;
            // Counted in bytes of the table's code page, the unit PrepareRow checks against.
            column.Width = field.Length;
            break;
        default:
            // Times come here because ReadField returns them as text, and memos because they are
            // text. The binary types land here too, while ReadField hands their values over as
            // Binary.
            column.Type = ColumnType::Text;
            break;
    }
    return column;
}

// Expects less than a day of milliseconds, so the hour stays below 24. 45,296,789 becomes 12:34:56
// with 789,000 microseconds.
Time TimeOfDay(std::int64_t milliseconds) {
    return {
        static_cast<int>(milliseconds / 3'600'000), static_cast<int>(milliseconds / 60'000 % 60),
        static_cast<int>(milliseconds / 1000 % 60), static_cast<int>(milliseconds % 1000 * 1000)};
}

// The reverse of TimeOfDay. Microseconds below a full millisecond are cut off, not rounded.
std::int64_t MillisecondsOf(const Time& time) {
    return ((time.Hour * 60LL + time.Minute) * 60 + time.Second) * 1000 + time.Microsecond / 1000;
}

// Walks the records in file order. It keeps a reference to the table, which must therefore outlive
// the cursor, but opens the file for itself, so several scans do not share a position or a buffer.
class ParadoxCursor : public RowCursor {
  public:
    ParadoxCursor(const ParadoxTable& table, const std::string& path, std::vector<bool> wanted)
        : table_(table), doc_(path, false), blobs_(path), wanted_(std::move(wanted)) {
        // Counted once, so records appended after the cursor was made are not returned by it.
        records_ = PX_get_num_records(doc_.Get());
        // At least one byte, so that data() is a usable pointer even for a record size of 0.
        buffer_.resize(static_cast<std::size_t>(std::max(PX_get_recordsize(doc_.Get()), 1)));
    }

    bool Next(Row& row, RowId& rowid) override {
        if (next_ >= records_) {
            return false;
        }
        // next_ counts from 0 as pxlib does, while messages and row ids count from 1. The buffer
        // is overwritten by each record, so ReadField has to copy whatever it returns.
        if (PX_get_record(doc_.Get(), next_, buffer_.data()) == nullptr) {
            throw FileFormatError::Corrupt(
                doc_.Path(), "record " + std::to_string(next_ + 1) +
                                 " cannot be read: " + doc_.LastError("pxlib gave no reason"));
        }
        const std::size_t count = table_.Columns().size();
        row.assign(count, Variant());
        for (std::size_t i = 0; i < count; ++i) {
            // Columns not asked for stay null in the row. Skipping them also means that a missing
            // .mb file or a damaged value in them raises nothing.
            if (wanted_[i]) {
                row[i] = table_.ReadField(doc_, buffer_.data(), i, next_ + 1, blobs_);
            }
        }
        // The row id is the record's number from 1, the same number ReadField was given for its
        // errors.
        rowid = ++next_;
        return true;
    }

  private:
    const ParadoxTable& table_;
    PxDocument doc_;
    ParadoxBlobFile blobs_;  // opened by the first value that lives there
    std::vector<bool> wanted_;
    std::vector<char> buffer_;
    int records_ = 0;
    int next_ = 0;
};

}  // namespace

ParadoxTable::ParadoxTable(std::string path, bool readOnly)
    : path_(std::move(path)), readOnly_(readOnly), codec_("CP1252") {
    // Opened only to read the header; nothing of it is kept after the constructor.
    const PxDocument doc(path_, false);
    const pxhead_t& head = doc.Head();
    if (head.px_filetype != pxfFileTypIndexDB && head.px_filetype != pxfFileTypNonIndexDB) {
        throw FileFormatError::CannotOpen(path_, "the file is no Paradox data table");
    }
    // The code page the header names by its number, as the connection's CharacterSet would
    // name it (1051 is HP Roman-8).
    if (head.px_doscodepage > 0) {
        try {
            codec_ = TextCodec(CodePageOfCharacterSet(std::to_string(head.px_doscodepage)));
        } catch (const EOleException&) {
            throw FileFormatError::CannotOpen(
                path_, "unknown code page " + std::to_string(head.px_doscodepage));
        }
    }
    // The header gives lengths, not positions: fields lie one after another, so lengths of 10, 4
    // and 8 give offsets 0, 10 and 14.
    int offset = 0;
    for (int i = 0; i < head.px_numfields; ++i) {
        const pxfield_t& info = head.px_fields[i];
        ParadoxField field;
        try {
            field.Name = codec_.Decode(info.px_fname != nullptr ? info.px_fname : "");
        } catch (const EConvertError& error) {
            throw FileFormatError::CannotOpen(
                path_, "the name of field " + std::to_string(i + 1) + ": " + error.Message());
        }
        field.Type = info.px_ftype;
        field.Length = info.px_flen;
        field.Decimals = info.px_fdc;
        field.Offset = offset;
        offset += info.px_flen;
        // ReadField takes its pointers into the record buffer from these offsets and lengths
        // without checking again, so a field reaching past the record must be stopped here.
        if (field.Length <= 0 || offset > head.px_recordsize) {
            throw FileFormatError::Corrupt(
                path_, "field " + field.Name + " does not fit the record length");
        }
        // pxlib reads the fixed-size types by their size, not the field's length.
        const int fixedSize = FixedSize(field.Type);
        // A shorter field would let pxlib read beyond its end, into the next field or out of the
        // record.
        if (fixedSize != 0 && field.Length != fixedSize) {
            throw FileFormatError::Corrupt(
                path_, "field " + field.Name + " is " + std::to_string(field.Length) +
                           " bytes long, its type takes " + std::to_string(fixedSize));
        }
        if (IsBlob(field) && field.Length < static_cast<int>(ParadoxBlobPointer::kSize)) {
            throw FileFormatError::Corrupt(
                path_, "field " + field.Name + " is shorter than its .mb pointer");
        }
        // Built before the field is moved from on the next line.
        columns_.push_back(ColumnOf(field));
        fields_.push_back(std::move(field));
    }
}

std::unique_ptr<RowCursor> ParadoxTable::Scan(const std::vector<bool>& wanted) {
    return std::make_unique<ParadoxCursor>(*this, path_, wanted);
}

// Decodes one field of a raw record. The row number serves only the error messages. The .mb file
// is touched only for a value too long for the record, so tables without such values need none.
Variant ParadoxTable::ReadField(const PxDocument& doc, char* record, std::size_t index,
                                std::int64_t row, ParadoxBlobFile& blobs) const {
    const ParadoxField& field = fields_[index];
    char* data = record + field.Offset;
    pxdoc_t* px = doc.Get();
    const auto bad = [&](const std::string& reason) {
        return FileFormatError::BadValue(path_, row, field.Name, reason);
    };
    // Wraps a decoding failure so that the error names the table, row and field.
    const auto text = [&](const std::string& bytes) {
        try {
            return Variant(codec_.Decode(bytes));
        } catch (const EConvertError& error) {
            throw bad(error.Message());
        }
    };
    // Paradox stores a null as a field of zero bytes, whatever its type.
    if (std::all_of(data, data + field.Length, [](char c) { return c == 0; })) {
        return {};
    }
    switch (field.Type) {
        case pxfAlpha: {
            char* alpha = nullptr;
            const int rc = PX_get_data_alpha(px, data, field.Length, &alpha);
            if (rc <= 0 || alpha == nullptr) {
                return {};
            }
            std::string bytes(alpha);
            // Freed before decoding, which may throw; the bytes have been copied by then.
            doc.Free(alpha);
            return text(bytes);
        }
        case pxfShort: {
            short value = 0;
            // A result of 0 or less from a pxlib getter is taken as a null, here and in the other
            // cases that call one.
            return PX_get_data_short(px, data, field.Length, &value) > 0
                       ? Variant(static_cast<std::int64_t>(value))
                       : Variant();
        }
        case pxfLong:
        case pxfAutoInc: {
            long value = 0;
            return PX_get_data_long(px, data, field.Length, &value) > 0
                       ? Variant(static_cast<std::int64_t>(value))
                       : Variant();
        }
        case pxfNumber:
        case pxfCurrency: {
            double value = 0;
            return PX_get_data_double(px, data, field.Length, &value) > 0 ? Variant(value)
                                                                          : Variant();
        }
        case pxfDate: {
            long value = 0;
            if (PX_get_data_long(px, data, field.Length, &value) <= 0) {
                return {};
            }
            // The 1 is taken off because the first day is number 1, not 0: 719163 gives
            // 1970-01-01.
            return Variant(CivilFromDays(ParadoxDayOne() + value - 1));
        }
        case pxfTime: {
            long value = 0;
            if (PX_get_data_long(px, data, field.Length, &value) <= 0) {
                return {};
            }
            // TimeOfDay does not limit the hour itself, so a larger number would come out as hour
            // 24 or more.
            if (value < 0 || value >= kMillisecondsPerDay) {
                throw bad("the time " + std::to_string(value) + " ms is not within a day");
            }
            // Formatted as text, to match the Text type ColumnOf gives a time column.
            return Variant(Variant(TimeOfDay(value)).AsString());
        }
        case pxfTimestamp: {
            double value = 0;
            if (PX_get_data_double(px, data, field.Length, &value) <= 0) {
                return {};
            }
            // Keeps the rounding below within 64 bits and the year within an int: 4e17
            // milliseconds are about 4.6 billion days, or some 12.7 million years.
            if (!std::isfinite(value) || value < 0 || value > 4e17) {
                throw bad("the timestamp is out of range");
            }
            const auto milliseconds = static_cast<std::int64_t>(std::llround(value));
            // The number holds the day count and the time of day together, in milliseconds. The
            // first day is again number 1, so 86,400,000 is 0001-01-01 at midnight.
            return Variant(
                Timestamp{CivilFromDays(ParadoxDayOne() + milliseconds / kMillisecondsPerDay - 1),
                          TimeOfDay(milliseconds % kMillisecondsPerDay)});
        }
        case pxfLogical: {
            char value = 0;
            return PX_get_data_byte(px, data, field.Length, &value) > 0 ? Variant(value != 0)
                                                                        : Variant();
        }
        case pxfBCD:
            // Read here, exactly, at the scale the value has: pxlib's text of a BCD value takes the
            // locale's decimal point, ends a value without decimals with one, and is none at all
            // for a value whose scale is not the field's.
            try {
                return Variant(ParseParadoxBcd(reinterpret_cast<const unsigned char*>(data)));
            } catch (const EConvertError& error) {
                throw bad(error.Message());
            }
        case pxfBytes:
            // The full field length is returned, including any zero bytes at its end.
            return Variant(Binary{std::string(data, static_cast<std::size_t>(field.Length))});
        case pxfMemoBLOb:
        case pxfFmtMemoBLOb:
        case pxfBLOb:
        case pxfOLE:
        case pxfGraphic: {
            const std::size_t leader = LeaderOf(field);
            const ParadoxBlobPointer pointer =
                ParadoxBlobPointer::Parse(reinterpret_cast<const unsigned char*>(data + leader));
            // A pointer with length 0 is read as a null even when other bytes of the field are
            // set.
            if (pointer.Length == 0) {
                return {};
            }
            std::string bytes;
            // The pointer's length tells where the value is. With a leader of 10 bytes, a value of
            // 8 is taken from the record, and one of 25 is read whole from the .mb file, without
            // putting the leader in front.
            if (pointer.Length <= leader) {
                bytes.assign(data, pointer.Length);
            } else {
                bytes = blobs.Read(pointer, row, field.Name);
                // A graphic keeps 8 bytes of its own header before the image in the .mb file.
                if (field.Type == pxfGraphic) {
                    // Tested first, since erase would silently turn a shorter value into an empty
                    // one.
                    if (bytes.size() < kGraphicHeaderSize) {
                        throw FileFormatError::CorruptValue(blobs.Path(), row, field.Name,
                                                            "the graphic is shorter than its "
                                                            "header");
                    }
                    bytes.erase(0, kGraphicHeaderSize);
                }
            }
            if (IsMemo(field)) {
                return text(bytes);
            }
            return Variant(Binary{std::move(bytes)});
        }
        default:
            // Raised for a value, not for the table: a table with such a field still opens, and
            // nulls and columns not asked for cause no error.
            throw bad("the field type " + std::to_string(static_cast<int>(field.Type)) +
                      " is not supported");
    }
}

void ParadoxTable::CheckWrite(WriteKind kind) const {
    if (kind != WriteKind::Insert) {
        throw FileFormatError::Refused(
            path_, "only INSERT is supported on Paradox tables, not UPDATE or DELETE");
    }
}

// Converts the values to the column types, then checks each against the limits of its field. Apply
// does not repeat these checks, so rows need to pass through here first. Nulls are accepted for
// every field type, even those that cannot be written.
Row ParadoxTable::PrepareRow(Row values) const {
    Row row = ConvertRow(std::move(values), columns_, path_);
    for (std::size_t i = 0; i < row.size(); ++i) {
        const ParadoxField& field = fields_[i];
        if (row[i].IsNull()) {
            continue;
        }
        try {
            switch (field.Type) {
                case pxfAlpha:
                    // Measured after encoding, because the limit is in bytes of the table's code
                    // page and not in characters.
                    if (codec_.Encode(row[i].AsString()).size() >
                        static_cast<std::size_t>(field.Length)) {
                        throw EConvertError("'" + row[i].AsString() +
                                            "' is longer than the field's " +
                                            std::to_string(field.Length) + " bytes");
                    }
                    break;
                case pxfShort:
                    // -32768 is left out because Paradox stores a short with its top bit flipped:
                    // 0x8000 would become 0x0000, which reads back as a null.
                    if (row[i].AsInt64() < -32767 || row[i].AsInt64() > 32767) {
                        throw EConvertError(row[i].AsString() + " does not fit a short field");
                    }
                    break;
                case pxfLong:
                case pxfAutoInc:
                    // The lowest 32-bit value is excluded for the same reason as in a short field:
                    // it would be stored as four zero bytes.
                    if (row[i].AsInt64() < -2147483647 || row[i].AsInt64() > 2147483647) {
                        throw EConvertError(row[i].AsString() + " does not fit a long field");
                    }
                    break;
                case pxfTime:
                    // The column is Text, so the converted value is still a string. It becomes a
                    // time here, where a conversion error can be reported with the field's name.
                    row[i] = Variant(row[i]).AsTime();
                    break;
                case pxfMemoBLOb:
                case pxfFmtMemoBLOb:
                    // pxlib cannot add to an existing .mb file (it crashes opening one), so
                    // only memos that fit the record's leader are written.
                    if (codec_.Encode(row[i].AsString()).size() > LeaderOf(field)) {
                        throw EConvertError(
                            "the memo is longer than the " + std::to_string(LeaderOf(field)) +
                            " bytes the table keeps in the record; longer memos would go to the "
                            ".mb file, which cannot be written");
                    }
                    break;
                case pxfDate:
                case pxfTimestamp:
                case pxfNumber:
                case pxfCurrency:
                case pxfLogical:
                    break;
                default:
                    throw EConvertError("writing this field type is not supported");
            }
        } catch (const EConvertError& error) {
            // The row has no record number yet, so 0 is given in its place.
            throw FileFormatError::BadValue(path_, 0, field.Name, error.Message());
        }
    }
    return row;
}

// Appends the inserted rows one after another. Read-only sources, updates and deletes are refused
// before the lock is taken or the file opened for writing.
void ParadoxTable::Apply(const ChangeSet& changes) {
    if (readOnly_) {
        throw FileFormatError::Refused(path_, "the data source is opened read-only");
    }
    if (!changes.Updates.empty() || !changes.Deletes.empty()) {
        CheckWrite(WriteKind::Update);
    }
    // Opened under the lock, pxlib appends after the records other writers added meanwhile.
    const FileLock lock(path_);
    // Declared after the lock and so destroyed before it, which keeps the document from outliving
    // the lock.
    PxDocument doc(path_, true);
    // The three lists are sized once and reused for each row. They must not grow inside the loop,
    // as pointers refers to the elements of values, and those refer to the strings in texts.
    std::vector<pxval_t> values(fields_.size());
    std::vector<pxval_t*> pointers(fields_.size());
    std::vector<std::string> texts(fields_.size());
    for (const Row& row : changes.Inserts) {
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            pxval_t& value = values[i];
            // Clears what the previous row left, above all its null flag.
            value = pxval_t{};
            pointers[i] = &value;
            value.type = fields_[i].Type;
            // A row with fewer values than the table has fields is filled up with nulls.
            const Variant& cell = i < row.size() ? row[i] : Variant();
            if (cell.IsNull()) {
                value.isnull = 1;
                continue;
            }
            switch (fields_[i].Type) {
                case pxfAlpha:
                case pxfMemoBLOb:
                case pxfFmtMemoBLOb:
                    // pxlib gets a pointer and not a copy, so the encoded bytes are kept in texts
                    // until the record is inserted.
                    texts[i] = codec_.Encode(cell.AsString());
                    value.value.str.val = texts[i].data();
                    value.value.str.len = static_cast<int>(texts[i].size());
                    break;
                case pxfNumber:
                case pxfCurrency:
                    value.value.dval = cell.AsDouble();
                    break;
                case pxfDate: {
                    const Date d = cell.AsDate();
                    // The reverse of the reading in ReadField: 1970-01-01 is 0 + 719162 + 1 =
                    // 719163.
                    value.value.lval = static_cast<long>(DaysFromCivil(d.Year, d.Month, d.Day) -
                                                         ParadoxDayOne() + 1);
                    break;
                }
                case pxfTime:
                    value.value.lval = static_cast<long>(MillisecondsOf(cell.AsTime()));
                    break;
                case pxfTimestamp: {
                    const Timestamp ts = cell.AsTimestamp();
                    const std::int64_t days =
                        DaysFromCivil(ts.Date.Year, ts.Date.Month, ts.Date.Day) - ParadoxDayOne() +
                        1;
                    // The sum is made in 64-bit integers and converted once. For the year 9999 it
                    // is about 3.2e14, below 2^53, so the double holds it exactly.
                    value.value.dval =
                        static_cast<double>(days * kMillisecondsPerDay + MillisecondsOf(ts.Time));
                    break;
                }
                case pxfLogical:
                    value.value.lval = cell.AsBoolean() ? 1 : 0;
                    break;
                default:
                    // Only the short, long and autoincrement types get here with a value, since
                    // PrepareRow refuses the others not named above.
                    value.value.lval = static_cast<long>(cell.AsInt64());
                    break;
            }
        }
        // Rows go in one at a time, so a refusal comes after the earlier rows of the change set
        // were already handed to pxlib.
        if (PX_insert_record(doc.Get(), pointers.data()) < 0) {
            throw FileFormatError::CannotWrite(path_, doc.LastError("pxlib refused the record"));
        }
    }
}

}  // namespace quorvane::ado::filedb
