// Fuzzes the decoding of data link files from their bytes: any bytes either give one line of
// valid UTF-8 or raise quorvane::Exception.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/Errors.h"
#include "data/ado/DataLinkFile.h"
#include "platform/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string line;
    try {
        line = quorvane::ado::ParseDataLinkBytes(bytes);
    } catch (const quorvane::Exception&) {
        return 0;
    }
    if (line.empty() || line.front() == ';' || line.find('\n') != std::string::npos ||
        !quorvane::platform::IsValidUtf8(line)) {
        __builtin_trap();
    }
    return 0;
}
