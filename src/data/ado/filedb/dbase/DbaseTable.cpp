#include "data/ado/filedb/dbase/DbaseTable.h"

#include <charconv>
#include <filesystem>
#include <string_view>

#include "data/Errors.h"
#include "data/ZeroPadded.h"
#include "data/ado/filedb/dbase/DbaseCodePage.h"
#include "data/ado/filedb/dbase/DbfFieldValue.h"
#include "data/ado/filedb/dbase/DbtMemoFile.h"
#include "data/ado/filedb/dbase/FptMemoFile.h"
#include "data/ado/filedb/dbase/ShapelibHooks.h"
#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/FileLease.h"
#include "data/ado/filedb/io/LittleEndian.h"
#include "data/ado/filedb/sql/ColumnValue.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"

namespace quorvane::ado::filedb {
namespace {

// The fixed part of a .dbf header: version, date, record count, lengths and flags.
constexpr std::size_t kHeaderPrefix = 32;

Column ColumnOf(const DbfHeader& header, const DbfField& field) {
    Column column;
    column.Name = field.Name;
    column.Width = field.Width;
    switch (field.Type) {
        case 'N':
            // Eighteen digits always fit an Integer; wider fields and fractions stay exact
            // decimals.
            if (field.Decimals > 0 || field.Width > 18) {
                column.Type = ColumnType::Decimal;
                column.Scale = std::min(field.Decimals, kMaxDecimalDigits);
            } else {
                column.Type = ColumnType::Integer;
            }
            break;
        case 'I':
            column.Type = ColumnType::Integer;
            break;
        case 'Y':
            column.Type = ColumnType::Decimal;
            column.Width = 19;  // a 64-bit count of ten-thousandths
            column.Scale = 4;
            break;
        case 'F':
            column.Type = ColumnType::Double;
            break;
        case 'B':
            column.Type = header.IsVisualFoxPro() ? ColumnType::Double : ColumnType::Text;
            break;
        case 'D':
            column.Type = ColumnType::Date;
            break;
        case 'T':
            column.Type = ColumnType::Timestamp;
            break;
        case 'L':
            column.Type = ColumnType::Boolean;
            break;
        default:
            column.Type = ColumnType::Text;
            break;
    }
    return column;
}

// Whether the value of a field of this type is bytes, not text.
bool IsBinary(const DbfHeader& header, char type) {
    return type == 'G' || type == 'W' || type == 'Q' || (type == 'B' && !header.IsVisualFoxPro());
}

// Whether a field of this type names a block of the memo file.
bool IsMemo(const DbfHeader& header, char type) {
    return type == 'M' || type == 'G' || type == 'W' || (type == 'B' && !header.IsVisualFoxPro());
}

// Text as a field holds it, without the blanks and NULs that pad it.
std::string_view WithoutPadding(std::string_view bytes) {
    const std::size_t end = bytes.find_last_not_of(std::string_view(" \0", 2));
    return bytes.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// What an empty (null) field holds, as shapelib writes it.
char NullFill(char type) {
    switch (type) {
        case 'N':
        case 'F':
            return '*';
        case 'D':
            return '0';
        case 'L':
            return '?';
        default:
            return ' ';
    }
}

class DbaseCursor : public RowCursor {
  public:
    DbaseCursor(const DbaseTable& table, int records, std::vector<bool> wanted)
        : table_(table),
          records_(records),
          fields_(static_cast<int>(table.Columns().size())),
          wanted_(std::move(wanted)) {}

    bool Next(Row& row, RowId& rowid) override {
        while (next_ < records_ && table_.IsDeleted(next_)) {
            ++next_;
        }
        if (next_ >= records_) {
            return false;
        }
        row.resize(static_cast<std::size_t>(fields_));
        for (int i = 0; i < fields_; ++i) {
            const auto index = static_cast<std::size_t>(i);
            row[index] = wanted_[index] ? table_.ReadField(next_, i) : Variant();
        }
        rowid = ++next_;
        return true;
    }

  private:
    const DbaseTable& table_;
    int records_;
    int fields_;
    std::vector<bool> wanted_;
    int next_ = 0;
};

}  // namespace

DbaseTable::DbaseTable(std::string path, bool readOnly, const std::optional<std::string>& codePage)
    : path_(std::move(path)), readOnly_(readOnly) {
    file_ = std::make_unique<FileHandle>(
        path_, readOnly_ ? FileHandle::Access::Read : FileHandle::Access::ReadWriteWhenAllowed);
    // Read as the file is: the records the header counts are committed whatever follows them,
    // and a write repairs what follows under the file's lock.
    header_ = ReadDbfHeader(*file_);
    if (file_->Writable()) {
        file_->MapHead(kHeaderPrefix);
    }
    std::filesystem::path memo(path_);
    const bool fpt = header_.HasFptMemos();
    const std::string lower = fpt ? ".fpt" : ".dbt";
    for (const std::string& extension : {lower, platform::AsciiUpper(lower)}) {
        memo.replace_extension(extension);
        if (std::filesystem::exists(memo)) {
            memoPath_ = memo.string();
            break;
        }
    }
    if (memoPath_.empty()) {
        memo.replace_extension(lower);
        memoPath_ = memo.string();
    } else if (fpt) {
        memo_ = std::make_unique<FptMemoFile>(memoPath_);
    } else {
        memo_ = std::make_unique<DbtMemoFile>(memoPath_);
    }
    // After all else that may fail: the destructor does not run for a constructor that throws.
    OpenShapelib();
    try {
        codec_ = std::make_unique<TextCodec>(DbaseCodePage(DBFGetCodePage(dbf_), codePage));
        try {
            platform::ConvertToUtf8("", codec_->Name());
        } catch (const Exception&) {
            throw EOleException("unknown code page '" + codec_->Name() + "'");
        }
    } catch (const EOleException& error) {
        DBFClose(dbf_);
        throw FileFormatError::CannotOpen(path_, error.Message());
    }
    nullFlags_ = std::make_unique<DbfNullFlags>(header_);
    for (std::size_t i = 0; i < header_.Fields.size(); ++i) {
        const DbfField& field = header_.Fields[i];
        if (field.Type == DbfField::kNullFlags) {
            continue;
        }
        if (writeRefusal_.empty() &&
            std::string_view("CNFDLM").find(field.Type) == std::string_view::npos) {
            writeRefusal_ = "field " + field.Name + " is of type '" + std::string(1, field.Type) +
                            "', which this program reads but does not write";
        }
        columns_.push_back(ColumnOf(header_, field));
        columnFields_.push_back(i);
    }
    if (writeRefusal_.empty() && header_.IsVisualFoxPro()) {
        writeRefusal_ = "Visual FoxPro tables are read but not written by this program";
    }
}

DbaseTable::~DbaseTable() {
    if (dbf_ != nullptr) {
        DBFClose(dbf_);
    }
}

std::unique_ptr<RowCursor> DbaseTable::Scan(const std::vector<bool>& wanted) {
    if (shapelibBehind_) {
        CloseShapelib();
        OpenShapelib();
        shapelibBehind_ = false;
    }
    const auto records = static_cast<int>(header_.AvailableRecords(file_->Size()));
    return std::make_unique<DbaseCursor>(*this, std::min(records, DBFGetRecordCount(dbf_)), wanted);
}

bool DbaseTable::IsDeleted(int record) const {
    return DBFIsRecordDeleted(dbf_, record);
}

Variant DbaseTable::ReadField(int record, int column) const {
    const std::size_t field = columnFields_[static_cast<std::size_t>(column)];
    const auto& info = header_.Fields[field];
    const char* tuple = DBFReadTuple(dbf_, record);
    if (tuple == nullptr) {
        throw FileFormatError::Corrupt(path_,
                                       "record " + std::to_string(record + 1) + " cannot be read");
    }
    if (nullFlags_->IsNull(tuple, field)) {
        return {};
    }
    const std::string_view bytes = nullFlags_->Value(tuple, field);
    try {
        if (IsMemo(header_, info.Type)) {
            return ReadMemo(info, bytes, record);
        }
        switch (info.Type) {
            case 'C':
            case 'V': {
                // A field of blanks is empty, which reads as NULL.
                const std::string_view text = WithoutPadding(bytes);
                return text.empty() ? Variant() : Variant(codec_->Decode(text));
            }
            case 'Q':
                return Binary{std::string(bytes)};
            default:
                return DbfFieldValue(info, columns_[static_cast<std::size_t>(column)], bytes);
        }
    } catch (const EConvertError& error) {
        throw FileFormatError::BadValue(path_, record + 1, info.Name, error.Message());
    }
}

Variant DbaseTable::ReadMemo(const DbfField& field, std::string_view bytes, int record) const {
    // Visual FoxPro keeps the block number in four bytes, dBase and FoxPro 2 as digits.
    std::uint64_t block = 0;
    if (header_.IsVisualFoxPro() && bytes.size() == 4) {
        block = GetU32(reinterpret_cast<const unsigned char*>(bytes.data()));
    } else {
        const std::string_view digits = platform::TrimBlanks(bytes);
        if (!digits.empty()) {
            block = static_cast<std::uint64_t>(Variant(std::string(digits)).AsInt64());
        }
    }
    if (block == 0) {
        return {};
    }
    if (!memo_) {
        throw FileFormatError::MissingMemo(path_, record + 1, field.Name, memoPath_);
    }
    std::string memo = memo_->Read(block);
    if (IsBinary(header_, field.Type)) {
        return Binary{std::move(memo)};
    }
    return codec_->Decode(memo);
}

void DbaseTable::CheckWrite(WriteKind) const {
    if (!writeRefusal_.empty()) {
        throw FileFormatError::Refused(path_, writeRefusal_);
    }
    file_->CheckWritable();
}

std::string DbaseTable::FieldText(const Variant& value, std::size_t field) const {
    std::string text;
    AppendFieldText(text, value, field);
    return text;
}

void DbaseTable::AppendFieldText(std::string& out, const Variant& value, std::size_t field) const {
    const auto& info = header_.Fields[field];
    const auto width = static_cast<std::size_t>(info.Width);
    const std::size_t start = out.size();
    // A number is padded on the left to the field's width, after checking that it fits.
    const auto appendNumber = [&](std::string_view text) {
        if (text.size() > width) {
            throw EConvertError("'" + std::string(text) + "' does not fit the field's width of " +
                                std::to_string(info.Width));
        }
        out.append(width - text.size(), ' ');
        out += text;
    };
    switch (info.Type) {
        case 'C': {
            const std::string text = codec_->Encode(value.AsString());
            if (text.size() > width) {
                throw EConvertError("'" + value.AsString() + "' is longer than the field's " +
                                    std::to_string(info.Width) + " bytes");
            }
            out += text;
            break;
        }
        case 'M':
            throw EConvertError("writing memo fields is not supported");
        case 'D': {
            const Date d = value.Get<Date>();
            AppendZeroPadded(out, d.Year, 4);
            AppendZeroPadded(out, d.Month, 2);
            AppendZeroPadded(out, d.Day, 2);
            break;
        }
        case 'L':
            out += value.Get<bool>() ? 'T' : 'F';
            break;
        case 'F': {
            // Room for the 309 digits of the largest double and 255 decimals.
            char buffer[600];
            const auto written = std::to_chars(buffer, buffer + sizeof buffer, value.Get<double>(),
                                               std::chars_format::fixed, info.Decimals);
            appendNumber(std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer)));
            break;
        }
        default:
            appendNumber(value.AsString());
            break;
    }
    // Every field takes its width: a text is padded with blanks, a date cut to it.
    out.resize(start + width, ' ');
}

