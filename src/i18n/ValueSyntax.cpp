#include "i18n/ValueSyntax.h"

namespace quorvane {
namespace {

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t start = 0;
    for (auto found = text.find(from); found != std::string::npos; found = text.find(from, start)) {
        result.append(text, start, found - start);
        result.append(to);
        start = found + from.size();
    }
    result.append(text, start);
    return result;
}

}  // namespace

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
    return ReplaceAll(ReplaceAll(UnquoteValue(value), "\\n", "\r\n"), "\\t", "\t");
}

}  // namespace quorvane
