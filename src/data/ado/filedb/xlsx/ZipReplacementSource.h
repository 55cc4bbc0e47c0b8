// The libzip source of a workbook that is written anew: libzip reads the file as it is and
// writes the new archive into a platform::FileReplacement, committed when libzip commits. So
// the package is replaced as every other file the program writes is: beside the file where a
// link leads, under a name no one can plant, with the file's mode and owner, synced before the
// rename.
#pragma once

#include <string>

struct zip_source;
struct zip_error;

namespace quorvane::ado::filedb {

// A new source over the file at path; null with error set when the file cannot be opened.
// The archive opened on it owns it (zip_source_free it when zip_open_from_source fails).
zip_source* OpenZipReplacementSource(const std::string& path, zip_error* error);

}  // namespace quorvane::ado::filedb
