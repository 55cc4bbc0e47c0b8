/*
 * Reads and writes compound files, which keep named streams in fixed-size sectors chained together
 * by tables. CompoundReader loads the sector table (FAT) once, then walks the directory and
 * follows chains to collect a stream's bytes; a small stream takes a second step through the mini
 * stream that the root entry points to. WriteCompoundFile works the other way round: it first
 * fixes the place of each region, then fills the tables, then writes the regions in that same
 * order. Entries that were read can be written again, since each carries its raw directory bytes
 * with the links between entries. Damage found while reading raises EConvertError.
 */
#include "data/ado/filedb/xls/CompoundFile.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/Errors.h"
#include "data/ado/filedb/io/LittleEndian.h"
#include "platform/AsciiText.h"

namespace quorvane::ado::filedb {
namespace {

// The sector size of written files; CompoundReader takes its own from the header, where it may
// also be 4096.
constexpr std::size_t kSector = 512;
constexpr std::size_t kMiniStreamCutoff = 4096;
constexpr std::size_t kMiniSector = 64;
constexpr std::size_t kHeaderFatPlaces = 109;
constexpr std::size_t kIdsPerSector = kSector / 4;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
// The ids from here up are marks and not sectors, so the test difat < kDifatSector ends the DIFAT
// walk on each of them.
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

// Rounds up: 512 bytes take 1 sector, 513 take 2, and 0 take none.
std::size_t SectorsFor(std::size_t bytes) {
    return (bytes + kSector - 1) / kSector;
}

std::size_t MiniSectorsFor(std::size_t bytes) {
    return (bytes + kMiniSector - 1) / kMiniSector;
}

// FAT and DIFAT sectors for a file of data sectors (stream and directory): the FAT must also
// map its own sectors and the DIFAT's.
void CountFat(std::size_t dataSectors, std::size_t& fat, std::size_t& difat) {
    // The FAT grows until its entries cover every sector, its own included: 127 data sectors fit
    // one FAT sector (127 + 1 = 128 entries), 128 need two. Another FAT sector adds 128 entries
    // and costs at most two, itself and a DIFAT sector, so the loop ends.
    fat = 1;
    for (;;) {
        // Rounded up at 127 FAT sectors to a DIFAT sector: 109 FAT sectors need none, 110 to 236
        // need one, 237 need two.
        difat = fat > kHeaderFatPlaces
                    ? (fat - kHeaderFatPlaces + kIdsPerSector - 2) / (kIdsPerSector - 1)
                    : 0;
        if (fat * kIdsPerSector >= dataSectors + fat + difat) {
            return;
        }
        ++fat;
    }
}

// A directory entry up to its start sector and size, which the writer fills in.
std::string DirectoryEntry(const std::string& name, std::uint8_t type, std::uint32_t child) {
    std::string entry;
    for (const char c : name) {
        PutU16(entry, static_cast<std::uint8_t>(c));
    }
    // The field holds the name in UTF-16 with a terminating zero, so a name may have at most 31
    // characters.
    entry.resize(64, '\0');
    // The length is in bytes and counts the terminating zero: Workbook gives (8 + 1) * 2 = 18, an
    // unused entry 0.
    PutU16(entry, name.empty() ? 0 : static_cast<std::uint16_t>((name.size() + 1) * 2));
    entry += static_cast<char>(type);
    entry += static_cast<char>(type == 0 ? 0 : 1);  // black in the red-black tree
    PutU32(entry, kNoStream);                       // left sibling
    PutU32(entry, kNoStream);                       // right sibling
    PutU32(entry, child);
    entry.append(16 + 4 + 8 + 8, '\0');  // class id, state bits, creation and change times
    return entry;
}

// Keeps a view of the file, whose bytes must outlive the reader. The constructor builds fat_,
// which gives for each sector the next one of its chain; the other methods rely on it and change
// nothing.
class CompoundReader {
  public:
    explicit CompoundReader(std::string_view file) : file_(file) {
        if (file.size() < kSector || file.substr(0, 8) != "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") {
            throw EConvertError("no compound file signature");
        }
        // Sizes are stored as powers of two: 9 means sectors of 512 bytes, 12 of 4096, and 6 mini
        // sectors of 64.
        shift_ = U16(30);
        miniShift_ = U16(32);
        if ((shift_ != 9 && shift_ != 12) || miniShift_ != 6) {
            throw EConvertError("invalid sector size");
        }
        // Counts beyond the sectors the file holds would make the loops below run for billions
        // of steps on a damaged header.
        const std::size_t sectors = file.size() >> shift_;
        if (U32(44) > sectors || U32(72) > sectors) {
            throw EConvertError("the header counts more sectors than the file holds");
        }
        std::vector<std::uint32_t> fatSectors;
        // The header has room for the first 109 FAT sectors; a larger file lists the rest in the
        // DIFAT sectors read below.
        for (std::size_t i = 0; i < kHeaderFatPlaces && i < U32(44); ++i) {
            fatSectors.push_back(U32(76 + i * 4));
        }
        std::uint32_t difat = U32(68);
        // The count bounds the walk, so a DIFAT sector that links back to an earlier one cannot
        // keep it going.
        for (std::uint32_t n = 0; n < U32(72) && difat < kDifatSector; ++n) {
            const std::size_t base = SectorOffset(difat);
            // The last id of a DIFAT sector links to the next one; the 127 before it, or 1023 in a
            // sector of 4096 bytes, name FAT sectors.
            const std::size_t ids = SectorSize() / 4 - 1;
            for (std::size_t i = 0; i < ids && fatSectors.size() < U32(44); ++i) {
                fatSectors.push_back(U32(base + i * 4));
            }
            difat = U32(base + ids * 4);
        }
        // Joined in the order they were listed, because entry n of fat_ stands for sector n.
        for (const std::uint32_t sector : fatSectors) {
            const std::size_t base = SectorOffset(sector);
            for (std::size_t i = 0; i < SectorSize() / 4; ++i) {
                fat_.push_back(U32(base + i * 4));
            }
        }
    }

