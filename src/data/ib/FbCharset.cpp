#include "data/ib/FbCharset.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "data/Errors.h"
#include "platform/AsciiText.h"

namespace quorvane::ib {
namespace {

// Character sets whose iconv name is not simply derived from the Firebird name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kNamed = {{
    {"KOI8R", "KOI8-R"},
    {"KOI8U", "KOI8-U"},
    {"BIG_5", "BIG5"},
    {"GB_2312", "GB2312"},
    {"GBK", "GBK"},
    {"GB18030", "GB18030"},
    {"SJIS_0208", "SHIFT_JIS"},
    {"EUCJ_0208", "EUC-JP"},
    {"KSC_5601", "EUC-KR"},
    {"CP943C", "CP943"},
    {"TIS620", "TIS-620"},
    {"CYRL", "CP866"},
}};

// The character sets of Firebird by their id, as RDB$CHARACTER_SETS lists them.
struct CharsetId {
    unsigned id;
    std::string_view name;
    unsigned bytesPerCharacter;
};
constexpr std::array<CharsetId, 52> kCharsets = {{
    {0, "NONE", 1},       {1, "OCTETS", 1},     {2, "ASCII", 1},      {3, "UNICODE_FSS", 3},
    {4, "UTF8", 4},       {5, "SJIS_0208", 2},  {6, "EUCJ_0208", 2},  {9, "DOS737", 1},
    {10, "DOS437", 1},    {11, "DOS850", 1},    {12, "DOS865", 1},    {13, "DOS860", 1},
    {14, "DOS863", 1},    {15, "DOS775", 1},    {16, "DOS858", 1},    {17, "DOS862", 1},
    {18, "DOS864", 1},    {19, "NEXT", 1},      {21, "ISO8859_1", 1}, {22, "ISO8859_2", 1},
    {23, "ISO8859_3", 1}, {34, "ISO8859_4", 1}, {35, "ISO8859_5", 1}, {36, "ISO8859_6", 1},
    {37, "ISO8859_7", 1}, {38, "ISO8859_8", 1}, {39, "ISO8859_9", 1}, {40, "ISO8859_13", 1},
    {44, "KSC_5601", 2},  {45, "DOS852", 1},    {46, "DOS857", 1},    {47, "DOS861", 1},
    {48, "DOS866", 1},    {49, "DOS869", 1},    {50, "CYRL", 1},      {51, "WIN1250", 1},
    {52, "WIN1251", 1},   {53, "WIN1252", 1},   {54, "WIN1253", 1},   {55, "WIN1254", 1},
    {56, "BIG_5", 2},     {57, "GB_2312", 2},   {58, "WIN1255", 1},   {59, "WIN1256", 1},
    {60, "WIN1257", 1},   {63, "KOI8R", 1},     {64, "KOI8U", 1},     {65, "WIN1258", 1},
    {66, "TIS620", 1},    {67, "GBK", 2},       {68, "CP943C", 2},    {69, "GB18030", 4},
}};

constexpr unsigned kNone = 0;
constexpr unsigned kOctets = 1;
// The code page of text in a column of NONE, read or written without lc_ctype: the one the
// INI files and logs of this program's users are written in.
constexpr std::string_view kNoneCodePage = "CP1251";

const CharsetId* FindCharset(unsigned id) {
    const auto it = std::ranges::find(kCharsets, id & 0xFF, &CharsetId::id);
    return it != kCharsets.end() ? &*it : nullptr;
}

constexpr std::array<std::string_view, 6> kUnconverted = {"",      "NONE", "OCTETS",
                                                          "ASCII", "UTF8", "UNICODE_FSS"};

// The iconv name for a Firebird character set, or the empty text when the bytes need no
// conversion (NONE, OCTETS, ASCII, UTF8, UNICODE_FSS, or no character set at all). An unknown
// name raises EDatabaseError.
std::string CodePageOfCharset(const std::string& charset) {
    const std::string name = platform::AsciiUpper(charset);
    if (std::ranges::find(kUnconverted, name) != kUnconverted.end()) {
        return {};
    }
    for (const auto& [firebird, iconv] : kNamed) {
        if (name == firebird) {
            return std::string(iconv);
        }
    }
    const std::string_view view = name;
    if (view.starts_with("WIN") && view.size() == 7) {
        return "CP" + name.substr(3);
    }
    if (view.starts_with("DOS") && view.size() == 6) {
        return "CP" + name.substr(3);
    }
    if (view.starts_with("ISO8859_")) {
        return "ISO-8859-" + name.substr(8);
    }
    throw EDatabaseError("Character set '" + charset + "' has no conversion to UTF-8");
}

}  // namespace

ConnectionCharset CharsetOfConnection(const std::string& lcCtype) {
    const std::string name = platform::AsciiUpper(lcCtype);
    return {name.empty() || name == "NONE", CodePageOfCharset(lcCtype)};
}

std::string CodePageOfColumn(unsigned charSetId, const ConnectionCharset& connection) {
    if ((charSetId & 0xFF) == kOctets) {
        return {};
    }
    if (!connection.none) {
        return connection.codePage;
    }
    if ((charSetId & 0xFF) == kNone) {
        return std::string(kNoneCodePage);
    }
    const CharsetId* charset = FindCharset(charSetId);
    if (charset == nullptr) {
        throw EDatabaseError("Character set id " + std::to_string(charSetId & 0xFF) +
                             " is unknown");
    }
    return CodePageOfCharset(std::string(charset->name));
}

std::string StatementCodePage(const ConnectionCharset& connection) {
    return connection.none ? std::string(kNoneCodePage) : connection.codePage;
}

unsigned BytesPerCharacter(unsigned charSetId) {
    const CharsetId* charset = FindCharset(charSetId);
    return charset != nullptr ? charset->bytesPerCharacter : 1;
}

std::string CharsetName(unsigned charSetId) {
    const CharsetId* charset = FindCharset(charSetId);
    return charset != nullptr ? std::string(charset->name) : std::string();
}

}  // namespace quorvane::ib
