/*
 * Splits an options string into parts and looks keys up in them; HasHeaderRow is such a lookup
 * with a default. The string is split anew for each lookup, and the first part that names the key
 * wins.
 */
#include "data/ado/filedb/sql/ExtendedProperties.h"

#include "platform/AsciiText.h"

namespace quorvane::ado::filedb {

std::vector<std::string> SplitOptions(const std::string& text) {
    std::vector<std::string> parts(1);
    int depth = 0;
    for (const char c : text) {
        // A closing parenthesis without an opening one is ignored, so depth never falls below 0.
        // "Text;FMT=Delimited(;)" gives two parts.
        depth += c == '(' ? 1 : c == ')' && depth > 0 ? -1 : 0;
        if (c == ';' && depth == 0) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

std::optional<std::string> FindOption(const std::string& text, const std::string& key) {
    const std::string wanted = platform::AsciiLower(key);
    for (const std::string& part : SplitOptions(text)) {
        // The first '=' divides key from value, so a value may contain more of them; a part
        // without one, such as "Excel 8.0", is passed over.
        const auto equals = part.find('=');
        if (equals != std::string::npos &&
            platform::AsciiLower(platform::TrimBlanks(part.substr(0, equals))) == wanted) {
            return std::string(platform::TrimBlanks(part.substr(equals + 1)));
        }
    }
    return std::nullopt;
}

bool HasHeaderRow(const std::string& extendedProperties) {
    const auto value = FindOption(extendedProperties, "HDR");
    return !value || platform::AsciiLower(*value) != "no";
}

}  // namespace quorvane::ado::filedb
