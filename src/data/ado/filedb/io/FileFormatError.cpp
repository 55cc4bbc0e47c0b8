/*
 * Builds the errors raised for data files. Each factory picks a kind, fills in as much of the
 * position as it is given and words the detail; the constructor then composes the message from
 * position and detail. Kind and position stay readable beside the message, so a handler can tell
 * errors apart without parsing text.
 */
#include "data/ado/filedb/io/FileFormatError.h"

namespace quorvane::ado::filedb {
namespace {

// The separator before the column depends on the row: "a.dbf: row 3, column NAME: ..." with a row,
// "a.dbf: column NAME: ..." without one, and "a.dbf: ..." with neither.
std::string Compose(const FilePosition& position, const std::string& detail) {
    std::string text = position.File;
    if (position.Row > 0) {
        text += ": row " + std::to_string(position.Row);
        if (!position.Column.empty()) {
            text += ", column " + position.Column;
        }
    } else if (!position.Column.empty()) {
        text += ": column " + position.Column;
    }
    return text + ": " + detail;
}

// Turns a counted column into the text FilePosition holds. Zero or less gives an empty string,
// which makes Compose leave the column out.
std::string ColumnNumber(std::int64_t column) {
    return column > 0 ? std::to_string(column) : std::string();
}

}  // namespace

// The base class is built before the members, so Compose reads position while it is still whole;
// only afterwards is it moved into position_.
FileFormatError::FileFormatError(FileErrorKind kind, FilePosition position,
                                 const std::string& detail)
    : EOleException(Compose(position, detail)), kind_(kind), position_(std::move(position)) {}

FileFormatError FileFormatError::CannotOpen(const std::string& file, const std::string& reason) {
    return {FileErrorKind::CannotOpen, {file, 0, {}}, "cannot open: " + reason};
}

FileFormatError FileFormatError::CannotWrite(const std::string& file, const std::string& reason) {
    return {FileErrorKind::CannotWrite, {file, 0, {}}, "cannot write: " + reason};
}

FileFormatError FileFormatError::UnterminatedQuote(const std::string& file, std::int64_t row,
                                                   std::int64_t column) {
    return {FileErrorKind::UnterminatedQuote,
            {file, row, ColumnNumber(column)},
            "quoted field is not closed before the end of the file"};
}

FileFormatError FileFormatError::NulByte(const std::string& file, std::int64_t row,
                                         std::int64_t column) {
    return {FileErrorKind::NulByte, {file, row, ColumnNumber(column)}, "NUL byte in the text"};
}

FileFormatError FileFormatError::FieldTooLong(const std::string& file, std::int64_t row,
                                              std::int64_t column, std::size_t limit) {
    return {FileErrorKind::FieldTooLong,
            {file, row, ColumnNumber(column)},
            "field is longer than " + std::to_string(limit) + " bytes"};
}

FileFormatError FileFormatError::TooManyFields(const std::string& file, std::int64_t row,
                                               std::size_t limit) {
    // The record as a whole is at fault, so the position has a row but no column.
    return {FileErrorKind::TooManyFields,
            {file, row, {}},
            "record has more than " + std::to_string(limit) + " fields"};
}

FileFormatError FileFormatError::FieldCountMismatch(const std::string& file, std::int64_t row,
                                                    std::size_t expected, std::size_t found) {
    // Both counts have the same type, so swapped arguments would compile and reverse the message.
    return {FileErrorKind::FieldCountMismatch,
            {file, row, {}},
            "expected " + std::to_string(expected) + " fields, found " + std::to_string(found)};
}

FileFormatError FileFormatError::BadValue(const std::string& file, std::int64_t row,
                                          const std::string& column, const std::string& reason) {
    // The column is taken as text and shown as given, and reason is the whole detail, with no
    // prefix added.
    return {FileErrorKind::BadValue, {file, row, column}, reason};
}

FileFormatError FileFormatError::BadSchema(const std::string& file, const std::string& reason) {
    return {FileErrorKind::BadSchema, {file, 0, {}}, reason};
}

FileFormatError FileFormatError::Corrupt(const std::string& file, const std::string& reason) {
    // Shares its kind with CorruptValue. A handler that tests Kind alone sees both; the row and
    // column tell them apart.
    return {FileErrorKind::CorruptFile, {file, 0, {}}, "damaged file: " + reason};
}

FileFormatError FileFormatError::CorruptValue(const std::string& file, std::int64_t row,
                                              const std::string& column,
                                              const std::string& reason) {
    return {FileErrorKind::CorruptFile, {file, row, column}, "damaged file: " + reason};
}

FileFormatError FileFormatError::MissingMemo(const std::string& file, std::int64_t row,
                                             const std::string& column,
                                             const std::string& memoFile) {
    // The position names the file passed as file; the path of the absent memo file appears only in
    // the detail.
    return {
        FileErrorKind::MissingMemo, {file, row, column}, "memo file " + memoFile + " is missing"};
}

FileFormatError FileFormatError::Refused(const std::string& file, const std::string& reason) {
    return {FileErrorKind::Refused, {file, 0, {}}, reason};
}

FileFormatError FileFormatError::Locked(const std::string& file,
                                        std::chrono::milliseconds timeout) {
    // Whole seconds are shown as seconds: 5000 gives "5 s", 1500 gives "1500 ms".
    const auto count = timeout.count();
    const std::string span =
        count % 1000 == 0 ? std::to_string(count / 1000) + " s" : std::to_string(count) + " ms";
    return {FileErrorKind::Locked,
            {file, 0, {}},
            "the file is locked by another writer and was not released within " + span};
}

}  // namespace quorvane::ado::filedb