    // Every entry of the directory, in order, with the data of each stream; with names, only
    // the first stream of one of those names, whose data is read.
    std::vector<CompoundEntry> Entries(const std::vector<std::string>* names = nullptr) const {
        const std::string directory = Chain(
            fat_, U32(48), [&](std::uint32_t id) { return Bytes(SectorOffset(id), SectorSize()); });
        std::vector<CompoundEntry> entries;
        for (std::size_t at = 0; at + 128 <= directory.size(); at += 128) {
            const auto* entry = reinterpret_cast<const unsigned char*>(directory.data() + at);
            // A name longer than its field or an unknown entry type is damage.
            const std::uint32_t nameLength = GetU16(entry + 64);
            if (nameLength > 64 || nameLength % 2 != 0 ||
                (entry[66] != 0 && entry[66] != 1 && entry[66] != 2 && entry[66] != 5)) {
                throw EConvertError("a directory entry is damaged");
            }
            // No stream can be longer than the file: a larger size is damage, and reading it
            // would first ask for gigabytes.
            if ((entry[66] == 2 || entry[66] == 5) && GetU32(entry + 120) > file_.size()) {
                throw EConvertError("a stream is longer than the file");
            }
            CompoundEntry found{directory.substr(at, 128), entry[66], {}, {}};
            // Leaves out the terminating zero and takes the low byte of each UTF-16 unit: a length
            // of 18 gives 8 characters.
            for (std::size_t i = 0; i + 2 < std::min<std::size_t>(nameLength, 64); i += 2) {
                found.Name += platform::AsciiLower(static_cast<char>(entry[i]));
            }
            const bool wanted = names == nullptr ||
                                std::find(names->begin(), names->end(), found.Name) != names->end();
            // Only stream entries get Data. The root has a start and a size as well, but they
            // describe the mini stream, which Stream reads for itself.
            if (found.Type == 2 && wanted) {
                found.Data = Stream(GetU32(entry + 116), GetU32(entry + 120), directory);
                if (names != nullptr) {
                    // Returning here leaves the entries after the match unread, so damage in them
                    // does not matter.
                    return {std::move(found)};
                }
            }
            // Unused entries are kept too: entries link to each other by position, and leaving one
            // out would make the links in Raw point to the wrong ones.
            if (names == nullptr) {
                entries.push_back(std::move(found));
            }
        }
        return entries;
    }

