// One delimited text file as a table of the Text format. Columns come from schema.ini when it
// describes the file, else from the header row (or F1, F2, ... without one) with types inferred
// from the first MaxScanRows rows. Rows are streamed with CsvReader; a field that does not have
// its column's form is returned as its text, unchanged. INSERT appends rows in the file's own
// delimiter, quoting, line end (the one ending its first record) and encoding (UTF-16 when the
// file starts with its byte-order mark or CharacterSet says Unicode); UPDATE and DELETE are
// refused. An empty file is a table only where schema.ini gives its columns. A commit holds the
// file's lock (FileLease: kept from one commit to the next while the table commits often) and
// appends at the end the file has then, so that rows other writers appended meanwhile stay;
// when the file's size is not the one this table's last commit left, the end is repaired as
// below first. A file the system does not let us
// write is read, and writes to it fail with the system's reason.
//
// Recovery: opening and reading write nothing; rows are read up to the end a repair would leave.
// A write (under the lock) cuts NUL bytes at the end (blocks a crash left unwritten), and a last
// line without a line end is cut only when it is not a complete
// record (an unclosed quote, or not as many fields as the first row) and not longer than a
// record can be (1 MB): a last record written whole by another program without a final line
// end is kept, and a line end is written before the next row appended to it. A longer malformed
// end is left as it is, and no rows are appended after it.
#pragma once

#include <bitset>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "data/ado/filedb/io/FileHandle.h"
#include "data/ado/filedb/io/FileLease.h"
#include "data/ado/filedb/io/TextCodec.h"
#include "data/ado/filedb/sql/EncodedRowMemo.h"
#include "data/ado/filedb/sql/TableModule.h"
#include "data/ado/filedb/text/CsvReader.h"
#include "data/ado/filedb/text/SchemaIni.h"
#include "data/ado/filedb/text/TextValue.h"
#include "data/ado/filedb/text/Utf16Text.h"

namespace quorvane::ado::filedb {

struct TextTableSettings {
    bool HasHeader = true;
    CsvDialect Dialect;
    std::optional<std::string> CodePage;
    int MaxScanRows = 25;
    TextValueFormat Values;
    std::vector<Column> Columns;  // from schema.ini; empty: from the file
};

class TextTable : public Table {
  public:
    TextTable(std::string path, TextTableSettings settings, bool readOnly);

    const std::vector<Column>& Columns() const override { return columns_; }
    std::unique_ptr<RowCursor> Scan(const std::vector<bool>& wanted) override;
    void CheckWrite(WriteKind kind) const override;
    Row PrepareRow(Row values) const override;
    void Apply(const ChangeSet& changes) override;
    void Close() override;

  private:
    static constexpr std::uint64_t kMaxTornRecordBytes = 1024 * 1024;

    // The file's bytes up to length as the CSV reader reads them (UTF-16 as UTF-8).
    std::unique_ptr<ByteSource> Source(std::uint64_t length) const;
    bool EndsWithLineEnd(std::uint64_t size) const;
    void DetectLineEnd();
    // Cuts the file to SoundEnd(); called by a write under the file's lock.
    void RepairTail();
    // The length of the file without what a torn write of ours leaves at its end: NUL bytes, a
    // last record without its line end that is cut short. Writes nothing.
    std::uint64_t SoundEnd();
    // Takes end as the file's end: its length, and whether its last line lacks a line end.
    void FindEnd(std::uint64_t end);
    // Where the file is cut for a torn record from start to size: start, or size when the tail
    // is too long to be one record (the reader reports it).
    std::uint64_t TornRecordStart(std::uint64_t start, std::uint64_t size);
    void ReadColumns();
    // Appends an encoded field to a record (the caller writes the delimiter before it), quoted
    // when it holds the delimiter, the quote or a line break, or starts or ends with a blank.
    void AppendField(std::string& record, std::string_view field) const;
    std::string FormatRecord(const std::vector<std::string>& fields) const;
    // The row as a record of the file: each value formatted, encoded and appended. A value the
    // code page cannot hold raises BadValue.
    std::string EncodeRecord(const Row& row) const;

    std::string path_;
    TextTableSettings settings_;
    bool readOnly_;
    std::unique_ptr<FileHandle> file_;
    std::unique_ptr<FileLease> lease_;  // from the first commit
    std::unique_ptr<TextCodec> codec_;
    std::optional<Utf16Order> utf16_;  // set for a UTF-16 file
    std::vector<Column> columns_;
    std::uint64_t committedLength_ = 0;
    std::string lineEnd_ = "\r\n";
    bool needsLineEnd_ = false;
    bool incompleteTail_ = false;  // a malformed end too long to be a torn record
    bool written_ = false;
    mutable EncodedRowMemo prepared_;         // the last row checked, as a record
    mutable std::size_t lastRecordSize_ = 0;  // the size of the last record encoded
    std::bitset<256> quotedBy_;               // the bytes that make a field quoted
};

}  // namespace quorvane::ado::filedb
