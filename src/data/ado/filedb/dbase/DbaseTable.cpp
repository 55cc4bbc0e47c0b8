#include "data/ado/filedb/dbase/DbaseTable.h"

#include <charconv>
#include <filesystem>
#include <string_view>

#include "data/Errors.h"
#include "data/ZeroPadded.h"
#include "data/ado/filedb/dbase/ShapelibHooks.h"
#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/FileLease.h"
#include "data/ado/filedb/io/FileLock.h"
#include "data/ado/filedb/sql/ColumnValue.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"

namespace quorvane::ado::filedb {
namespace {

// The fixed part of a .dbf header: version, date, record count, lengths and flags.
constexpr std::size_t kHeaderPrefix = 32;

Column ColumnOf(const DbfField& field) {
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
        case 'F':
            column.Type = ColumnType::Double;
            break;
        case 'D':
            column.Type = ColumnType::Date;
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

std::string DbaseCodePage(const char* shapelibCodePage) {
    const std::string code = platform::AsciiLower(
        platform::TrimBlanks(shapelibCodePage != nullptr ? shapelibCodePage : ""));
    if (code.starts_with("ldid/")) {
        int ldid = 0;
        std::from_chars(code.data() + 5, code.data() + code.size(), ldid);
        switch (ldid) {
            case 0x01:
                return "CP437";
            case 0x02:
                return "CP850";
            case 0x03:
                return "CP1252";
            case 0x26:
            case 0x65:
                return "CP866";
            case 0x64:
                return "CP852";
            case 0xC8:
                return "CP1250";
            default:
                return "CP1251";  // 0x57 (the system's ANSI), 0xC9 and unmarked tables
        }
    }
    if (code.empty() || code == "ansi") {
        return "CP1251";
    }
    if (code == "utf-8" || code == "utf8" || code == "65001") {
        return "UTF-8";
    }
    std::string digits;
    for (const char c : code) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    return digits.empty() ? code : "CP" + digits;
}

DbaseTable::DbaseTable(std::string path, bool readOnly)
    : path_(std::move(path)), readOnly_(readOnly) {
    file_ = std::make_unique<FileHandle>(
        path_, readOnly_ ? FileHandle::Access::Read : FileHandle::Access::ReadWriteWhenAllowed);
    if (file_->Writable()) {
        // Under the lock: the records of another writer's commit are not yet counted in the header.
        const FileLock lock(*file_);
        Refresh();
        file_->MapHead(kHeaderPrefix);
    } else {
        header_ = ReadDbfHeader(*file_);
    }
    OpenShapelib();
    codec_ = std::make_unique<TextCodec>(DbaseCodePage(DBFGetCodePage(dbf_)));
    try {
        platform::ConvertToUtf8("", codec_->Name());
    } catch (const Exception&) {
        // The destructor does not run for a constructor that throws.
        DBFClose(dbf_);
        throw FileFormatError::CannotOpen(path_, "unknown code page '" + codec_->Name() + "'");
    }
    for (const auto& field : header_.Fields) {
        columns_.push_back(ColumnOf(field));
    }
    std::filesystem::path memo(path_);
    for (const char* extension : {".dbt", ".DBT"}) {
        memo.replace_extension(extension);
        if (std::filesystem::exists(memo)) {
            memoPath_ = memo.string();
            memo_ = std::make_unique<DbtMemoFile>(memoPath_);
            break;
        }
    }
    if (memoPath_.empty()) {
        memo.replace_extension(".dbt");
        memoPath_ = memo.string();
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

Variant DbaseTable::ReadField(int record, int field) const {
    const auto& info = header_.Fields[static_cast<std::size_t>(field)];
    if (DBFIsAttributeNULL(dbf_, record, field)) {
        return {};
    }
    const char* raw = DBFReadStringAttribute(dbf_, record, field);
    if (raw == nullptr) {
        throw FileFormatError::Corrupt(path_,
                                       "record " + std::to_string(record + 1) + " cannot be read");
    }
    const std::string text(platform::TrimBlanks(raw));
    try {
        switch (info.Type) {
            case 'C':
                return codec_->Decode(raw);
            case 'M':
                if (text.empty()) {
                    return {};
                }
                if (!memo_) {
                    throw FileFormatError::MissingMemo(path_, record + 1, info.Name, memoPath_);
                }
                return codec_->Decode(
                    memo_->Read(static_cast<std::uint64_t>(Variant(text).AsInt64())));
            case 'D':
                if (text.size() != 8) {
                    throw EConvertError("'" + text + "' is not a date");
                }
                return Variant(text.substr(0, 4) + "-" + text.substr(4, 2) + "-" +
                               text.substr(6, 2))
                    .AsDate();
            case 'L':
                return Variant(text).AsBoolean();
            default:
                return ConvertToColumn(Variant(text), columns_[static_cast<std::size_t>(field)]);
        }
    } catch (const EConvertError& error) {
        throw FileFormatError::BadValue(path_, record + 1, info.Name, error.Message());
    }
}

void DbaseTable::CheckWrite(WriteKind) const {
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
