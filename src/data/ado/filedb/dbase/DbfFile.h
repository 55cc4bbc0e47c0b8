// The header of a dBase (.dbf) file, read and checked by us before shapelib sees the file (so a
// damaged header is a clear error, never a read out of bounds), and the repair of a file a
// crash interrupted: the record count in the header is the commit point, so the file is cut
// back to the records it counts (or the count lowered to the records the file holds), and the
// 0x1A end mark put back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/ado/filedb/io/FileHandle.h"

namespace quorvane::ado::filedb {

struct DbfField {
    std::string Name;
    char Type = 'C';  // C N F D L M
    int Width = 0;
    int Decimals = 0;
};

struct DbfHeader {
    std::uint8_t Version = 0;
    std::uint32_t RecordCount = 0;
    std::uint16_t HeaderLength = 0;
    std::uint16_t RecordLength = 0;
    std::uint8_t LanguageDriver = 0;
    std::vector<DbfField> Fields;

    // Records the file really holds, never more than the header counts.
    std::uint32_t AvailableRecords(std::uint64_t fileSize) const;
    // The size of a sound file with this header: its records and the end mark.
    std::uint64_t SoundFileSize() const;
};

// Raises FileFormatError::Corrupt naming the file when the header does not describe a dBase table.
DbfHeader ReadDbfHeader(const FileHandle& file);

// Cuts the file back to its first `records` records: the count in its header, its length and
// the end mark. The count may not be above the records the file holds.
void CutDbf(FileHandle& file, DbfHeader& header, std::uint32_t records);

// Commits whole records (header.RecordLength bytes each) after the records the header counts:
// one write of the records with the end mark after them, then one of the new count, the commit
// point. When either write fails the file is cut back to the records counted before, and the
// error goes up. The end mark is appended to records itself (no copy when its capacity holds
// one byte more).
void AppendDbfRecords(FileHandle& file, DbfHeader& header, std::string records);

// Makes the file agree with its header (see above); returns whether anything was changed.
bool RepairDbf(FileHandle& file, DbfHeader& header);

}  // namespace quorvane::ado::filedb
