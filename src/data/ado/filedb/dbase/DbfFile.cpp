/*
 * Parses the header of a table file and keeps its record count, length and end mark in agreement.
 * ReadDbfHeader checks everything the other functions divide by or index with, so they expect a
 * header that came from it. The position after the last counted record is the pivot: appending
 * writes there, cutting truncates there, and repairing compares it with the file's size. The
 * functions that write take the header by reference and update its count once the new one is in
 * the file.
 */
#include "data/ado/filedb/dbase/DbfFile.h"

#include <array>
#include <cstring>

#include "data/ado/filedb/io/FileFormatError.h"

namespace quorvane::ado::filedb {
namespace {

constexpr std::size_t kFileHeaderSize = 32;
constexpr std::size_t kFieldDescriptorSize = 32;
constexpr char kHeaderTerminator = 0x0D;
constexpr char kEndOfFile = 0x1A;

// The top byte is widened to unsigned before the shift, because a value of 0x80 or more would
// otherwise reach the sign bit of an int.
std::uint32_t Read32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t Read16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The count sits at byte 4 of the header, lowest byte first, where ReadDbfHeader reads it.
void WriteRecordCount(FileHandle& file, std::uint32_t records) {
    const unsigned char count[4] = {
        static_cast<unsigned char>(records), static_cast<unsigned char>(records >> 8),
        static_cast<unsigned char>(records >> 16), static_cast<unsigned char>(records >> 24)};
    file.WriteAt(4, std::string_view(reinterpret_cast<const char*>(count), sizeof count));
}

// The product is taken in 64 bits, as a 32-bit count times a 16-bit length can pass 4 GB. With a
// header of 65 bytes and records of 11, three records end at 65 + 33 = 98.
std::uint64_t EndOfRecords(const DbfHeader& header, std::uint32_t records) {
    return header.HeaderLength + std::uint64_t{records} * header.RecordLength;
}

// The width a field of a binary type must have (0: any width).
int BinaryWidth(const DbfHeader& header, char type) {
    switch (type) {
        case 'I':
            return 4;
        case 'Y':
        case 'T':
            return 8;
        case 'B':
            return header.IsVisualFoxPro() ? 8 : 0;
        default:
            return 0;
    }
}

// Whether the bytes after the records a header counts are records one of our writes began and
// did not count: each record starts with the blank of a record not deleted (or is zero bytes,
// where a crash left a block unwritten), and the end mark may close them.
bool IsOurTornTail(const FileHandle& file, const DbfHeader& header, std::uint64_t end,
                   std::uint64_t size) {
    // Only the first byte of each record is looked at, one record length apart. With records of 11
    // bytes, a tail from 98 to 121 is tested at 98, 109 and 120, and 0x1A is accepted only at 120,
    // the file's last byte. A record marked deleted does not pass.
    for (std::uint64_t at = end; at < size; at += header.RecordLength) {
        char first = 0;
        if (file.ReadAt(at, &first, 1) != 1) {
            return false;
        }
        const bool last = at + 1 == size;
        if (first != ' ' && first != '\0' && !(last && first == kEndOfFile)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::uint32_t DbfHeader::AvailableRecords(std::uint64_t fileSize) const {
    if (fileSize <= HeaderLength) {
        return 0;
    }
    // The division drops a record that is only partly there: a file of 100 bytes with a header of
    // 65 and records of 11 holds 35 / 11 = 3. RecordLength must not be 0, which ReadDbfHeader
    // ensures. Taking the minimum in 64 bits keeps the narrowing below from losing anything.
    const std::uint64_t whole = (fileSize - HeaderLength) / RecordLength;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(whole, RecordCount));
}

std::uint64_t DbfHeader::SoundFileSize() const {
    return EndOfRecords(*this, RecordCount) + 1;
}

DbfHeader ReadDbfHeader(const FileHandle& file) {
    const std::string& path = file.Path();
    const std::uint64_t size = file.Size();
    std::array<unsigned char, kFileHeaderSize> head{};
    // The least a header can be is its 32 fixed bytes and one byte more for the terminator.
    if (size < kFileHeaderSize + 1 ||
        file.ReadAt(0, reinterpret_cast<char*>(head.data()), head.size()) != head.size()) {
        throw FileFormatError::Corrupt(path, "the file is shorter than a dBase header");
    }
    DbfHeader header;
    header.Version = head[0];
    header.RecordCount = Read32(&head[4]);
    header.HeaderLength = Read16(&head[8]);
    header.RecordLength = Read16(&head[10]);
    header.LanguageDriver = head[29];
    // HeaderLength is checked before it sizes the buffer below: under 32 the subtraction would
    // wrap around, and above the file's size the descriptors could not be there.
    if (header.HeaderLength < kFileHeaderSize + 1 || header.HeaderLength > size ||
        header.RecordLength < 1) {
        throw FileFormatError::Corrupt(path, "the header length or record length is invalid");
    }
    std::string descriptors(header.HeaderLength - kFileHeaderSize, '\0');
    if (file.ReadAt(kFileHeaderSize, descriptors.data(), descriptors.size()) !=
        descriptors.size()) {
        throw FileFormatError::Corrupt(path, "the field descriptors are cut off");
    }
    int offset = 1;  // the deleted flag comes first
    // The list ends at the 0x0D byte; header bytes after it are not looked at.
    for (std::size_t at = 0; at < descriptors.size() && descriptors[at] != kHeaderTerminator;
         at += kFieldDescriptorSize) {
        // Fewer than 32 bytes left means no whole descriptor, and the fixed positions read below
        // would run past the buffer.
        if (at + kFieldDescriptorSize > descriptors.size()) {
            throw FileFormatError::Corrupt(path, "the field descriptors are not terminated");
        }
        const auto* d = reinterpret_cast<const unsigned char*>(descriptors.data() + at);
        DbfField field;
        // A name may fill all 11 bytes with no zero after it, so the length is bounded.
        field.Name.assign(reinterpret_cast<const char*>(d),
                          strnlen(reinterpret_cast<const char*>(d), 11));
        field.Type = static_cast<char>(d[11] >= 'a' && d[11] <= 'z' ? d[11] - 'a' + 'A' : d[11]);
        field.Width = d[16];
        field.Decimals = d[17];
        field.Flags = d[18];
        field.Offset = offset;
        // The binary types and the null flags field are accepted only in a Visual FoxPro table;
        // the same letter in another version is an error.
        const std::string_view types = header.IsVisualFoxPro() ? "CNFDLMGBIYTVQW0" : "CNFDLMGB";
        if (types.find(field.Type) == std::string_view::npos) {
            throw FileFormatError::Corrupt(path, "field " + field.Name +
                                                     " has the unsupported type '" +
                                                     std::string(1, field.Type) + "'");
        }
        // A width of at least 1 also lets DbfNullFlags::Value read a field's last byte.
        if (field.Width == 0 || field.Name.empty()) {
            throw FileFormatError::Corrupt(path, "a field descriptor is empty");
        }
        // DbfFieldValue reads 4 or 8 bytes for these types without looking at the length, so a
        // narrower field would make it read past its own bytes.
        const int width = BinaryWidth(header, field.Type);
        if (width != 0 && field.Width != width) {
            throw FileFormatError::Corrupt(path, "field " + field.Name + " of type '" +
                                                     std::string(1, field.Type) + "' is " +
                                                     std::to_string(field.Width) +
                                                     " bytes wide, not " + std::to_string(width));
        }
        offset += field.Width;
        header.Fields.push_back(std::move(field));
    }
    if (header.Fields.empty()) {
        throw FileFormatError::Corrupt(path, "the table has no fields");
    }
    // The flag byte and the widths must add up exactly, which puts every field's offset and width
    // inside the record: fields of 10 and 8 bytes start at 1 and 11 and need a record length of
    // 19.
    if (offset != header.RecordLength) {
        throw FileFormatError::Corrupt(
            path, "the record length " + std::to_string(header.RecordLength) +
                      " does not match the fields (" + std::to_string(offset) + ")");
    }
    return header;
}

// The count goes first, so a crash before the truncation leaves extra bytes after the counted
// records, not a count of records that are gone. The end mark goes last, onto the new end of the
// file.
void CutDbf(FileHandle& file, DbfHeader& header, std::uint32_t records) {
    WriteRecordCount(file, records);
    header.RecordCount = records;
    const std::uint64_t end = EndOfRecords(header, records);
    file.Truncate(end);
    file.WriteAt(end, std::string_view(&kEndOfFile, 1));
}

void AppendDbfRecords(FileHandle& file, DbfHeader& header, std::string records) {
    const std::uint32_t before = header.RecordCount;
    const auto added = static_cast<std::uint32_t>(records.size() / header.RecordLength);
    records.push_back(kEndOfFile);
    try {
        // The write starts on the old end mark and replaces it. With a header of 65, records of 11
        // and a count of 3, two new records go to 98 and the new mark to 120; until the count
        // becomes 5, readers still see three.
        file.WriteAt(EndOfRecords(header, before), records);
        WriteRecordCount(file, before + added);
    } catch (const std::exception&) {
        // The count in memory has not been raised yet, and CutDbf writes the old one again in case
        // the failed write changed part of it.
        CutDbf(file, header, before);
        throw;
    }
    header.RecordCount = before + added;
}

bool RepairDbf(FileHandle& file, DbfHeader& header) {
    const std::uint64_t size = file.Size();
    const std::uint32_t available = header.AvailableRecords(size);
    const std::uint64_t end = EndOfRecords(header, available);
    // When the file holds fewer records than counted, this block is skipped and the count is
    // lowered: a count of 5 with room for 3 becomes 3, and the partial record after them is cut.
    // When the counts agree, the bytes after the records must be identified before anything is
    // cut.
    if (available == header.RecordCount) {
        char mark = 0;
        if (size == end ||
            (size == end + 1 && file.ReadAt(end, &mark, 1) == 1 && mark == kEndOfFile)) {
            return false;
        }
        if (!IsOurTornTail(file, header, end, size)) {
            throw FileFormatError::Refused(
                file.Path(), "the file holds " + std::to_string(size - end) + " bytes after its " +
                                 std::to_string(available) +
                                 " records that are no records of ours; they are left as they "
                                 "are and nothing is written");
        }
    }
    CutDbf(file, header, available);
    return true;
}

}  // namespace quorvane::ado::filedb
