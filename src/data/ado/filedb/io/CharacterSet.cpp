/*
 * Turns a character set setting into a converter name: a number gets the prefix CP, the table may
 * replace that, and a trial conversion shows whether the converter exists. A name outside the
 * table goes on in its own case, trimmed of blanks.
 */
#include "data/ado/filedb/io/CharacterSet.h"

#include <array>
#include <string_view>

#include "data/Errors.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"

namespace quorvane::ado::filedb {
namespace {

// Name is compared with lowered input, so an entry with a capital letter would never match.
struct NamedCodePage {
    std::string_view Name;  // lower case: a name or a Windows code page number
    std::string_view CodePage;
};

// The names and numbers that are not simply "CP" and the number.
constexpr std::array<NamedCodePage, 26> kNamed{{
    {"ansi", "CP1251"},        {"oem", "CP866"},
    {"unicode", "UTF-16LE"},   {"utf-8", "UTF-8"},
    {"utf8", "UTF-8"},         {"65001", "UTF-8"},
    {"utf-16", "UTF-16LE"},    {"1200", "UTF-16LE"},
    {"1201", "UTF-16BE"},      {"20127", "ASCII"},
    {"20866", "KOI8-R"},       {"21866", "KOI8-U"},
    {"28591", "ISO-8859-1"},   {"28592", "ISO-8859-2"},
    {"28593", "ISO-8859-3"},   {"28594", "ISO-8859-4"},
    {"28595", "ISO-8859-5"},   {"28596", "ISO-8859-6"},
    {"28597", "ISO-8859-7"},   {"28598", "ISO-8859-8"},
    {"28599", "ISO-8859-9"},   {"28605", "ISO-8859-15"},
    {"1051", "HP-ROMAN8"},     {"10000", "MACINTOSH"},
    {"10007", "MAC-CYRILLIC"}, {"10029", "MAC-CENTRALEUROPE"},
}};

}  // namespace

std::string CodePageOfCharacterSet(const std::string& characterSet) {
    const std::string lower = platform::AsciiLower(platform::TrimBlanks(characterSet));
    std::string name(platform::TrimBlanks(characterSet));
    if (!lower.empty() && lower.find_first_not_of("0123456789") == std::string::npos) {
        name = "CP" + lower;
    }
    // Runs after the prefix step so that the table wins: 65001 first becomes CP65001, then UTF-8,
    // while 1252 stays CP1252.
    for (const NamedCodePage& named : kNamed) {
        if (named.Name == lower) {
            name = named.CodePage;
        }
    }
    try {
        // The result is dropped; the call is made for the exception it raises on an unknown name.
        platform::ConvertToUtf8("", name);
    } catch (const Exception&) {
        throw EOleException("unknown character set '" + characterSet + "'");
    }
    return name;
}

}  // namespace quorvane::ado::filedb
