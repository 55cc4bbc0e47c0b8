// The rows a target holds since its last commit, each as the values of the target statement's
// parameters, kept so that the rows can be written again one at a time when the transaction that
// holds them fails: a database that drops a whole transaction at a failed statement, or that
// reports a row's error only at the commit, then loses no row before the failing one.
#pragma once

#include <cstddef>
#include <vector>

#include "data/Variant.h"

namespace quorvane {

class Dataset;

class UncommittedRows {
  public:
    // Keeps the values now bound to target's parameters as the next row.
    void Keep(Dataset& target);
    // Forgets the row kept last.
    void DropLast();
    // Binds the values of row `index` to target's parameters again.
    void Restore(std::size_t index, Dataset& target) const;
    void Clear() { size_ = 0; }
    std::size_t Size() const { return size_; }

  private:
    // Rows beyond size_ are kept as storage for later rows, so that their texts are not
    // allocated again.
    std::vector<std::vector<Variant>> rows_;
    std::size_t size_ = 0;
};

}  // namespace quorvane
