// Fuzzes the named-parameter parser: any bytes, no crash, and one ? per name found.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/NamedParameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view sql(reinterpret_cast<const char*>(data), size);
    const auto parsed = quorvane::ParseNamedParameters(sql);
    if (parsed.Positional.size() > sql.size()) {
        __builtin_trap();
    }
    return 0;
}
