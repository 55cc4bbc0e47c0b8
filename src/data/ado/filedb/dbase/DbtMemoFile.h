// The memo file (.dbt) beside a dBase table: memo fields hold a block number into it. dBase III
// memos run from their block to a 0x1A mark; dBase IV blocks start with FF FF 08 00 and a length.
#pragma once

#include "data/ado/filedb/dbase/MemoFile.h"
#include "data/ado/filedb/io/FileHandle.h"

namespace quorvane::ado::filedb {

class DbtMemoFile : public MemoFile {
  public:
    explicit DbtMemoFile(const std::string& path);
    std::string Read(std::uint64_t block) const override;

  private:
    FileHandle file_;
    std::uint32_t blockSize_ = 512;
};

}  // namespace quorvane::ado::filedb
