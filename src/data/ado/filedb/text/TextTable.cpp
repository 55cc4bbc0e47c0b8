#include "data/ado/filedb/text/TextTable.h"

#include <algorithm>
#include <string_view>

#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/FileLease.h"
#include "data/ado/filedb/io/FileLock.h"
#include "data/ado/filedb/sql/ColumnValue.h"
#include "data/ado/filedb/text/Utf16Text.h"

namespace quorvane::ado::filedb {
namespace {

constexpr std::size_t kSampleBytes = 64 * 1024;

std::string ReadSample(const FileHandle& file, std::uint64_t limit) {
    std::string sample(static_cast<std::size_t>(std::min<std::uint64_t>(kSampleBytes, limit)),
                       '\0');
    sample.resize(file.ReadAt(0, sample.data(), sample.size()));
    return sample;
}

// A field's text as UTF-8; bytes its file's declared character set does not read fail naming
// the file, row and column.
std::string DecodeField(const TextCodec& codec, std::string_view bytes, const std::string& path,
                        std::int64_t row, const std::string& column) {
    try {
        return codec.Decode(bytes);
    } catch (const EConvertError& error) {
        throw FileFormatError::BadValue(path, row, column, error.Message());
    }
}

class TextCursor : public RowCursor {
  public:
    TextCursor(std::unique_ptr<ByteSource> source, const std::string& path,
               const TextTableSettings& settings, const TextCodec& codec,
               const std::vector<Column>& columns, std::vector<bool> wanted)
        : reader_(std::move(source), path, settings.Dialect),
          settings_(settings),
          codec_(codec),
          columns_(columns),
          path_(path),
          wanted_(std::move(wanted)) {
        if (settings_.HasHeader) {
            reader_.ReadRecord(fields_);
        }
    }

    bool Next(Row& row, RowId& rowid) override {
        if (!reader_.ReadRecord(fields_)) {
            return false;
        }
        if (fields_.size() != columns_.size()) {
            throw FileFormatError::FieldCountMismatch(path_, reader_.RecordLine(), columns_.size(),
                                                      fields_.size());
        }
        row.resize(columns_.size());
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (fields_[i].empty() || !wanted_[i]) {
                row[i] = Variant();
                continue;
            }
            std::string text =
                DecodeField(codec_, fields_[i], path_, reader_.RecordLine(), columns_[i].Name);
            const ColumnType type = columns_[i].Type;
            auto value = ParseTextValue(text, type, settings_.Values);
            if (value) {
                row[i] = std::move(*value);
            } else if (type == ColumnType::Integer || type == ColumnType::Double) {
                row[i] = Variant(NumberTextWithPoint(std::move(text), settings_.Values));
            } else {
                row[i] = Variant(std::move(text));
            }
        }
        rowid = ++rowCount_;
        return true;
    }

  private:
    CsvReader reader_;
    const TextTableSettings& settings_;
    const TextCodec& codec_;
    const std::vector<Column>& columns_;
    std::string path_;
    std::vector<bool> wanted_;
    std::vector<std::string> fields_;
    RowId rowCount_ = 0;
};

}  // namespace

TextTable::TextTable(std::string path, TextTableSettings settings, bool readOnly)
    : path_(std::move(path)), settings_(std::move(settings)), readOnly_(readOnly) {
    for (const char c : {settings_.Dialect.Delimiter, settings_.Dialect.Quote, '\r', '\n'}) {
        quotedBy_.set(static_cast<unsigned char>(c));
    }
    file_ = std::make_unique<FileHandle>(
        path_, readOnly_ ? FileHandle::Access::Read : FileHandle::Access::ReadWriteWhenAllowed);
    const std::uint64_t size = file_->Size();
    const std::string sample = ReadSample(*file_, size);
    // A byte-order mark says more than any setting; without one the setting, then a guess.
    utf16_ = Utf16OrderOfMark(sample);
    const std::string codePage =
        utf16_ ? Utf16CodePage(*utf16_)
               : settings_.CodePage.value_or(TextCodec::Detect(sample, sample.size() == size));
    utf16_ = Utf16OrderOf(codePage);
    // A UTF-16 file reaches the CSV reader as UTF-8, so its fields are UTF-8.
    codec_ = std::make_unique<TextCodec>(utf16_ ? "UTF-8" : codePage,
                                         utf16_.has_value() || settings_.CodePage.has_value());
    // Read as the file is, up to the end of its last whole record: a write cuts a torn tail.
    FindEnd(SoundEnd());
    DetectLineEnd();
    ReadColumns();
}

void TextTable::FindEnd(std::uint64_t end) {
    committedLength_ = end;
    needsLineEnd_ = committedLength_ > 0 && !EndsWithLineEnd(committedLength_);
}

