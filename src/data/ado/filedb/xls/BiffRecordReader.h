// The records of an Excel 8.0 (BIFF8) Workbook stream read one by one, each checked to lie
// inside the stream, with the CONTINUE records that carry on a record's data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/Errors.h"
#include "data/ado/filedb/io/LittleEndian.h"
#include "data/ado/filedb/xls/BiffRecords.h"

namespace quorvane::ado::filedb {

// Damage found in the stream is raised as EConvertError, which the entry points of the reader
// and the patcher turn into a FileFormatError naming the file.
[[noreturn]] inline void Damaged(const std::string& what) {
    throw EConvertError(what);
}

struct Record {
    std::uint16_t Type = 0;
    std::size_t At = 0;  // where its header is in the stream
    std::string_view Data;
};

// The records of the stream from a position on, each checked to lie inside the stream.
class RecordReader {
  public:
    RecordReader(std::string_view stream, std::size_t at) : stream_(stream), at_(at) {}

    // The next record; false at the end of the stream.
    bool Next(Record& record) {
        if (at_ >= stream_.size()) {
            return false;
        }
        if (stream_.size() - at_ < 4) {
            Damaged("the record at " + std::to_string(at_) + " is cut short");
        }
        const auto* header = reinterpret_cast<const unsigned char*>(stream_.data() + at_);
        const std::size_t length = GetU16(header + 2);
        if (length > kBiffMaxRecordData || length > stream_.size() - at_ - 4) {
            Damaged("the record at " + std::to_string(at_) + " is damaged");
        }
        record = {static_cast<std::uint16_t>(GetU16(header)), at_, stream_.substr(at_ + 4, length)};
        at_ += 4 + length;
        return true;
    }

    // The data of record and of the CONTINUE records right after it, which carry on its data.
    std::vector<std::string_view> WithContinues(const Record& record) {
        std::vector<std::string_view> parts{record.Data};
        Record next;
        for (RecordReader ahead = *this; ahead.Next(next) && next.Type == kBiffContinue;) {
            parts.push_back(next.Data);
            *this = ahead;
        }
        return parts;
    }

  private:
    std::string_view stream_;
    std::size_t at_;
};

}  // namespace quorvane::ado::filedb
