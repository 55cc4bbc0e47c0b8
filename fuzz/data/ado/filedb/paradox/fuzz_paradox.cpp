// Reads the fuzz bytes as a Paradox table: our header check, then pxlib and our field reader.
#include "../FileDatabaseFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quorvane::fuzz::ReadAsFileDatabase("Paradox 7.x", "t.db", true, data, size);
    return 0;
}
