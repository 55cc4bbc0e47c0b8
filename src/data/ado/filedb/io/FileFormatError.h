// Errors in the contents of a data file (a malformed CSV record, a corrupt .dbf header, a value
// that does not fit its column) are data: a kind and a position (file, row, column). They are
// raised through the named factory functions below so that every message has the same form:
// "<file>: row <n>, column <c>: <what>".
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "data/Errors.h"

namespace quorvane::ado::filedb {

enum class FileErrorKind {
    CannotOpen,
    CannotWrite,
    UnterminatedQuote,
    NulByte,
    FieldTooLong,
    TooManyFields,
    FieldCountMismatch,
    BadValue,
    BadSchema,
    CorruptFile,
    MissingMemo,
    Refused,
    Locked,
};

struct FilePosition {
    std::string File;
    std::int64_t Row = 0;  // 1-based; 0 when the error is not about one row
    std::string Column;    // a name or a 1-based number; empty when not about one column
};

class FileFormatError : public EOleException {
  public:
    FileFormatError(FileErrorKind kind, FilePosition position, const std::string& detail);
    FileErrorKind Kind() const { return kind_; }
    const FilePosition& Position() const { return position_; }

    static FileFormatError CannotOpen(const std::string& file, const std::string& reason);
    static FileFormatError CannotWrite(const std::string& file, const std::string& reason);
    static FileFormatError UnterminatedQuote(const std::string& file, std::int64_t row,
                                             std::int64_t column);
    static FileFormatError NulByte(const std::string& file, std::int64_t row, std::int64_t column);
    static FileFormatError FieldTooLong(const std::string& file, std::int64_t row,
                                        std::int64_t column, std::size_t limit);
    static FileFormatError TooManyFields(const std::string& file, std::int64_t row,
                                         std::size_t limit);
    static FileFormatError FieldCountMismatch(const std::string& file, std::int64_t row,
                                              std::size_t expected, std::size_t found);
    static FileFormatError BadValue(const std::string& file, std::int64_t row,
                                    const std::string& column, const std::string& reason);
    static FileFormatError BadSchema(const std::string& file, const std::string& reason);
    static FileFormatError Corrupt(const std::string& file, const std::string& reason);
    // Damage found while reading one value (a memo or BLOB kept in a file of its own).
    static FileFormatError CorruptValue(const std::string& file, std::int64_t row,
                                        const std::string& column, const std::string& reason);
    static FileFormatError MissingMemo(const std::string& file, std::int64_t row,
                                       const std::string& column, const std::string& memoFile);
    static FileFormatError Refused(const std::string& file, const std::string& reason);
    // Another writer held the file's lock for longer than timeout.
    static FileFormatError Locked(const std::string& file, std::chrono::milliseconds timeout);

  private:
    FileErrorKind kind_;
    FilePosition position_;
};

}  // namespace quorvane::ado::filedb
