#include "engine/FieldMacros.h"

#include <cctype>

namespace quorvane {
namespace {

bool EqualsIgnoringCase(const std::string& text, size_t pos, const std::string& name) {
    if (pos + name.size() > text.size()) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[pos + i])) !=
            std::tolower(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

std::string DoubleQuotes(const std::string& text) {
    std::string doubled;
    doubled.reserve(text.size() + 2);
    for (const char c : text) {
        doubled += c;
        if (c == '\'') {
            doubled += '\'';
        }
    }
    return doubled;
}

// One field's pass over one line: the text inserted is not searched again by this field.
std::string ReplaceMacro(const std::string& line, const MacroValue& value) {
    const std::string macro = "%" + value.Name + "%";
    std::string result;
    result.reserve(line.size());
    bool inLiteral = false;
    bool inIdentifier = false;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == '%' && EqualsIgnoringCase(line, i, macro)) {
            result += inLiteral ? DoubleQuotes(value.Text) : value.Text;
            i += macro.size();
            continue;
        }
        if (line[i] == '\'' && !inIdentifier) {
            inLiteral = !inLiteral;
        } else if (line[i] == '"' && !inLiteral) {
            inIdentifier = !inIdentifier;
        }
        result += line[i];
        ++i;
    }
    return result;
}

}  // namespace

void ExpandFieldMacros(std::vector<std::string>& lines, const std::vector<MacroValue>& values) {
    for (std::string& line : lines) {
        if (line.find('%') == std::string::npos) {
            continue;
        }
        for (const MacroValue& value : values) {
            line = ReplaceMacro(line, value);
        }
    }
}

}  // namespace quorvane