std::unique_ptr<ByteSource> TextTable::Source(std::uint64_t length) const {
    auto bytes = std::make_unique<FileByteSource>(*file_, 0, length);
    if (!utf16_) {
        return bytes;
    }
    return std::make_unique<Utf16ByteSource>(std::move(bytes), *utf16_, path_);
}

bool TextTable::EndsWithLineEnd(std::uint64_t size) const {
    const std::uint64_t unit = utf16_ ? 2 : 1;
    if (size < unit) {
        return false;
    }
    char last[2] = {};
    file_->ReadAt(size - unit, last, static_cast<std::size_t>(unit));
    const char c = !utf16_ ? last[0] : *utf16_ == Utf16Order::LittleEndian ? last[0] : last[1];
    const char other = !utf16_ ? '\0' : *utf16_ == Utf16Order::LittleEndian ? last[1] : last[0];
    return other == '\0' && (c == '\n' || c == '\r');
}

void TextTable::DetectLineEnd() {
    // The line end of the first record is the file's own; one inside a quoted field may differ.
    CsvReader reader(Source(committedLength_), path_, settings_.Dialect);
    std::vector<std::string> fields;
    try {
        if (reader.ReadRecord(fields) && reader.LastRecordEnded()) {
            lineEnd_ = reader.LastLineEnd();
        }
    } catch (const FileFormatError&) {
        // A damaged first record keeps the default; reading the file reports the damage.
    }
}

void TextTable::RepairTail() {
    const std::uint64_t end = SoundEnd();
    if (end != file_->Size()) {
        file_->Truncate(end);
        written_ = true;
    }
}

std::uint64_t TextTable::SoundEnd() {
    const std::uint64_t size = file_->Size();
    // Without trailing NUL bytes, reading backwards in blocks.
    char block[4096];
    std::uint64_t end = size;
    while (end > 0) {
        const std::uint64_t start = end > sizeof block ? end - sizeof block : 0;
        const std::size_t n = file_->ReadAt(start, block, static_cast<std::size_t>(end - start));
        std::size_t i = n;
        while (i > 0 && block[i - 1] == '\0') {
            --i;
        }
        end = start + i;
        if (i > 0) {
            break;
        }
    }
    // In UTF-16 a character's last byte may be zero ("\n" is 0A 00): keep whole characters.
    if (utf16_ && end % 2 != 0) {
        ++end;
    }
    if (end == 0 || EndsWithLineEnd(end)) {
        return end;
    }
    // The last record has no line end: read the file to find where it starts and whether it is
    // whole.
    CsvReader reader(Source(end), path_, settings_.Dialect);
    std::vector<std::string> fields;
    std::uint64_t previousEnd = 0;
    std::uint64_t lastStart = 0;
    std::size_t expected = settings_.Columns.size();
    std::size_t lastCount = 0;
    bool first = true;
    try {
        while (reader.ReadRecord(fields)) {
            if (first && expected == 0) {
                expected = fields.size();
            }
            first = false;
            lastStart = previousEnd;
            lastCount = fields.size();
            previousEnd = reader.Consumed();
        }
    } catch (const FileFormatError& error) {
        if (error.Kind() == FileErrorKind::UnterminatedQuote) {
            return TornRecordStart(previousEnd, end);
        }
        incompleteTail_ = true;
        return end;
    }
    return lastCount != expected ? TornRecordStart(lastStart, end) : end;
}

std::uint64_t TextTable::TornRecordStart(std::uint64_t start, std::uint64_t size) {
    // A torn record is one record; a longer malformed tail is no crash's doing, so it is left for
    // the reader to report rather than cut away. In a UTF-16 file the reader counts UTF-8 bytes,
    // not the file's: the tail is left there too, and no rows are appended after it.
    if (utf16_ || size - start > kMaxTornRecordBytes) {
        incompleteTail_ = true;
        return size;
    }
    return start;
}

void TextTable::ReadColumns() {
    CsvReader reader(Source(committedLength_), path_, settings_.Dialect);
    std::vector<std::string> fields;
    std::vector<std::string> names;
    const bool fromSchema = !settings_.Columns.empty();
    if (settings_.HasHeader && reader.ReadRecord(fields)) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            names.push_back(
                DecodeField(*codec_, fields[i], path_, reader.RecordLine(), std::to_string(i + 1)));
        }
    }
    if (fromSchema) {
        columns_ = settings_.Columns;
        return;
    }
    settings_.Values.ExactNumbersOnly = true;
    std::vector<TypeInference> inference(names.size());
    // A damaged row ends the guessing: the columns are declared all the same, and reading the
    // file reports the damage at its row whatever columns a statement names.
    try {
        for (int row = 0; settings_.MaxScanRows == 0 || row < settings_.MaxScanRows; ++row) {
            if (!reader.ReadRecord(fields)) {
                break;
            }
            if (names.empty() && inference.empty()) {
                inference.resize(fields.size());
            }
            if (fields.size() != inference.size()) {
                break;
            }
            for (std::size_t i = 0; i < fields.size(); ++i) {
                inference[i].Observe(codec_->Decode(fields[i]), settings_.Values);
            }
        }
    } catch (const FileFormatError&) {
    } catch (const EConvertError&) {
    }
    for (std::size_t i = 0; i < inference.size(); ++i) {
        Column column;
        column.Name = i < names.size() ? names[i] : "F" + std::to_string(i + 1);
        column.Type = inference[i].Result();
        columns_.push_back(std::move(column));
    }
    if (columns_.empty()) {
        throw FileFormatError::Refused(path_,
                                       "the file is empty: with no header row and no columns in "
                                       "schema.ini, it has no columns to read or write");
    }
}

