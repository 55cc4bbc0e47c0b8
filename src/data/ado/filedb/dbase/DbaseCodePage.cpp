/*
 * Turns shapelib's description of a table's code page into a name for iconv. DbaseCodePage
 * normalizes the text and tells marks from names; a mark, or no text at all, goes to OfMark, which
 * weighs it against the code page the caller gives. Other text is resolved without looking at the
 * caller's choice.
 */
#include "data/ado/filedb/dbase/DbaseCodePage.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "data/Errors.h"
#include "platform/AsciiText.h"

namespace quorvane::ado::filedb {
namespace {

constexpr int kUnmarked = 0x00;
constexpr int kAnsi = 0x57;

struct CodePageMark {
    int Mark;
    std::string_view CodePage;  // iconv name; empty: none converts it here
    std::string_view Name;      // for an error about a mark without a converter
};

// The marks dBase, FoxPro and Visual FoxPro write, with the code pages they stand for.
constexpr std::array<CodePageMark, 65> kMarks{{
    {0x01, "CP437", ""},
    {0x02, "CP850", ""},
    {0x03, "CP1252", ""},
    {0x04, "MACINTOSH", ""},
    {0x08, "CP865", ""},
    {0x09, "CP437", ""},
    {0x0A, "CP850", ""},
    {0x0B, "CP437", ""},
    {0x0D, "CP437", ""},
    {0x0E, "CP850", ""},
    {0x0F, "CP437", ""},
    {0x10, "CP850", ""},
    {0x11, "CP437", ""},
    {0x12, "CP850", ""},
    {0x13, "CP932", ""},
    {0x14, "CP850", ""},
    {0x15, "CP437", ""},
    {0x16, "CP850", ""},
    {0x17, "CP865", ""},
    {0x18, "CP437", ""},
    {0x19, "CP437", ""},
    {0x1A, "CP850", ""},
    {0x1B, "CP437", ""},
    {0x1C, "CP863", ""},
    {0x1D, "CP850", ""},
    {0x1F, "CP852", ""},
    {0x22, "CP852", ""},
    {0x23, "CP852", ""},
    {0x24, "CP860", ""},
    {0x25, "CP850", ""},
    {0x26, "CP866", ""},
    {0x37, "CP850", ""},
    {0x40, "CP852", ""},
    {0x4D, "CP936", ""},
    {0x4E, "CP949", ""},
    {0x4F, "CP950", ""},
    {0x50, "CP874", ""},
    {0x58, "CP1252", ""},
    {0x59, "CP1252", ""},
    {0x64, "CP852", ""},
    {0x65, "CP866", ""},
    {0x66, "CP865", ""},
    {0x67, "CP861", ""},
    {0x68, "", "Kamenicky, code page 895"},
    {0x69, "", "Mazovia, code page 620"},
    {0x6A, "CP737", ""},
    {0x6B, "CP857", ""},
    {0x6C, "CP863", ""},
    {0x78, "CP950", ""},
    {0x79, "CP949", ""},
    {0x7A, "CP936", ""},
    {0x7B, "CP932", ""},
    {0x7C, "CP874", ""},
    {0x7D, "CP1255", ""},
    {0x7E, "CP1256", ""},
    {0x86, "CP737", ""},
    {0x87, "CP852", ""},
    {0x88, "CP857", ""},
    {0x96, "MAC-CYRILLIC", ""},
    {0x97, "MAC-CENTRALEUROPE", ""},
    {0xC8, "CP1250", ""},
    {0xC9, "CP1251", ""},
    {0xCA, "CP1254", ""},
    {0xCB, "CP1253", ""},
    {0xCC, "CP1257", ""},
}};

// Returns a pointer into the constant table, valid for the life of the program, or null for a mark
// not listed. The unmarked and ANSI values are not listed, so OfMark deals with them first.
const CodePageMark* FindMark(int mark) {
    for (const CodePageMark& known : kMarks) {
        if (known.Mark == mark) {
            return &known;
        }
    }
    return nullptr;
}

std::string OfMark(int mark, const std::optional<std::string>& given) {
    if (mark == kUnmarked || mark == kAnsi) {
        return given.value_or("CP1251");
    }
    const CodePageMark* known = FindMark(mark);
    // A mark with a converter wins over the given code page: 0x65 yields CP866 even when the
    // caller names CP1251.
    if (known != nullptr && !known->CodePage.empty()) {
        return std::string(known->CodePage);
    }
    if (given) {
        return *given;
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(mark));
    // A mark found in the table gets here only when it has no converter, so its Name is filled in:
    // 0x69 adds "Mazovia, code page 620". An unknown mark is shown by its number alone.
    throw EOleException("the code-page mark " + std::string(hex) +
                        (known != nullptr ? " (" + std::string(known->Name) + ")" : "") +
                        " is not one this program can read; name the table's code page in a "
                        ".cpg file or with CharacterSet in Extended Properties");
}

}  // namespace

std::string DbaseCodePage(const char* shapelibCodePage, const std::optional<std::string>& given) {
    const std::string code = platform::AsciiLower(
        platform::TrimBlanks(shapelibCodePage != nullptr ? shapelibCodePage : ""));
    if (code.starts_with("ldid/")) {
        int mark = 0;
        // Reads the decimal number after the five characters of "ldid/": "ldid/101" is mark 0x65,
        // and "ldid/87" is 0x57, the ANSI mark. When no number can be read, mark stays 0 and the
        // table counts as unmarked.
        std::from_chars(code.data() + 5, code.data() + code.size(), mark);
        return OfMark(mark, given);
    }
    if (code.empty()) {
        return OfMark(kUnmarked, given);
    }
    // Matches the bare word only; "ansi 1250" goes on to the digits below and becomes CP1250.
    if (code == "ansi") {
        return "CP1251";
    }
    // Must come before the digits are gathered, or "utf-8" would turn into "CP8".
    if (code == "utf-8" || code == "utf8" || code == "65001") {
        return "UTF-8";
    }
    std::string digits;
    for (const char c : code) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    // Text without a digit is returned as it is, trimmed and in lower case, and is not checked
    // here against the names iconv knows.
    return digits.empty() ? code : "CP" + digits;
}

}  // namespace quorvane::ado::filedb
