// The memo file (.dbt) beside a dBase table: memo fields hold a block number into it. dBase III
// memos run from their block to a 0x1A mark; dBase IV blocks start with FF FF 08 00 and a length.
#pragma once

#include <memory>
#include <string>

#include "data/ado/filedb/io/FileHandle.h"

namespace quorvane::ado::filedb {

class DbtMemoFile {
  public:
    static constexpr std::size_t kMaxMemoBytes = 16 * 1024 * 1024;

    explicit DbtMemoFile(const std::string& path);
    // The bytes of the memo starting at block; raises FileFormatError when it lies past the end.
    std::string Read(std::uint64_t block) const;

  private:
    FileHandle file_;
    std::uint32_t blockSize_ = 512;
};

}  // namespace quorvane::ado::filedb
