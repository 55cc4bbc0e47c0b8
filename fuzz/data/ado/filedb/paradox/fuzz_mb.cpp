// Reads one value from fuzz bytes as a Paradox .mb file: the first 10 bytes are the value's
// pointer as a .db record holds it, the rest is the .mb file. Every outcome must be the value's
// bytes or an error message, never a crash, a read out of bounds or a huge allocation.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/Errors.h"
#include "data/ado/filedb/paradox/ParadoxBlobFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using quorvane::ado::filedb::ParadoxBlobFile;
    using quorvane::ado::filedb::ParadoxBlobPointer;
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-mb-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();
    if (size < ParadoxBlobPointer::kSize) {
        return 0;
    }
    {
        std::ofstream out(folder + "/t.mb", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + ParadoxBlobPointer::kSize),
                  static_cast<std::streamsize>(size - ParadoxBlobPointer::kSize));
    }
    try {
        ParadoxBlobFile blobs(folder + "/t.db");
        blobs.Read(ParadoxBlobPointer::Parse(data), 1, "F");
    } catch (const quorvane::Exception&) {
    }
    return 0;
}