Row DbaseTable::PrepareRow(Row values) const {
    Row row = ConvertRow(std::move(values), columns_, path_);
    prepared_.Remember(row, RecordBytes(row));
    return row;
}

std::string DbaseTable::RecordBytes(const Row& row) const {
    std::string record;
    record.reserve(header_.RecordLength);
    record += ' ';  // not deleted
    for (std::size_t i = 0; i < row.size(); ++i) {
        const auto& info = header_.Fields[i];
        if (row[i].IsNull()) {
            record.append(static_cast<std::size_t>(info.Width), NullFill(info.Type));
            continue;
        }
        try {
            AppendFieldText(record, row[i], i);
        } catch (const EConvertError& error) {
            throw FileFormatError::BadValue(path_, 0, columns_[i].Name, error.Message());
        }
    }
    record.resize(header_.RecordLength, ' ');
    return record;
}

void DbaseTable::WriteRecord(int record, const Row& row) {
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int field = static_cast<int>(i);
        const bool ok = row[i].IsNull() ? DBFWriteNULLAttribute(dbf_, record, field)
                                        : DBFWriteAttributeDirectly(dbf_, record, field,
                                                                    FieldText(row[i], i).data());
        if (!ok) {
            throw FileFormatError::CannotWrite(path_, "record " + std::to_string(record + 1));
        }
    }
}

