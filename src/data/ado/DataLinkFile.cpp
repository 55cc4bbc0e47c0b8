#include "data/ado/DataLinkFile.h"

#include <fstream>
#include <sstream>

#include "data/Errors.h"
#include "data/ado/ConnectionString.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"
#include "platform/Utf8.h"

namespace quorvane::ado {
namespace {

constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string DecodeUtf16Le(std::string_view bytes) {
    if (bytes.size() % 2 != 0) {
        throw Exception("The UTF-16 text has an odd number of bytes");
    }
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return platform::Utf16ToUtf8(units);
}

std::string DecodeText(std::string_view bytes) {
    if (bytes.starts_with(kUtf16LeBom)) {
        return DecodeUtf16Le(bytes.substr(kUtf16LeBom.size()));
    }
    if (bytes.starts_with(kUtf8Bom)) {
        bytes.remove_prefix(kUtf8Bom.size());
    }
    if (!platform::IsValidUtf8(bytes)) {
        throw Exception("The text is neither UTF-16 with a byte-order mark nor UTF-8");
    }
    return std::string(bytes);
}

}  // namespace

std::string ParseDataLinkBytes(std::string_view bytes) {
    const std::string text = DecodeText(bytes);
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = platform::TrimBlanks(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (line.empty() || line.front() == ';' || platform::EqualsIgnoringCase(line, "[oledb]")) {
            continue;
        }
        return std::string(line);
    }
    throw Exception("The data link holds no connection string");
}

std::string ReadDataLinkFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw EOleException("Cannot open the data link file '" + path + "'");
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad()) {
        throw EOleException("Cannot read the data link file '" + path + "'");
    }
    try {
        return ParseDataLinkBytes(bytes.str());
    } catch (const Exception& e) {
        throw EOleException("Invalid data link file '" + path + "': " + e.Message());
    }
}

}  // namespace quorvane::ado
