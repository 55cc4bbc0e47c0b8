// The header of a dBase, FoxPro or Visual FoxPro (.dbf) file, read and checked by us before
// shapelib sees the file (so a damaged header is a clear error, never a read out of bounds), and
// the repair of a file one of our writes left torn by a crash: the record count in the header is
// the commit point, so the file is cut back to the records it counts (or the count lowered to the
// records the file holds), and the 0x1A end mark put back. Only a write repairs, under the file's
// lock; a reader reads the records the header counts and the file holds, and writes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/ado/filedb/io/FileHandle.h"

namespace quorvane::ado::filedb {

struct DbfField {
    // dBase: C N F D L M; FoxPro also G (OLE object) and B; Visual FoxPro also I (integer),
    // Y (currency), T (date-time), B (double), V (varchar), Q (varbinary), W (blob) and the
    // hidden field of type 0 that holds the null flags (_NullFlags).
    static constexpr char kNullFlags = '0';
    static constexpr std::uint8_t kNullable = 0x02;  // descriptor flag: the field may be null

    std::string Name;
    char Type = 'C';
    int Width = 0;
    int Decimals = 0;
    int Offset = 0;  // in the record, after the deleted flag
    std::uint8_t Flags = 0;
};

struct DbfHeader {
    std::uint8_t Version = 0;
    std::uint32_t RecordCount = 0;
    std::uint16_t HeaderLength = 0;
    std::uint16_t RecordLength = 0;
    std::uint8_t LanguageDriver = 0;
    std::vector<DbfField> Fields;

    // Visual FoxPro (versions 0x30 to 0x32): binary field types, memo block numbers of four bytes.
    bool IsVisualFoxPro() const { return Version >= 0x30 && Version <= 0x32; }
    // FoxPro 2 or Visual FoxPro: memos in the .fpt file.
    bool HasFptMemos() const { return IsVisualFoxPro() || Version == 0xF5 || Version == 0xFB; }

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

// Makes the file agree with its header when what differs is what an interrupted write of ours
// leaves: a record count above the records the file holds, or after the records it counts
// records we began (each starts with the blank of a record not deleted, or is zero bytes a crash
// left) with or without the end mark. A file that ends at its records, with or without the end
// mark, is sound. Returns whether anything was changed. Any other bytes after the records are
// none of ours: FileFormatError::Refused says so and the file is left as it is. Called by a write
// under the file's lock.
bool RepairDbf(FileHandle& file, DbfHeader& header);

}  // namespace quorvane::ado::filedb