std::unique_ptr<RowCursor> TextTable::Scan(const std::vector<bool>& wanted) {
    return std::make_unique<TextCursor>(Source(committedLength_), path_, settings_, *codec_,
                                        columns_, wanted);
}

void TextTable::CheckWrite(WriteKind kind) const {
    file_->CheckWritable();
    if (incompleteTail_) {
        throw FileFormatError::Refused(
            path_, "the file ends with an incomplete record, so no rows are appended to it");
    }
    if (kind != WriteKind::Insert) {
        throw FileFormatError::Refused(
            path_, "Updating and deleting rows is not supported by the Text format");
    }
}

Row TextTable::PrepareRow(Row values) const {
    Row row = ConvertRow(std::move(values), columns_, path_);
    if (codec_->HoldsEveryCharacter()) {
        return row;
    }
    // A value the file's code page cannot hold fails its own statement, not the commit.
    prepared_.Remember(row, EncodeRecord(row));
    return row;
}

std::string TextTable::EncodeRecord(const Row& row) const {
    std::string record;
    record.reserve(lastRecordSize_);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        try {
            if (i > 0) {
                record += settings_.Dialect.Delimiter;
            }
            AppendField(record, codec_->Encode(FormatTextValue(row[i], settings_.Values)));
        } catch (const EConvertError& error) {
            throw FileFormatError::BadValue(path_, 0, columns_[i].Name, error.Message());
        }
    }
    record += lineEnd_;
    lastRecordSize_ = record.size();
    return record;
}

void TextTable::AppendField(std::string& record, std::string_view field) const {
    const char quote = settings_.Dialect.Quote;
    const bool needsQuotes =
        quote != '\0' &&
        (std::ranges::any_of(field,
                             [&](char c) { return quotedBy_[static_cast<unsigned char>(c)]; }) ||
         field.starts_with(' ') || field.ends_with(' '));
    if (!needsQuotes) {
        record += field;
        return;
    }
    record += quote;
    for (const char c : field) {
        record += c;
        if (c == quote) {
            record += quote;
        }
    }
    record += quote;
}

std::string TextTable::FormatRecord(const std::vector<std::string>& fields) const {
    std::string record;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            record += settings_.Dialect.Delimiter;
        }
        AppendField(record, fields[i]);
    }
    return record + lineEnd_;
}

void TextTable::Apply(const ChangeSet& changes) {
    if (readOnly_) {
        throw FileFormatError::Refused(path_, "the data source is opened read-only");
    }
    CheckWrite(changes.Updates.empty() && changes.Deletes.empty() ? WriteKind::Insert
                                                                  : WriteKind::Update);
    if (changes.Inserts.empty()) {
        return;
    }
    // Other writers may have appended since the lock was taken: the rows go to the end the file
    // has now. A file that kept the size of this writer's last commit ends as that commit left it.
    if (!lease_) {
        lease_ = std::make_unique<FileLease>(*file_);
    }
    const FileLease::Hold lock(*lease_);
    if (lock.TakenNow() && lock.Size() != committedLength_) {
        RepairTail();
        FindEnd(file_->Size());
        CheckWrite(WriteKind::Insert);
    }
    std::string bytes;
    if (needsLineEnd_) {
        bytes += lineEnd_;
    }
    if (committedLength_ == 0 && settings_.HasHeader) {
        std::vector<std::string> names;
        for (const Column& column : columns_) {
            names.push_back(codec_->Encode(column.Name));
        }
        bytes += FormatRecord(names);
    }
    for (const Row& row : changes.Inserts) {
        const std::string* prepared = prepared_.Find(row);
        bytes += prepared != nullptr ? *prepared : EncodeRecord(row);
    }
    if (utf16_) {
        bytes = EncodeUtf16(bytes, *utf16_);
        if (committedLength_ == 0) {
            bytes.insert(0, Utf16Mark(*utf16_));
        }
    }
    try {
        file_->WriteAt(committedLength_, bytes);
    } catch (...) {
        file_->Truncate(committedLength_);
        throw;
    }
    committedLength_ += bytes.size();
    needsLineEnd_ = false;
    written_ = true;
}

void TextTable::Close() {
    lease_.reset();
    if (written_) {
        file_->Sync();
    }
}

}  // namespace quorvane::ado::filedb
