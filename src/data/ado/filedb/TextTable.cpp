/*
 * Serves a delimited text file as a table that can be scanned and appended to. Opening for writing
 * first repairs the file's tail; then the length, code page, line end and columns are settled in
 * that order, each from what came before. Scans read only up to committedLength_, and Apply
 * appends at that same offset and moves it forward once the write has succeeded. Values pass
 * through the codec and the text value functions in both directions, so reading and writing share
 * one set of settings.
 */
#include "data/ado/filedb/TextTable.h"

#include "data/ado/filedb/ColumnValue.h"
#include "data/ado/filedb/FileFormatError.h"

namespace quorvane::ado::filedb {
namespace {

constexpr std::size_t kSampleBytes = 64 * 1024;

std::string ReadSample(const FileHandle& file, std::uint64_t limit) {
    // The limit caps the buffer, so a 10-byte file gives a 10-byte sample and a large one gives
    // 65536 bytes.
    std::string sample(static_cast<std::size_t>(std::min<std::uint64_t>(kSampleBytes, limit)),
                       '\0');
    sample.resize(file.ReadAt(0, sample.data(), sample.size()));
    return sample;
}

// Holds references to the table's settings, codec and columns, so the table must outlive its
// cursors. The length is copied at creation, so rows appended later stay outside a running scan.
class TextCursor : public RowCursor {
  public:
    TextCursor(const FileHandle& file, std::uint64_t length, const TextTableSettings& settings,
               const TextCodec& codec, const std::vector<Column>& columns, std::vector<bool> wanted)
        : reader_(std::make_unique<FileByteSource>(file, 0, length), file.Path(), settings.Dialect),
          settings_(settings),
          codec_(codec),
          columns_(columns),
          path_(file.Path()),
          wanted_(std::move(wanted)) {
        // The header is consumed here so that the first call of Next returns data, not column
        // names.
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
            // An empty field reads as null, whatever the column's type. An unwanted column is null
            // too, which saves decoding and parsing it, but its field still counts in the check
            // above.
            if (fields_[i].empty() || !wanted_[i]) {
                row[i] = Variant();
                continue;
            }
            std::string text = codec_.Decode(fields_[i]);
            auto value = ParseTextValue(text, columns_[i].Type, settings_.Values);
            // Text that does not parse as the column's type is returned as text instead of failing
            // the scan.
            row[i] = value ? std::move(*value) : Variant(std::move(text));
        }
        // Row ids are positions counted from 1 after the header; nothing in the file stores them.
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
    file_ = std::make_unique<FileHandle>(
        path_, readOnly_ ? FileHandle::Access::Read : FileHandle::Access::ReadWrite);
    // The repair may shorten the file, so it must come before the length is taken and the sample
    // is read.
    if (!readOnly_) {
        RepairTail();
    }
    committedLength_ = file_->Size();
    const std::string sample = ReadSample(*file_, committedLength_);
    // A configured code page wins over detection. The flag tells Detect whether the sample is the
    // whole file: true for 100 bytes, false above 65536, where the sample may end inside a
    // character.
    codec_ = std::make_unique<TextCodec>(
        settings_.CodePage.value_or(TextCodec::Detect(sample, sample.size() == committedLength_)));
    // Appended records follow the first line end in the sample: "a\r\nb" selects "\r\n". Without a
    // newline there, lineEnd_ keeps its initial value.
    if (const auto newline = sample.find('\n'); newline != std::string::npos) {
        lineEnd_ = newline > 0 && sample[newline - 1] == '\r' ? "\r\n" : "\n";
    }
    if (committedLength_ > 0) {
        char last = 0;
        file_->ReadAt(committedLength_ - 1, &last, 1);
        needsLineEnd_ = last != '\n' && last != '\r';
    }
    ReadColumns();
}

// Trims trailing NULs, then judges the last record only if no line end closes it. An unclosed
// quote or a wrong field count marks it as torn.
void TextTable::RepairTail() {
    std::uint64_t size = file_->Size();
    // Cut trailing NUL bytes, reading backwards in blocks.
    char block[4096];
    std::uint64_t end = size;
    // With 10000 bytes of which the last 5000 are NUL, the first block (5904 to 10000) is all NUL
    // and moves end to 5904. The next starts at 1808, keeps 3192 bytes and stops with end at 5000.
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
    if (end != size) {
        file_->Truncate(end);
        size = end;
        written_ = true;
    }
    if (size == 0) {
        return;
    }
    char last = 0;
    file_->ReadAt(size - 1, &last, 1);
    if (last == '\n' || last == '\r') {
        return;
    }
    // The last record has no line end: read the file to find where it starts and whether it is
    // whole.
    CsvReader reader(std::make_unique<FileByteSource>(*file_, 0, size), path_, settings_.Dialect);
    std::vector<std::string> fields;
    std::uint64_t previousEnd = 0;
    std::uint64_t lastStart = 0;
    std::size_t expected = settings_.Columns.size();
    std::size_t lastCount = 0;
    bool first = true;
    try {
        while (reader.ReadRecord(fields)) {
            // Without columns from the schema, the first record sets the field count the last one
            // must match.
            if (first && expected == 0) {
                expected = fields.size();
            }
            first = false;
            // lastStart trails by one record: for records ending at 20, 45 and 60 it finishes at
            // 45 and previousEnd at 60. If the reader throws, previousEnd is where the failing
            // record starts.
            lastStart = previousEnd;
            lastCount = fields.size();
            previousEnd = reader.Consumed();
        }
    } catch (const FileFormatError& error) {
        if (error.Kind() == FileErrorKind::UnterminatedQuote) {
            CutTornRecord(previousEnd, size);
        } else {
            // Any other format error leaves the bytes alone and only blocks writing, through
            // CheckWrite.
            incompleteTail_ = true;
        }
        return;
    }
    // With three columns, "7,Bo" is cut, while "7,Bo,4" stays and merely lacks its line end, which
    // Apply adds before the next record.
    if (lastCount != expected) {
        CutTornRecord(lastStart, size);
    }
}

void TextTable::CutTornRecord(std::uint64_t start, std::uint64_t size) {
    // A torn record is one record; a longer malformed tail is no crash's doing, so it is left for
    // the reader to report rather than cut away.
    if (size - start > kMaxTornRecordBytes) {
        incompleteTail_ = true;
        return;
    }
    file_->Truncate(start);
    written_ = true;
}

void TextTable::ReadColumns() {
    CsvReader reader(std::make_unique<FileByteSource>(*file_, 0, committedLength_), path_,
                     settings_.Dialect);
    std::vector<std::string> fields;
    std::vector<std::string> names;
    const bool fromSchema = !settings_.Columns.empty();
    if (settings_.HasHeader && reader.ReadRecord(fields)) {
        for (const auto& field : fields) {
            names.push_back(codec_->Decode(field));
        }
    }
    // Schema columns replace both the header's names and type inference, so no data rows are
    // scanned.
    if (fromSchema) {
        columns_ = settings_.Columns;
        return;
    }
    std::vector<TypeInference> inference(names.size());
    // MaxScanRows of 0 scans the whole file; otherwise rows beyond the limit have no influence on
    // the types.
    for (int row = 0; settings_.MaxScanRows == 0 || row < settings_.MaxScanRows; ++row) {
        if (!reader.ReadRecord(fields)) {
            break;
        }
        // Without a header the first data row fixes the column count; with one, the header has
        // already done so.
        if (names.empty() && inference.empty()) {
            inference.resize(fields.size());
        }
        if (fields.size() != inference.size()) {
            throw FileFormatError::FieldCountMismatch(path_, reader.RecordLine(), inference.size(),
                                                      fields.size());
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            inference[i].Observe(codec_->Decode(fields[i]), settings_.Values);
        }
    }
    for (std::size_t i = 0; i < inference.size(); ++i) {
        Column column;
        // Columns without a header name are called F1, F2 and so on.
        column.Name = i < names.size() ? names[i] : "F" + std::to_string(i + 1);
        column.Type = inference[i].Result();
        columns_.push_back(std::move(column));
    }
    if (columns_.empty()) {
        throw FileFormatError::Corrupt(path_,
                                       "the file has no header and no columns in schema.ini");
    }
}

std::unique_ptr<RowCursor> TextTable::Scan(const std::vector<bool>& wanted) {
    return std::make_unique<TextCursor>(*file_, committedLength_, settings_, *codec_, columns_,
                                        wanted);
}

void TextTable::CheckWrite(WriteKind kind) const {
    if (incompleteTail_) {
        throw FileFormatError::Refused(
            path_, "the file ends with an incomplete record, so no rows are appended to it");
    }
    if (kind != WriteKind::Insert) {
        throw FileFormatError::Refused(
            path_, "Updating and deleting rows is not supported by the Text format");
    }
}

Row TextTable::PrepareRow(const Row& values) const {
    Row row = ConvertRow(values, columns_, path_);
    // A value the file's code page cannot hold fails its own statement, not the commit.
    for (std::size_t i = 0; i < row.size(); ++i) {
        try {
            // The encoded text is discarded; only the failure matters, since Apply encodes the row
            // again.
            codec_->Encode(FormatTextValue(row[i], settings_.Values));
        } catch (const EConvertError& error) {
            throw FileFormatError::BadValue(path_, 0, columns_[i].Name, error.Message());
        }
    }
    return row;
}

// Expects fields already encoded. With a quote character of '"', the field say "hi" becomes "say
// ""hi""", and outer spaces also cause quoting. A NUL quote character turns quoting off.
std::string TextTable::FormatRecord(const std::vector<std::string>& fields) const {
    const char quote = settings_.Dialect.Quote;
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out += settings_.Dialect.Delimiter;
        }
        const std::string& field = fields[i];
        const bool needsQuotes =
            quote != '\0' && (field.find_first_of(std::string{settings_.Dialect.Delimiter, quote,
                                                              '\r', '\n'}) != std::string::npos ||
                              field.starts_with(' ') || field.ends_with(' '));
        if (!needsQuotes) {
            out += field;
            continue;
        }
        out += quote;
        for (const char c : field) {
            out += c;
            if (c == quote) {
                out += quote;
            }
        }
        out += quote;
    }
    return out + lineEnd_;
}

