// The memo file (.fpt) of a FoxPro or Visual FoxPro table: a header that gives the block size
// (big-endian, at byte 6), then blocks, each memo starting at its block with its type and its
// length (both big-endian) before its bytes.
#pragma once

#include "data/ado/filedb/dbase/MemoFile.h"
#include "data/ado/filedb/io/FileHandle.h"

namespace quorvane::ado::filedb {

class FptMemoFile : public MemoFile {
  public:
    explicit FptMemoFile(const std::string& path);
    std::string Read(std::uint64_t block) const override;

  private:
    FileHandle file_;
    std::uint32_t blockSize_ = 64;
};

}  // namespace quorvane::ado::filedb
