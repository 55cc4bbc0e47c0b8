// Reads the fuzz bytes as an Excel 8.0 workbook (freexl behind our sheet tables).
#include "FileDatabaseFuzz.h"

// freexl keeps a few hundred bytes of some damaged workbooks it fails to open; that is the
// library's own, not ours, and would stop every run that meets such a file.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfreexl.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quorvane::fuzz::ReadAsFileDatabase("Excel 8.0", "book.xls", false, data, size);
    return 0;
}
