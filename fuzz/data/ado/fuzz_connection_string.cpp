// Fuzzes the connection string parser: any bytes either parse or raise EOleException, and the
// pairs parsed, written back with quoted values, parse to the same pairs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/Errors.h"
#include "data/ado/ConnectionString.h"

using quorvane::ado::ConnectionString;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ConnectionString parsed;
    try {
        parsed = ConnectionString::Parse(text);
    } catch (const quorvane::EOleException&) {
        return 0;
    }
    std::string written;
    for (const auto& property : parsed.Properties()) {
        written += property.Key + "=\"";
        for (const char c : property.Value) {
            written += c;
            if (c == '"') {
                written += '"';
            }
        }
        written += "\";";
    }
    const ConnectionString again = ConnectionString::Parse(written);
    if (again.Properties().size() != parsed.Properties().size()) {
        __builtin_trap();
    }
    for (std::size_t i = 0; i < again.Properties().size(); ++i) {
        if (again.Properties()[i].Key != parsed.Properties()[i].Key ||
            again.Properties()[i].Value != parsed.Properties()[i].Value) {
            __builtin_trap();
        }
    }
    return 0;
}