  private:
    std::string Stream(std::uint32_t start, std::uint32_t size,
                       const std::string& directory) const {
        std::string data;
        // The cutoff comes from the file's header. For a stream below it, start counts mini
        // sectors within the mini stream, not sectors of the file, so the chain runs through the
        // mini FAT.
        if (size < U32(56)) {
            if (directory.size() < 128) {
                throw EConvertError("the root entry is missing");
            }
            // Entry 0 is the root, and its start sector leads to the mini stream, which itself
            // lies in ordinary sectors chained by fat_.
            const auto* root = reinterpret_cast<const unsigned char*>(directory.data());
            const std::string mini = Chain(fat_, GetU32(root + 116), [&](std::uint32_t id) {
                return Bytes(SectorOffset(id), SectorSize());
            });
            const std::string miniFatBytes = Chain(fat_, U32(60), [&](std::uint32_t id) {
                return Bytes(SectorOffset(id), SectorSize());
            });
            std::vector<std::uint32_t> miniFat;
            for (std::size_t i = 0; i + 4 <= miniFatBytes.size(); i += 4) {
                miniFat.push_back(
                    GetU32(reinterpret_cast<const unsigned char*>(miniFatBytes.data() + i)));
            }
            const std::size_t miniSize = std::size_t{1} << miniShift_;
            // Mini sector 9, for example, is bytes 576 to 639 of the mini stream.
            data = Chain(miniFat, start, [&](std::uint32_t id) {
                const std::size_t offset = static_cast<std::size_t>(id) * miniSize;
                if (offset + miniSize > mini.size()) {
                    throw EConvertError("a mini sector lies outside the mini stream");
                }
                return mini.substr(offset, miniSize);
            });
        } else {
            data = Chain(fat_, start,
                         [&](std::uint32_t id) { return Bytes(SectorOffset(id), SectorSize()); });
        }
        // A chain yields whole sectors: a stream of 100 bytes arrives as two mini sectors, 128
        // bytes, and is cut back below. Fewer bytes than size mean that the chain ended too early.
        if (data.size() < size) {
            throw EConvertError("the stream is shorter than its directory entry says");
        }
        data.resize(size);
        return data;
    }

    // The sectors of a chain, each read by read; a chain longer than its table is a loop.
    template <typename Read>
    static std::string Chain(const std::vector<std::uint32_t>& table, std::uint32_t start,
                             Read read) {
        std::string out;
        std::size_t steps = 0;
        // Only kEndOfChain ends a chain, and a start of that value gives an empty string. The id
        // is checked before it indexes the table, so the marks for free and FAT sectors, too large
        // for a table, raise the error as well.
        for (std::uint32_t id = start; id != kEndOfChain; id = table[id]) {
            if (id >= table.size() || ++steps > table.size()) {
                throw EConvertError("a sector chain is broken");
            }
            out += read(id);
        }
        return out;
    }

    std::size_t SectorSize() const { return std::size_t{1} << shift_; }
    std::size_t SectorOffset(std::uint32_t id) const {
        // The header takes the place of one sector, so sector 0 begins at 512, or at 4096 with the
        // larger size.
        return (static_cast<std::size_t>(id) + 1) << shift_;
    }
    std::string Bytes(std::size_t offset, std::size_t size) const {
        // Comparing with what is left after offset avoids the sum offset + size, which could
        // overflow.
        if (offset > file_.size() || size > file_.size() - offset) {
            throw EConvertError("a sector lies outside the file");
        }
        return std::string(file_.substr(offset, size));
    }
    std::uint32_t U16(std::size_t offset) const {
        // The header and table reads go through Bytes and its bounds check. The temporary string
        // lives until GetU16 has returned.
        return GetU16(reinterpret_cast<const unsigned char*>(Bytes(offset, 2).data()));
    }
    std::uint32_t U32(std::size_t offset) const {
        const std::string bytes = Bytes(offset, 4);
        return GetU32(reinterpret_cast<const unsigned char*>(bytes.data()));
    }

