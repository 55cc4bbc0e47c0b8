// What the memo fields of a dBase table read from: the .dbt file of dBase (DbtMemoFile) or the
// .fpt file of FoxPro (FptMemoFile), each a file of blocks that a memo field names by number.
#pragma once

#include <cstdint>
#include <string>

namespace quorvane::ado::filedb {

class MemoFile {
  public:
    static constexpr std::size_t kMaxMemoBytes = 16 * 1024 * 1024;

    virtual ~MemoFile() = default;
    // The bytes of the memo starting at block; raises FileFormatError when it lies past the end.
    virtual std::string Read(std::uint64_t block) const = 0;
};

}  // namespace quorvane::ado::filedb
