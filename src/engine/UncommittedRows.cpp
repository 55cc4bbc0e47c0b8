/*
 * Copies a statement's parameter values into row slots and binds them back by position, so the
 * dataset given to Restore needs at least as many parameters, in the same order, as the one kept.
 */
#include "engine/UncommittedRows.h"

#include "data/Dataset.h"

namespace quorvane {

void UncommittedRows::Keep(Dataset& target) {
    // After DropLast or Clear a used slot is overwritten instead.
    if (size_ == rows_.size()) {
        rows_.emplace_back();
    }
    std::vector<Variant>& row = rows_[size_];
    const auto count = static_cast<std::size_t>(target.ParamCount());
    row.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        row[i] = target.Params(static_cast<int>(i)).Value();
    }
    ++size_;
}

void UncommittedRows::DropLast() {
    if (size_ > 0) {
        --size_;
    }
}

void UncommittedRows::Restore(std::size_t index, Dataset& target) const {
    const std::vector<Variant>& row = rows_.at(index);
    for (std::size_t i = 0; i < row.size(); ++i) {
        target.Params(static_cast<int>(i)).SetValue(row[i]);
    }
}

}  // namespace quorvane
