// Replacing a file's contents as a whole so that a crash leaves either the old file or the new
// one, never a mix: the bytes go to a temporary file in the same folder, reach the disk
// (fsync), and the temporary file is renamed over the old one, the folder synced after.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::ado::filedb {

// Raises FileFormatError::CannotWrite naming path; the old file is then left as it was.
void ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace quorvane::ado::filedb
