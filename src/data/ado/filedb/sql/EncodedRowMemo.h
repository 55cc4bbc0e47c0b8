// The last row a table encoded while checking it, with the bytes it encoded to. A commit of a
// single-row statement (the transfer commits every row) writes that same row next: it takes the
// bytes from here instead of encoding the row a second time.
#pragma once

#include <string>

#include "data/ado/filedb/sql/TableModule.h"

namespace quorvane::ado::filedb {

class EncodedRowMemo {
  public:
    void Remember(const Row& row, std::string bytes);
    // The bytes of row when it is the row remembered, value for value: the same kinds and the
    // same representation (a double bit for bit, so -0 and 0 differ); nullptr otherwise.
    const std::string* Find(const Row& row) const;

  private:
    bool held_ = false;
    Row row_;
    std::string bytes_;
};

}  // namespace quorvane::ado::filedb
