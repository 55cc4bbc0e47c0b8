#include "data/ado/filedb/CompoundFile.h"

#include <cstdint>
#include <vector>

#include "data/ado/filedb/LittleEndian.h"

namespace quorvane::ado::filedb {
namespace {

constexpr std::size_t kSector = 512;
constexpr std::size_t kMiniStreamCutoff = 4096;
constexpr std::size_t kHeaderFatPlaces = 109;
constexpr std::size_t kIdsPerSector = kSector / 4;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

std::size_t SectorsFor(std::size_t bytes) {
    return (bytes + kSector - 1) / kSector;
}

// FAT and DIFAT sectors for a file of data sectors (stream and directory): the FAT must also
// map its own sectors and the DIFAT's.
void CountFat(std::size_t dataSectors, std::size_t& fat, std::size_t& difat) {
    fat = 1;
    for (;;) {
        difat = fat > kHeaderFatPlaces
                    ? (fat - kHeaderFatPlaces + kIdsPerSector - 2) / (kIdsPerSector - 1)
                    : 0;
        if (fat * kIdsPerSector >= dataSectors + fat + difat) {
            return;
        }
        ++fat;
    }
}

std::string DirectoryEntry(const std::string& name, std::uint8_t type, std::uint32_t child,
                           std::uint32_t start, std::uint64_t size) {
    std::string entry;
    for (const char c : name) {
        PutU16(entry, static_cast<std::uint8_t>(c));
    }
    entry.resize(64, '\0');
    PutU16(entry, name.empty() ? 0 : static_cast<std::uint16_t>((name.size() + 1) * 2));
    entry += static_cast<char>(type);
    entry += static_cast<char>(type == 0 ? 0 : 1);  // black in the red-black tree
    PutU32(entry, kNoStream);                       // left sibling
    PutU32(entry, kNoStream);                       // right sibling
    PutU32(entry, child);
    entry.append(16 + 4 + 8 + 8, '\0');  // class id, state bits, creation and change times
    PutU32(entry, start);
    PutU32(entry, static_cast<std::uint32_t>(size));
    PutU32(entry, static_cast<std::uint32_t>(size >> 32));
    return entry;
}

}  // namespace

std::string BuildCompoundFile(const std::string& name, std::string data) {
    if (data.size() < kMiniStreamCutoff) {
        data.resize(kMiniStreamCutoff, '\0');
    }
    const std::size_t streamSectors = SectorsFor(data.size());
    const std::size_t directorySector = streamSectors;
    std::size_t fatSectors = 0;
    std::size_t difatSectors = 0;
    CountFat(streamSectors + 1, fatSectors, difatSectors);
    const std::size_t firstFat = directorySector + 1;
    const std::size_t firstDifat = firstFat + fatSectors;

    std::vector<std::uint32_t> fat(fatSectors * kIdsPerSector, kFreeSector);
    for (std::size_t i = 0; i < streamSectors; ++i) {
        fat[i] = i + 1 < streamSectors ? static_cast<std::uint32_t>(i + 1) : kEndOfChain;
    }
    fat[directorySector] = kEndOfChain;
    for (std::size_t i = 0; i < fatSectors; ++i) {
        fat[firstFat + i] = kFatSector;
    }
    for (std::size_t i = 0; i < difatSectors; ++i) {
        fat[firstDifat + i] = kDifatSector;
    }

    std::string file;
    file.reserve((1 + firstDifat + difatSectors) * kSector);
    file += std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    file.append(16, '\0');  // class id
    PutU16(file, 0x003E);   // minor version
    PutU16(file, 0x0003);   // major version: 512-byte sectors
    PutU16(file, 0xFFFE);   // little-endian
    PutU16(file, 9);        // sector size 2^9
    PutU16(file, 6);        // mini sector size 2^6
    file.append(6, '\0');
    PutU32(file, 0);  // directory sectors (always 0 in version 3)
    PutU32(file, static_cast<std::uint32_t>(fatSectors));
    PutU32(file, static_cast<std::uint32_t>(directorySector));
    PutU32(file, 0);  // transaction signature
    PutU32(file, kMiniStreamCutoff);
    PutU32(file, kEndOfChain);  // no mini FAT
    PutU32(file, 0);
    PutU32(file, difatSectors > 0 ? static_cast<std::uint32_t>(firstDifat) : kEndOfChain);
    PutU32(file, static_cast<std::uint32_t>(difatSectors));
    for (std::size_t i = 0; i < kHeaderFatPlaces; ++i) {
        PutU32(file, i < fatSectors ? static_cast<std::uint32_t>(firstFat + i) : kFreeSector);
    }

    file += data;
    file.resize(kSector + streamSectors * kSector, '\0');

    file += DirectoryEntry("Root Entry", 5, 1, kEndOfChain, 0);
    file += DirectoryEntry(name, 2, kNoStream, 0, data.size());
    file += DirectoryEntry("", 0, kNoStream, 0, 0);
    file += DirectoryEntry("", 0, kNoStream, 0, 0);

    for (const std::uint32_t id : fat) {
        PutU32(file, id);
    }

    // Each DIFAT sector lists 127 FAT sectors beyond the header's and then the next DIFAT sector.
    std::size_t listed = kHeaderFatPlaces;
    for (std::size_t d = 0; d < difatSectors; ++d) {
        for (std::size_t i = 0; i + 1 < kIdsPerSector; ++i, ++listed) {
            PutU32(file, listed < fatSectors ? static_cast<std::uint32_t>(firstFat + listed)
                                             : kFreeSector);
        }
        PutU32(file,
               d + 1 < difatSectors ? static_cast<std::uint32_t>(firstDifat + d + 1) : kEndOfChain);
    }
    return file;
}

}  // namespace quorvane::ado::filedb
