#include "i18n/ValueSyntax.h"

#include "platform/AsciiText.h"

namespace quorvane {

std::string UnquoteValue(std::string_view value) {
    if (!value.empty() && value.front() == '"' && value.back() == '"') {
        value.remove_prefix(1);
        if (!value.empty()) {
            value.remove_suffix(1);
        }
    }
    return std::string(value);
}

std::string UnescapeValue(std::string_view value) {
    return platform::ReplaceAll(platform::ReplaceAll(UnquoteValue(value), "\\n", "\r\n"), "\\t",
                                "\t");
}

}  // namespace quorvane
