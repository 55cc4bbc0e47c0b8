// Reads the fuzz bytes as an Excel 8.0 workbook (our compound-file and BIFF8 readers behind
// the sheet tables).
#include "../FileDatabaseFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quorvane::fuzz::ReadAsFileDatabase("Excel 8.0", "book.xls", false, data, size);
    return 0;
}
