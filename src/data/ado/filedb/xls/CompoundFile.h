// The OLE2 compound file that holds an Excel workbook. Writing makes version 3 (512-byte
// sectors): the streams of 4096 bytes and more in runs of sectors, the smaller ones in the mini
// stream, then the mini FAT, the directory and the FAT, with DIFAT sectors when the FAT outgrows
// the 109 places of the header (files above about 7 MB). Reading finds one stream of the root
// storage, or every entry of the directory with its stream's bytes, so that a file can be
// written again with one stream changed and every other entry and stream as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::ado::filedb {

// One entry of the directory: its 128 bytes as the file holds them, its type (0 unused,
// 1 storage, 2 stream, 5 root), its name in lower case, and a stream's bytes.
struct CompoundEntry {
    std::string Raw;
    std::uint8_t Type = 0;
    std::string Name;
    std::string Data;
};

// Every entry of the directory in order, with the data of every stream. The same errors as
// ReadCompoundStream.
std::vector<CompoundEntry> ReadCompoundEntries(std::string_view file);

// The bytes of a compound file of the entries, in their order: each keeps its name, type, tree
// links, class id, state bits and times from Raw; its start and size follow Data.
std::string WriteCompoundFile(const std::vector<CompoundEntry>& entries);

// The bytes of a compound file whose root storage holds one stream, name (ASCII) with data.
// Streams shorter than 4096 bytes are padded with zeros to that size, so that the stream lives
// in ordinary sectors and the file needs no mini stream.
std::string BuildCompoundFile(const std::string& name, std::string data);

// The stream of the root storage whose name is one of names (ASCII, compared without regard to
// case), from the bytes of a compound file of any version, through the FAT or the mini FAT.
// Raises EConvertError naming what is damaged; never reads outside bytes.
std::string ReadCompoundStream(std::string_view file, const std::vector<std::string>& names);

}  // namespace quorvane::ado::filedb
