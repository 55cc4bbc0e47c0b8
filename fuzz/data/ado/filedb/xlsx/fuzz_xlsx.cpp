// Reads the fuzz bytes as an .xlsx workbook (libzip, our package, style, shared-string and
// streaming sheet readers behind the sheet tables).
#include "../FileDatabaseFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quorvane::fuzz::ReadAsFileDatabase("Excel 12.0 Xml", "book.xlsx", false, data, size);
    return 0;
}
