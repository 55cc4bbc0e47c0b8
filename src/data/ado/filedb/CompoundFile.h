// The OLE2 compound file (version 3, 512-byte sectors) that holds an Excel workbook: one stream
// in the root storage, laid out as the stream's sectors, one directory sector and the FAT, with
// DIFAT sectors when the FAT outgrows the 109 places of the header (streams above about 7 MB).
#pragma once

#include <string>

namespace quorvane::ado::filedb {

// The bytes of a compound file whose root storage holds one stream, name (ASCII) with data.
// Streams shorter than 4096 bytes are padded with zeros to that size, so that the stream lives
// in ordinary sectors and the file needs no mini stream.
std::string BuildCompoundFile(const std::string& name, std::string data);

}  // namespace quorvane::ado::filedb
