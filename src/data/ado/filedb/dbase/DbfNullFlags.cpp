/*
 * Works out once, from the field list, which bit of the hidden flags field belongs to which
 * column, then answers for any record by testing that bit. It keeps a reference to the header,
 * which must therefore outlive it.
 */
#include "data/ado/filedb/dbase/DbfNullFlags.h"

namespace quorvane::ado::filedb {

DbfNullFlags::DbfNullFlags(const DbfHeader& header) : header_(header), bits_(header.Fields.size()) {
    int next = 0;
    for (std::size_t i = 0; i < header.Fields.size(); ++i) {
        const DbfField& field = header.Fields[i];
        if (field.Type == DbfField::kNullFlags) {
            offset_ = field.Offset;
            width_ = field.Width;
            continue;
        }
        if (field.Type == 'V' || field.Type == 'Q') {
            bits_[i].Length = next++;
        }
        if ((field.Flags & DbfField::kNullable) != 0) {
            bits_[i].Null = next++;
        }
    }
}

bool DbfNullFlags::Bit(const char* record, int bit) const {
    // A field without such a bit, a table without flags, or a bit past the flags field reads as
    // not set.
    if (bit < 0 || offset_ < 0 || bit / 8 >= width_) {
        return false;
    }
    const auto byte = static_cast<unsigned char>(record[offset_ + bit / 8]);
    return ((byte >> (bit % 8)) & 1) != 0;
}

bool DbfNullFlags::IsNull(const char* record, std::size_t field) const {
    return Bit(record, bits_[field].Null);
}

std::string_view DbfNullFlags::Value(const char* record, std::size_t field) const {
    const DbfField& info = header_.Fields[field];
    std::string_view bytes(record + info.Offset, static_cast<std::size_t>(info.Width));
    if (Bit(record, bits_[field].Length)) {
        const auto length = static_cast<unsigned char>(bytes.back());
        // The length byte itself is never part of the value, so a field of 10 bytes gives at most
        // 9 even if that byte says 200.
        bytes = bytes.substr(0, std::min<std::size_t>(length, bytes.size() - 1));
    }
    return bytes;
}

}  // namespace quorvane::ado::filedb