void DbaseTable::OpenShapelib() {
    SAHooks hooks = CheckedHooks();
    dbf_ = DBFOpenLL(path_.c_str(), file_->Writable() ? "rb+" : "rb", &hooks);
    if (dbf_ == nullptr) {
        throw FileFormatError::CannotOpen(path_, "shapelib cannot read the table");
    }
}

void DbaseTable::CloseShapelib() {
    DBFClose(dbf_);
    dbf_ = nullptr;
}

void DbaseTable::Apply(const ChangeSet& changes) {
    if (readOnly_) {
        throw FileFormatError::Refused(path_, "the data source is opened read-only");
    }
    CheckWrite(WriteKind::Insert);
    // Other writers may have added records since the lock was taken: the header is read again
    // under the lock, so that the records go after theirs. A file of the size this table left it
    // at holds no records but those it counted then.
    if (!lease_) {
        lease_ = std::make_unique<FileLease>(*file_);
    }
    const FileLease::Hold lock(*lease_);
    if (changes.Updates.empty() && changes.Deletes.empty()) {
        if (lock.TakenNow() && lock.Size() != header_.SoundFileSize()) {
            Refresh();
        }
        AppendRecords(changes.Inserts);
        return;
    }
    CloseShapelib();
    Refresh();
    OpenShapelib();
    // shapelib writes back the header it reads at the commit; when that read fails after a
    // failed write, what it writes is not the header. The header as it was restores it then.
    std::string header(kHeaderPrefix, '\0');
    file_->ReadAt(0, header.data(), header.size());
    ClearWriteFailure();
    try {
        WriteChanges(changes);
    } catch (const std::exception&) {
        // A full disk: the file may hold part of the records and a header that counts them, or
        // a damaged one. It is cut back to its last good commit before the error goes up, so
        // that the failed commit leaves no row behind.
        CloseShapelib();
        file_->WriteAt(0, header);
        CutDbf(*file_, header_, header_.RecordCount);
        OpenShapelib();
        throw;
    }
    header_.RecordCount = static_cast<std::uint32_t>(DBFGetRecordCount(dbf_));
    written_ = true;
    // shapelib writes the record count it knows when it closes a table it wrote to; opened anew,
    // it has nothing to write, and cannot undo a later writer's count.
    CloseShapelib();
    OpenShapelib();
}

