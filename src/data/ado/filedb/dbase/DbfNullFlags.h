// The null flags of a Visual FoxPro record: the hidden field of type 0 (_NullFlags) holds one bit
// per field that may be null (set: the field is null) and one per varchar or varbinary field
// (set: the value is shorter than the field, its length in the field's last byte); a field with
// both has its length bit first. The bits are counted from the lowest bit of the first byte,
// in the order of the fields.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "data/ado/filedb/dbase/DbfFile.h"

namespace quorvane::ado::filedb {

class DbfNullFlags {
  public:
    explicit DbfNullFlags(const DbfHeader& header);

    // record: the record's bytes, the deleted flag first.
    bool IsNull(const char* record, std::size_t field) const;
    // The bytes of a field's value: all of them, or for a varchar or varbinary field shorter
    // than its width the length its last byte gives.
    std::string_view Value(const char* record, std::size_t field) const;

  private:
    bool Bit(const char* record, int bit) const;

    struct Bits {
        int Null = -1;    // -1: none
        int Length = -1;  // -1: none
    };
    const DbfHeader& header_;
    std::vector<Bits> bits_;  // per field
    int offset_ = -1;         // of the null-flags field in the record; -1: the table has none
    int width_ = 0;
};

}  // namespace quorvane::ado::filedb
