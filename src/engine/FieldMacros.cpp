/*
 * Fills "%NAME%" macros with field texts and collects the macro names that a statement uses.
 * Expansion makes one pass over a line for each value and copies the line piece by piece, keeping
 * track of the quotes it is in so that it knows how to insert a text. The name search uses no
 * values, so a caller can check the names before it expands anything.
 */
#include "engine/FieldMacros.h"

#include "platform/AsciiText.h"

namespace quorvane {
namespace {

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
        if (line[i] == '%' &&
            platform::StartsWithIgnoringCase(std::string_view(line).substr(i), macro)) {
            // Inside '...' the value O'Brien goes in as O''Brien. The jump past the macro keeps
            // the inserted text away from the quote tests below, so its quotes cannot change the
            // state.
            result += inLiteral ? DoubleQuotes(value.Text) : value.Text;
            i += macro.size();
            continue;
        }
        // A ' within "..." and a " within '...' are ordinary characters. A doubled '' flips the
        // state twice and so leaves it unchanged.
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

// The casts matter: isalnum is undefined for a negative char. Bytes from 0x80 up count as letters,
// which keeps UTF-8 names whole.
bool IsNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

void ExpandFieldMacros(std::vector<std::string>& lines, const std::vector<MacroValue>& values) {
    for (std::string& line : lines) {
        if (line.find('%') == std::string::npos) {
            continue;
        }
        // Each pass works on the result of the one before, so the order of values counts.
        for (const MacroValue& value : values) {
            line = ReplaceMacro(line, value);
        }
    }
}

std::vector<std::string> FieldMacroNames(const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    for (const std::string& line : lines) {
        size_t start = line.find('%');
        while (start != std::string::npos) {
            size_t end = start + 1;
            while (end < line.size() && IsNameCharacter(line[end])) {
                ++end;
            }
            if (end < line.size() && line[end] == '%' && end > start + 1) {
                std::string name = line.substr(start + 1, end - start - 1);
                bool seen = false;
                for (const std::string& known : names) {
                    seen = seen || platform::EqualsIgnoringCase(known, name);
                }
                if (!seen) {
                    names.push_back(std::move(name));
                }
                // The closing '%' is used up and cannot open another macro. Without a match only
                // the opening one is skipped: in "50% of %ID%" the first '%' stops at the blank,
                // and the search goes on to find ID.
                start = line.find('%', end + 1);
            } else {
                start = line.find('%', start + 1);
            }
        }
    }
    return names;
}

}  // namespace quorvane