void DbaseTable::AppendRecords(const std::vector<Row>& rows) {
    std::string records;
    records.reserve(rows.size() * header_.RecordLength + 1);  // and the end mark
    for (const Row& row : rows) {
        const std::string* prepared = prepared_.Find(row);
        records += prepared != nullptr ? *prepared : RecordBytes(row);
    }
    AppendDbfRecords(*file_, header_, std::move(records));
    written_ = true;
    shapelibBehind_ = true;
}

void DbaseTable::Refresh() {
    header_ = ReadDbfHeader(*file_);
    written_ = RepairDbf(*file_, header_) || written_;
}

void DbaseTable::WriteChanges(const ChangeSet& changes) {
    for (const auto& [rowid, row] : changes.Updates) {
        WriteRecord(static_cast<int>(rowid - 1), row);
    }
    for (const RowId rowid : changes.Deletes) {
        if (!DBFMarkRecordDeleted(dbf_, static_cast<int>(rowid - 1), 1)) {
            throw FileFormatError::CannotWrite(path_, "record " + std::to_string(rowid));
        }
    }
    for (const Row& row : changes.Inserts) {
        WriteRecord(DBFGetRecordCount(dbf_), row);
    }
    // Writes the last record, then the header with the new record count: the commit point.
    DBFUpdateHeader(dbf_);
    if (const auto failure = WriteFailure()) {
        throw FileFormatError::CannotWrite(path_, *failure);
    }
}

void DbaseTable::Close() {
    lease_.reset();
    if (written_) {
        CloseShapelib();
        file_->Sync();
    }
}

}  // namespace quorvane::ado::filedb
