/*
 * Splits a byte stream into records, one per ReadRecord call, over a window in which pos_ to end_
 * is the unread part of buffer_. ReadRecord picks ReadQuoted or ReadUnquoted for each field; both
 * copy whole runs through Append and leave the byte that ends the field unread, so that ReadRecord
 * alone decides between another field and the end of the record. Fill moves the bytes of the
 * window, so no pointer into buffer_ may be used after a call that can refill it.
 */
#include "data/ado/filedb/text/CsvReader.h"

#include <cstring>

#include "data/ado/filedb/io/FileFormatError.h"

namespace quorvane::ado::filedb {
namespace {

constexpr int kEnd = -1;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace

CsvReader::CsvReader(std::unique_ptr<ByteSource> source, std::string fileName, CsvDialect dialect,
                     std::size_t maxFieldBytes)
    : source_(std::move(source)),
      fileName_(std::move(fileName)),
      dialect_(dialect),
      maxFieldBytes_(maxFieldBytes),
      buffer_(std::make_unique<std::array<char, kBufferSize>>()) {}

bool CsvReader::Fill() {
    if (eof_) {
        return false;
    }
    // Keep unread bytes (at most a few, when a BOM check straddles a refill) at the front.
    const std::size_t left = end_ - pos_;
    std::memmove(buffer_->data(), buffer_->data() + pos_, left);
    pos_ = 0;
    end_ = left;
    const std::size_t n = source_->Read(buffer_->data() + end_, kBufferSize - end_);
    // Leftover bytes still count as data on the call that meets the end; the next call returns
    // false through eof_, which is what stops the BOM loop on a file of one or two bytes.
    if (n == 0) {
        eof_ = true;
        return end_ > 0;
    }
    end_ += n;
    consumed_ += n;
    return true;
}

int CsvReader::Peek() {
    if (pos_ == end_ && !Fill()) {
        return kEnd;
    }
    // The cast keeps byte 0xFF at 255; as a signed char it would equal kEnd and end the input
    // early.
    return static_cast<unsigned char>((*buffer_)[pos_]);
}

int CsvReader::Get() {
    const int c = Peek();
    if (c != kEnd) {
        ++pos_;
        if (c == '\n') {
            ++line_;
        }
    }
    return c;
}

void CsvReader::Append(std::string& field, const char* data, std::size_t size, std::size_t column) {
    if (std::memchr(data, '\0', size) != nullptr) {
        throw FileFormatError::NulByte(fileName_, recordLine_, static_cast<std::int64_t>(column));
    }
    // Tested before the append, so a field that arrives in several runs cannot grow past the limit
    // either.
    if (field.size() + size > maxFieldBytes_) {
        throw FileFormatError::FieldTooLong(fileName_, recordLine_,
                                            static_cast<std::int64_t>(column), maxFieldBytes_);
    }
    field.append(data, size);
}

void CsvReader::ReadUnquoted(std::string& field, std::size_t column) {
    for (;;) {
        if (pos_ == end_ && !Fill()) {
            return;
        }
        const char* begin = buffer_->data() + pos_;
        const char* stop = begin;
        const char* limit = buffer_->data() + end_;
        while (stop < limit && *stop != dialect_.Delimiter && *stop != '\n' && *stop != '\r') {
            ++stop;
        }
        Append(field, begin, static_cast<std::size_t>(stop - begin), column);
        pos_ += static_cast<std::size_t>(stop - begin);
        // Stopping short of limit means a delimiter or line end was found; otherwise the field
        // goes on in the next buffer load.
        if (stop < limit) {
            return;
        }
    }
}

void CsvReader::ReadQuoted(std::string& field, std::size_t column) {
    Get();  // the opening quote
    for (;;) {
        if (pos_ == end_ && !Fill()) {
            throw FileFormatError::UnterminatedQuote(fileName_, recordLine_,
                                                     static_cast<std::int64_t>(column));
        }
        const char* begin = buffer_->data() + pos_;
        const char* limit = buffer_->data() + end_;
        const char* stop = begin;
        while (stop < limit && *stop != dialect_.Quote) {
            // This scan bypasses Get, so it has to count line feeds itself, or later records would
            // report too low a line.
            if (*stop == '\n') {
                ++line_;
            }
            ++stop;
        }
        Append(field, begin, static_cast<std::size_t>(stop - begin), column);
        pos_ += static_cast<std::size_t>(stop - begin);
        if (stop == limit) {
            continue;
        }
        Get();  // a quote: either doubled (a literal quote) or the closing one
        // For "a""b" the runs are a, one quote, then b. Peek may refill the buffer here, which is
        // harmless because begin and stop are not used again.
        if (Peek() == static_cast<unsigned char>(dialect_.Quote)) {
            Get();
            Append(field, &dialect_.Quote, 1, column);
            continue;
        }
        // Text after the closing quote (`"ab"cd`) is kept as part of the field, as the common
        // spreadsheet programs read it.
        ReadUnquoted(field, column);
        return;
    }
}

bool CsvReader::ReadRecord(std::vector<std::string>& fields) {
    if (atStart_) {
        atStart_ = false;
        while (end_ - pos_ < kUtf8Bom.size() && Fill()) {
        }
        if (std::string_view(buffer_->data() + pos_, end_ - pos_).starts_with(kUtf8Bom)) {
            pos_ += kUtf8Bom.size();
        }
    }
    // Blank lines between records carry no data.
    for (;;) {
        const int c = Peek();
        // The caller's fields still hold the previous record at this point, as they are cleared
        // only once a new record is found.
        if (c == kEnd) {
            return false;
        }
        if (c != '\r' && c != '\n') {
            break;
        }
        Get();
    }
    recordLine_ = line_;
    fields.clear();
    for (;;) {
        if (fields.size() == kMaxFields) {
            throw FileFormatError::TooManyFields(fileName_, recordLine_, kMaxFields);
        }
        fields.emplace_back();
        const std::size_t column = fields.size();
        // Without the first test, a NUL byte in the data would match a Quote of '\0' and open a
        // quoted field.
        if (dialect_.Quote != '\0' && Peek() == static_cast<unsigned char>(dialect_.Quote)) {
            ReadQuoted(fields.back(), column);
        } else {
            ReadUnquoted(fields.back(), column);
        }
        // A trailing delimiter goes round the loop once more, so "a,b," gives three fields, the
        // last one empty.
        const int c = Get();
        if (c == static_cast<unsigned char>(dialect_.Delimiter)) {
            continue;
        }
        if (c == '\r' && Peek() == '\n') {
            Get();
            lastLineEnd_ = "\r\n";
        } else {
            lastLineEnd_ = c == '\r' ? "\r" : c == '\n' ? "\n" : "";
        }
        return true;
    }
}

}  // namespace quorvane::ado::filedb
