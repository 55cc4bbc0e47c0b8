// Feeds arbitrary bytes to CsvReader in a few dialects: it must return records or raise
// FileFormatError, never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/text/CsvReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvane::ado::filedb;
    if (size == 0) {
        return 0;
    }
    // The first byte picks the dialect, the rest is the file.
    static constexpr CsvDialect kDialects[] = {{',', '"'}, {';', '"'}, {'\t', '\0'}, {'|', '\''}};
    const CsvDialect dialect = kDialects[data[0] % 4];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    CsvReader reader(std::make_unique<MemoryByteSource>(bytes), "fuzz.csv", dialect);
    std::vector<std::string> fields;
    try {
        std::size_t total = 0;
        while (reader.ReadRecord(fields)) {
            for (const auto& field : fields) {
                total += field.size();
            }
            if (total > bytes.size() || reader.Consumed() > bytes.size() + 1) {
                __builtin_trap();  // more data out than went in
            }
        }
    } catch (const FileFormatError&) {
    }
    return 0;
}
