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

std::uint32_t Read32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t Read16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void WriteRecordCount(FileHandle& file, std::uint32_t records) {
    const unsigned char count[4] = {
        static_cast<unsigned char>(records), static_cast<unsigned char>(records >> 8),
        static_cast<unsigned char>(records >> 16), static_cast<unsigned char>(records >> 24)};
    file.WriteAt(4, std::string_view(reinterpret_cast<const char*>(count), sizeof count));
}

std::uint64_t EndOfRecords(const DbfHeader& header, std::uint32_t records) {
    return header.HeaderLength + std::uint64_t{records} * header.RecordLength;
}

}  // namespace

std::uint32_t DbfHeader::AvailableRecords(std::uint64_t fileSize) const {
    if (fileSize <= HeaderLength) {
        return 0;
    }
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
    for (std::size_t at = 0; at < descriptors.size() && descriptors[at] != kHeaderTerminator;
         at += kFieldDescriptorSize) {
        if (at + kFieldDescriptorSize > descriptors.size()) {
            throw FileFormatError::Corrupt(path, "the field descriptors are not terminated");
        }
        const auto* d = reinterpret_cast<const unsigned char*>(descriptors.data() + at);
        DbfField field;
        field.Name.assign(reinterpret_cast<const char*>(d),
                          strnlen(reinterpret_cast<const char*>(d), 11));
        field.Type = static_cast<char>(d[11] >= 'a' && d[11] <= 'z' ? d[11] - 'a' + 'A' : d[11]);
        field.Width = d[16];
        field.Decimals = d[17];
        if (std::string_view("CNFDLM").find(field.Type) == std::string_view::npos) {
            throw FileFormatError::Corrupt(path, "field " + field.Name +
                                                     " has the unsupported type '" +
                                                     std::string(1, field.Type) + "'");
        }
        if (field.Width == 0 || field.Name.empty()) {
            throw FileFormatError::Corrupt(path, "a field descriptor is empty");
        }
        offset += field.Width;
        header.Fields.push_back(std::move(field));
    }
    if (header.Fields.empty()) {
        throw FileFormatError::Corrupt(path, "the table has no fields");
    }
    if (offset != header.RecordLength) {
        throw FileFormatError::Corrupt(
            path, "the record length " + std::to_string(header.RecordLength) +
                      " does not match the fields (" + std::to_string(offset) + ")");
    }
    return header;
}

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
        file.WriteAt(EndOfRecords(header, before), records);
        WriteRecordCount(file, before + added);
    } catch (const std::exception&) {
        CutDbf(file, header, before);
        throw;
    }
    header.RecordCount = before + added;
}

bool RepairDbf(FileHandle& file, DbfHeader& header) {
    const std::uint64_t size = file.Size();
    const std::uint32_t available = header.AvailableRecords(size);
    const std::uint64_t end = EndOfRecords(header, available);
    char mark = 0;
    const bool marked = size > end && file.ReadAt(end, &mark, 1) == 1 && mark == kEndOfFile;
    if (available == header.RecordCount && size == header.SoundFileSize() && marked) {
        return false;
    }
    CutDbf(file, header, available);
    return true;
}

}  // namespace quorvane::ado::filedb