    std::string_view file_;
    std::uint32_t shift_ = 9;
    std::uint32_t miniShift_ = 6;
    std::vector<std::uint32_t> fat_;
};

}  // namespace

std::string ReadCompoundStream(std::string_view file, const std::vector<std::string>& names) {
    auto found = CompoundReader(file).Entries(&names);
    if (found.empty()) {
        throw EConvertError("the workbook stream is missing");
    }
    return std::move(found.front().Data);
}

std::vector<CompoundEntry> ReadCompoundEntries(std::string_view file) {
    return CompoundReader(file).Entries();
}

std::string BuildCompoundFile(const std::string& name, std::string data) {
    // Zeros up to the cutoff keep the stream out of the mini stream, so the file needs neither
    // that nor a mini FAT. The directory gives the padded size, so a reader gets the zeros after
    // the data too.
    if (data.size() < kMiniStreamCutoff) {
        data.resize(kMiniStreamCutoff, '\0');
    }
    // Four entries of 128 bytes fill one directory sector. The root's child, 1, is the position of
    // the stream's entry; the last two are unused.
    std::vector<CompoundEntry> entries(4);
    entries[0] = {DirectoryEntry("Root Entry", 5, 1), 5, "root entry", {}};
    entries[1] = {DirectoryEntry(name, 2, kNoStream), 2, platform::AsciiLower(name),
                  std::move(data)};
    entries[2] = {DirectoryEntry("", 0, kNoStream), 0, {}, {}};
    entries[3] = entries[2];
    return WriteCompoundFile(entries);
}

std::string WriteCompoundFile(const std::vector<CompoundEntry>& entries) {
    // Streams below the cutoff live in the mini stream, as the format requires; the others in
    // sectors of their own, one run each.
    std::vector<std::uint32_t> starts(entries.size(), kEndOfChain);
    std::size_t sectors = 0;
    std::size_t miniSectors = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& data = entries[i].Data;
        if (entries[i].Type != 2 || data.empty()) {
            continue;
        }
        // Sectors and mini sectors are numbered apart, each from 0 and in entry order: streams of
        // 5000, 100 and 200 bytes start at sector 0, mini sector 0 and mini sector 2.
        std::size_t& next = data.size() < kMiniStreamCutoff ? miniSectors : sectors;
        starts[i] = static_cast<std::uint32_t>(next);
        next +=
            data.size() < kMiniStreamCutoff ? MiniSectorsFor(data.size()) : SectorsFor(data.size());
    }
    // Each region starts where the one before ends. With the three streams above and the root, the
    // large stream takes sectors 0 to 9, the mini stream 10, the mini FAT 11, the directory 12 and
    // the FAT 13.
    const std::size_t miniStreamStart = sectors;
    const std::size_t miniStreamSectors = SectorsFor(miniSectors * kMiniSector);
    const std::size_t miniFatStart = miniStreamStart + miniStreamSectors;
    const std::size_t miniFatSectors = SectorsFor(miniSectors * 4);
    const std::size_t directoryStart = miniFatStart + miniFatSectors;
    const std::size_t directorySectors = SectorsFor(entries.size() * 128);
    const std::size_t dataSectors = directoryStart + directorySectors;
    std::size_t fatSectors = 0;
    std::size_t difatSectors = 0;
    CountFat(dataSectors, fatSectors, difatSectors);
    const std::size_t firstFat = dataSectors;
    const std::size_t firstDifat = firstFat + fatSectors;

