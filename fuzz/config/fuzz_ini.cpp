// Fuzzes the INI reader and writer: any bytes parse, every value reads, and a written text
// parses again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/IniDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvane::config;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto ini = IniDocument::Parse(bytes);
    const auto sections = ini.ReadSections();
    for (const auto& section : sections) {
        for (const auto& line : ini.ReadSectionValues(section)) {
            ini.ReadString(section, line.Key, "");
        }
        ini.ReadInteger(section, "Target_AutoCommitRecs", 1000);
    }
    if (!sections.empty()) {
        ini.WriteString(sections.front(), "SourceSQL1", "select 1");
        ini.EraseSection(sections.back());
    }
    ini.WriteString("Fuzz", "Key", "Value");
    const auto again = IniDocument::Parse(ini.Serialize());
    if (again.ReadString("Fuzz", "Key", "") != "Value") {
        __builtin_trap();
    }
    return 0;
}
