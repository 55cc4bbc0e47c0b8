/*
 * Keeps one row with its encoded bytes, replaced by each Remember; Find hands the bytes out only
 * for a row of the same length and values.
 */
#include "data/ado/filedb/sql/EncodedRowMemo.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace quorvane::ado::filedb {

namespace {

bool SameRepresentation(const Variant& a, const Variant& b) {
    // Comparing with == would take -0 for 0 and would never match a NaN with itself.
    if (a.Kind() == VariantKind::Double && b.Kind() == VariantKind::Double) {
        return std::bit_cast<std::uint64_t>(a.Get<double>()) ==
               std::bit_cast<std::uint64_t>(b.Get<double>());
    }
    return a == b;
}

}  // namespace

void EncodedRowMemo::Remember(const Row& row, std::string bytes) {
    row_ = row;  // copied into the storage the last row left, text by text
    bytes_ = std::move(bytes);
    held_ = true;
}

const std::string* EncodedRowMemo::Find(const Row& row) const {
    // Without held_, an empty row would match the empty row_ of a new memo.
    if (!held_ || !std::ranges::equal(row, row_, SameRepresentation)) {
        return nullptr;
    }
    return &bytes_;
}

}  // namespace quorvane::ado::filedb
