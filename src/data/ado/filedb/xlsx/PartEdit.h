// A part of an .xlsx package written anew with a few changes made on the way: the part is
// streamed from the package, the changed byte ranges give way to new text, and the result goes
// into a scratch file beside the workbook, which libzip reads back when it writes the package
// (ZipArchive::ReplaceEntriesAndClose). The scratch file is removed, never committed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/ado/filedb/xlsx/ZipArchive.h"
#include "platform/FileReplacement.h"

namespace quorvane::ado::filedb {

// Length bytes at Offset of the part give way to Text.
struct PartEdit {
    std::int64_t Offset = 0;
    std::int64_t Length = 0;
    std::string Text;
};

// The part with the edits (sorted by offset, not overlapping) made. Raises FileFormatError
// naming where when the part cannot be read or the scratch file cannot be written.
std::unique_ptr<platform::FileReplacement> WriteEditedPart(const ZipArchive& archive,
                                                           const std::string& part,
                                                           const std::vector<PartEdit>& edits,
                                                           const std::string& where);

}  // namespace quorvane::ado::filedb
