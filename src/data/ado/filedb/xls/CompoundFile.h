// The OLE2 compound file that holds an Excel workbook. Writing makes version 3 (512-byte
// sectors) with one stream in the root storage, laid out as the stream's sectors, one directory
// sector and the FAT, with DIFAT sectors when the FAT outgrows the 109 places of the header
// (streams above about 7 MB). Reading finds one stream of the root storage.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvane::ado::filedb {

// The bytes of a compound file whose root storage holds one stream, name (ASCII) with data.
// Streams shorter than 4096 bytes are padded with zeros to that size, so that the stream lives
// in ordinary sectors and the file needs no mini stream.
std::string BuildCompoundFile(const std::string& name, std::string data);

// The stream of the root storage whose name is one of names (ASCII, compared without regard to
// case), from the bytes of a compound file of any version, through the FAT or the mini FAT.
// Raises EConvertError naming what is damaged; never reads outside bytes.
std::string ReadCompoundStream(std::string_view file, const std::vector<std::string>& names);

}  // namespace quorvane::ado::filedb
