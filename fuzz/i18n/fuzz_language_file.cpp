// Fuzzes the language-file reader: any bytes parse, and the messages and the entries of a
// window section can be read from them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "i18n/MemIniFile.h"
#include "i18n/ValueSyntax.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto file = quorvane::MemIniFile::Parse(bytes);
    for (const auto* key : {"0001", "0007", "0175"}) {
        quorvane::UnescapeValue(file.ReadString("Messages", key, ""));
    }
    file.ReadInteger("Common", "CharSet", 1);
    for (const auto& entry : file.ReadSectionEntries("fmMain")) {
        quorvane::UnescapeValue(entry.Value);
    }
    return 0;
}
