// A streaming reader of delimited text (RFC 4180 and its common dialects): fields separated by a
// delimiter, optionally enclosed in a quote character with inner quotes doubled, records ended by
// CR LF, LF or CR, line ends allowed inside quoted fields. It reads through a fixed-size buffer,
// so its memory does not grow with the file, only with the longest field; a field is limited to
// kMaxFieldBytes (far above any field the program writes, a BLOB exported whole included) and a
// record to kMaxFields fields. Blank lines are skipped and a UTF-8 byte-order mark at the start is
// dropped. Fields come out as the file's bytes: decoding is the caller's business. Malformed input
// raises FileFormatError with the file, the line the record starts on and the field number.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/ado/filedb/io/ByteSource.h"

namespace quorvane::ado::filedb {

struct CsvDialect {
    char Delimiter = ',';
    char Quote = '"';  // '\0': no quoting
};

class CsvReader {
  public:
    static constexpr std::size_t kBufferSize = 64 * 1024;
    static constexpr std::size_t kMaxFieldBytes = 256 * 1024 * 1024;
    static constexpr std::size_t kMaxFields = 4096;

    CsvReader(std::unique_ptr<ByteSource> source, std::string fileName, CsvDialect dialect,
              std::size_t maxFieldBytes = kMaxFieldBytes);

    // Reads the next record into fields; false at the end of the input.
    bool ReadRecord(std::vector<std::string>& fields);
    // The line the last record started on (1-based).
    std::int64_t RecordLine() const { return recordLine_; }
    // Bytes consumed so far, counted from the start of the source (the BOM included).
    std::uint64_t Consumed() const { return consumed_ - (end_ - pos_); }
    // Whether the last record was ended by a line end (false: by the end of the input).
    bool LastRecordEnded() const { return !lastLineEnd_.empty(); }
    // The line end that ended the last record: "\r\n", "\n" or "\r"; empty at the end of the
    // input. Line ends inside quoted fields do not count.
    std::string_view LastLineEnd() const { return lastLineEnd_; }

  private:
    bool Fill();
    int Get();
    int Peek();
    void ReadQuoted(std::string& field, std::size_t column);
    void ReadUnquoted(std::string& field, std::size_t column);
    void Append(std::string& field, const char* data, std::size_t size, std::size_t column);

    std::unique_ptr<ByteSource> source_;
    std::string fileName_;
    CsvDialect dialect_;
    std::size_t maxFieldBytes_;
    std::unique_ptr<std::array<char, kBufferSize>> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::uint64_t consumed_ = 0;
    bool atStart_ = true;
    bool eof_ = false;
    std::int64_t line_ = 1;
    std::int64_t recordLine_ = 0;
    std::string_view lastLineEnd_ = "\n";
};

}  // namespace quorvane::ado::filedb