    std::vector<std::uint32_t> fat(fatSectors * kIdsPerSector, kFreeSector);
    std::vector<std::uint32_t> miniFat(miniFatSectors * kIdsPerSector, kFreeSector);
    // Links a run of neighbouring sectors: first 4 and count 3 set entry 4 to 5, entry 5 to 6 and
    // entry 6 to the end mark. A count of 0 writes nothing, which covers a file without a mini
    // stream.
    const auto chain = [](std::vector<std::uint32_t>& table, std::size_t first, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            table[first + i] =
                i + 1 < count ? static_cast<std::uint32_t>(first + i + 1) : kEndOfChain;
        }
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& data = entries[i].Data;
        if (starts[i] == kEndOfChain) {
            continue;
        }
        if (data.size() < kMiniStreamCutoff) {
            chain(miniFat, starts[i], MiniSectorsFor(data.size()));
        } else {
            chain(fat, starts[i], SectorsFor(data.size()));
        }
    }
    chain(fat, miniStreamStart, miniStreamSectors);
    chain(fat, miniFatStart, miniFatSectors);
    chain(fat, directoryStart, directorySectors);
    // FAT and DIFAT sectors belong to no chain; these marks keep them from counting as free.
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
    PutU32(file, static_cast<std::uint32_t>(directoryStart));
    PutU32(file, 0);  // transaction signature
    PutU32(file, kMiniStreamCutoff);
    PutU32(file, miniFatSectors > 0 ? static_cast<std::uint32_t>(miniFatStart) : kEndOfChain);
    PutU32(file, static_cast<std::uint32_t>(miniFatSectors));
    PutU32(file, difatSectors > 0 ? static_cast<std::uint32_t>(firstDifat) : kEndOfChain);
    PutU32(file, static_cast<std::uint32_t>(difatSectors));
    for (std::size_t i = 0; i < kHeaderFatPlaces; ++i) {
        PutU32(file, i < fatSectors ? static_cast<std::uint32_t>(firstFat + i) : kFreeSector);
    }

    // Fills up with zeros to the end of the given number of sectors after the header. As resize
    // would also cut a longer file, the regions must be written in the order of their sector
    // numbers.
    const auto pad = [&](std::size_t sectorsWritten) {
        file.resize(kSector + sectorsWritten * kSector, '\0');
    };
    std::string mini;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (starts[i] == kEndOfChain) {
            continue;
        }
        const std::string& data = entries[i].Data;
        if (data.size() < kMiniStreamCutoff) {
            mini += data;
            // The same rounding as when the starts were given out, so each stream begins at its
            // mini sector: after one of 100 bytes the next begins at byte 128.
            mini.resize(MiniSectorsFor(mini.size()) * kMiniSector, '\0');
        } else {
            file += data;
            pad(starts[i] + SectorsFor(data.size()));
        }
    }
    pad(miniStreamStart);
    file += mini;
    pad(miniFatStart);
    for (const std::uint32_t id : miniFat) {
        PutU32(file, id);
    }
    pad(directoryStart);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string entry = entries[i].Raw;
        // Keeps the name, type and links of the entry and drops the start and size it may have
        // been read with; the 12 bytes added below bring it back to 128.
        entry.resize(116, '\0');
        const bool root = entries[i].Type == 5;
        // The root's size is that of the mini stream, counted in whole mini sectors.
        const std::uint64_t size = root                   ? miniSectors * kMiniSector
                                   : entries[i].Type == 2 ? entries[i].Data.size()
                                                          : 0;
        PutU32(entry, root ? (miniStreamSectors > 0 ? static_cast<std::uint32_t>(miniStreamStart)
                                                    : kEndOfChain)
                      : entries[i].Type == 2 ? starts[i]
                                             : 0);
        PutU32(entry, static_cast<std::uint32_t>(size));
        // The upper half of the 64-bit size field.
        PutU32(entry, 0);
        file += entry;
    }
    // The zeros after the last entry read as unused entries: 5 entries take two sectors and leave
    // 3 such places.
    pad(firstFat);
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
