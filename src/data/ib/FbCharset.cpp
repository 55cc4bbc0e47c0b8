#include "data/ib/FbCharset.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <utility>

#include "data/Errors.h"

namespace quorvane::ib {
namespace {

std::string Upper(std::string text) {
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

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

constexpr std::array<std::string_view, 6> kUnconverted = {"",      "NONE", "OCTETS",
                                                          "ASCII", "UTF8", "UNICODE_FSS"};

}  // namespace

std::string CodePageOfCharset(const std::string& charset) {
    const std::string name = Upper(charset);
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

}  // namespace quorvane::ib