void TextTable::Apply(const ChangeSet& changes) {
    if (readOnly_) {
        throw FileFormatError::Refused(path_, "the data source is opened read-only");
    }
    // One update or delete refuses the whole change set, its inserts included.
    CheckWrite(changes.Updates.empty() && changes.Deletes.empty() ? WriteKind::Insert
                                                                  : WriteKind::Update);
    if (changes.Inserts.empty()) {
        return;
    }
    // All records are gathered into one buffer, so a failure while formatting leaves the file
    // untouched.
    std::string bytes;
    if (needsLineEnd_) {
        bytes += lineEnd_;
    }
    std::vector<std::string> fields(columns_.size());
    // An empty file gets its header together with its first rows.
    if (committedLength_ == 0 && settings_.HasHeader) {
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            fields[i] = codec_->Encode(columns_[i].Name);
        }
        bytes += FormatRecord(fields);
    }
    for (const Row& row : changes.Inserts) {
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            fields[i] = codec_->Encode(FormatTextValue(row[i], settings_.Values));
        }
        bytes += FormatRecord(fields);
    }
    try {
        file_->WriteAt(committedLength_, bytes);
    } catch (...) {
        // Drops whatever part of the write reached the file, so it ends again at the last
        // committed record.
        file_->Truncate(committedLength_);
        throw;
    }
    // Moved only after success. A 100-byte file without a final line end that gains "5,Al"
    // receives "\n5,Al\n" and grows to 106.
    committedLength_ += bytes.size();
    needsLineEnd_ = false;
    written_ = true;
}

// Apply does not sync; changes, including tail repairs, are synced here.
void TextTable::Close() {
    if (written_) {
        file_->Sync();
    }
}

}  // namespace quorvane::ado::filedb
