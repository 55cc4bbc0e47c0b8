#include "data/NamedParameters.h"

#include <cctype>

namespace quorvane {
namespace {

bool IsNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '$' || u >= 0x80;
}

// Copies a quoted run (string literal or quoted identifier) that starts at sql[i] and returns
// the index after it. A doubled quote inside stands for one and does not end the run.
size_t CopyQuoted(std::string_view sql, size_t i, std::string& out) {
    const char quote = sql[i];
    size_t j = i + 1;
    while (j < sql.size()) {
        if (sql[j] == quote) {
            if (j + 1 < sql.size() && sql[j + 1] == quote) {
                j += 2;
                continue;
            }
            ++j;
            break;
        }
        ++j;
    }
    out.append(sql.substr(i, j - i));
    return j;
}

}  // namespace

ParsedStatement ParseNamedParameters(std::string_view sql) {
    ParsedStatement result;
    result.Positional.reserve(sql.size());
    size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            i = CopyQuoted(sql, i, result.Positional);
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const size_t end = sql.find('\n', i);
            const size_t stop = end == std::string_view::npos ? sql.size() : end;
            result.Positional.append(sql.substr(i, stop - i));
            i = stop;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const size_t end = sql.find("*/", i + 2);
            const size_t stop = end == std::string_view::npos ? sql.size() : end + 2;
            result.Positional.append(sql.substr(i, stop - i));
            i = stop;
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            result.Positional.append("::");
            i += 2;
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == '"') {
            // A quoted parameter name: :"Name with blanks".
            const size_t end = sql.find('"', i + 2);
            if (end == std::string_view::npos) {
                result.Positional.append(sql.substr(i));
                break;
            }
            result.Names.emplace_back(sql.substr(i + 2, end - i - 2));
            result.Positional += '?';
            i = end + 1;
        } else if (c == ':' && i + 1 < sql.size() && IsNameChar(sql[i + 1])) {
            size_t j = i + 1;
            while (j < sql.size() && IsNameChar(sql[j])) {
                ++j;
            }
            result.Names.emplace_back(sql.substr(i + 1, j - i - 1));
            result.Positional += '?';
            i = j;
        } else {
            result.Positional += c;
            ++i;
        }
    }
    return result;
}

}  // namespace quorvane
