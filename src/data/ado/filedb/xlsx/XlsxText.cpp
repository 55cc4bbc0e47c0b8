/*
 * Converts text to and from the forms it has in the workbook's XML. EscapeAt recognises an _xHHHH_
 * escape for both directions: DecodeXlsxEscapes replaces it by its character, and AppendXmlText
 * breaks up literal text that looks like one. AppendXmlAttribute leaves underscores alone, as its
 * value was not decoded before.
 */
#include "data/ado/filedb/xlsx/XlsxText.h"

#include <charconv>
#include <optional>

#include "data/Errors.h"
#include "platform/Utf8.h"

namespace quorvane::ado::filedb {
namespace {

constexpr std::size_t kEscapeLength = 7;  // _xHHHH_

// The code unit of the escape _xHHHH_ at text[at], if one starts there.
std::optional<unsigned> EscapeAt(std::string_view text, std::size_t at) {
    if (at + kEscapeLength > text.size() || text.substr(at, 2) != "_x" || text[at + 6] != '_') {
        return std::nullopt;
    }
    unsigned unit = 0;
    const char* digits = text.data() + at + 2;
    const auto [end, error] = std::from_chars(digits, digits + 4, unit, 16);
    // All four digits must be hexadecimal: "_x00G1_" is plain text.
    if (error != std::errc() || end != digits + 4) {
        return std::nullopt;
    }
    return unit;
}

// The reference XML writes for a character of its markup (and for a carriage return, which a
// reader would take as a line feed), or nullptr.
const char* MarkupReference(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        case '\r':
            return "&#13;";
        default:
            return nullptr;
    }
}

}  // namespace

std::string DecodeXlsxEscapes(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    for (std::size_t found = text.find("_x"); found != std::string_view::npos;
         found = text.find("_x", found + 1)) {
        const auto unit = EscapeAt(text, found);
        // An escape's closing '_' may seem to begin another. In "_x005F_x0041_" the match at 6
        // lies before at (7) and is passed over, so the result is "_x0041_".
        if (found < at || !unit) {
            continue;
        }
        out.append(text.substr(at, found - at));
        platform::AppendUtf8(static_cast<char32_t>(*unit), out);
        at = found + kEscapeLength;
    }
    out.append(text.substr(at));
    return out;
}

void AppendXmlText(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '_') {
            // "_x0041_" is written as "_x005F_x0041_", while the '_' of "_x1" stays as it is.
            out += EscapeAt(text, i) ? "_x005F_" : "_";
        } else if (const char* reference = MarkupReference(c)) {
            out += reference;
        } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
            throw EConvertError("the control character " + std::to_string(static_cast<int>(c)) +
                                " cannot be held in an .xlsx cell");
        } else {
            out += c;
        }
    }
}

void AppendXmlAttribute(std::string& out, std::string_view value) {
    for (const char c : value) {
        if (const char* reference = MarkupReference(c)) {
            out += reference;
        } else if (c == '\t' || c == '\n') {
            // An XML parser turns a bare tab or line break in an attribute into a space.
            out += c == '\t' ? "&#9;" : "&#10;";
        } else {
            out += c;
        }
    }
}

}  // namespace quorvane::ado::filedb
