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

// The index after a [bracketed name] starting at sql[i], or i where the run may hold a
// parameter. A name without a colon cannot, and one whose colon is that of a sheet range
// ([arts$A5:F15], [arts$A:F]) is a table; any other colon is left to be read, so that
// PostgreSQL's ARRAY[:A] and a[:I] keep their parameters.
size_t BracketEnd(std::string_view sql, size_t i) {
    const size_t end = sql.find(']', i + 1);
    if (end == std::string_view::npos) {
        return i;
    }
    const std::string_view inner = sql.substr(i + 1, end - i - 1);
    const size_t colon = inner.find(':');
    if (colon == std::string_view::npos) {
        return end + 1;
    }
    const size_t dollar = inner.rfind('$', colon);
    const auto isCell = [](std::string_view cell) {
        size_t k = 0;
        while (k < cell.size() && std::isalpha(static_cast<unsigned char>(cell[k]))) {
            ++k;
        }
        const size_t letters = k;
        while (k < cell.size() && std::isdigit(static_cast<unsigned char>(cell[k]))) {
            ++k;
        }
        return letters >= 1 && letters <= 2 && k == cell.size();
    };
    const bool sheetRange = dollar != std::string_view::npos &&
                            isCell(inner.substr(dollar + 1, colon - dollar - 1)) &&
                            isCell(inner.substr(colon + 1));
    return sheetRange ? end + 1 : i;
}

// The index after a #date literal# starting at sql[i], or i when the run is no date literal:
// on one line, only digits, letters, blanks and / - . , : inside, at least one digit, and
// every ':' between two digits (a time). Where '#' is an operator (PostgreSQL's XOR) no
// :name parameter can stand inside such a run, so none is hidden.
size_t DateLiteralEnd(std::string_view sql, size_t i) {
    const size_t end = sql.find('#', i + 1);
    if (end == std::string_view::npos) {
        return i;
    }
    const std::string_view inner = sql.substr(i + 1, end - i - 1);
    bool digit = false;
    for (size_t k = 0; k < inner.size(); ++k) {
        const auto c = static_cast<unsigned char>(inner[k]);
        const auto isDigitAt = [&](size_t at) {
            return at < inner.size() && std::isdigit(static_cast<unsigned char>(inner[at]));
        };
        if (c == ':' && !(k > 0 && isDigitAt(k - 1) && isDigitAt(k + 1))) {
            return i;
        }
        if (!std::isalnum(c) &&
            std::string_view(" /-.,:").find(inner[k]) == std::string_view::npos) {
            return i;
        }
        digit = digit || std::isdigit(c);
    }
    return digit ? end + 1 : i;
}

}  // namespace

ParsedStatement ParseNamedParameters(std::string_view sql) {
    ParsedStatement result;
    result.Positional.reserve(sql.size());
    size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        const size_t opaqueEnd =
            c == '[' ? BracketEnd(sql, i) : (c == '#' ? DateLiteralEnd(sql, i) : i);
        if (c == '\'' || c == '"') {
            i = CopyQuoted(sql, i, result.Positional);
        } else if (opaqueEnd > i) {
            result.Positional.append(sql.substr(i, opaqueEnd - i));
            i = opaqueEnd;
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
            result.Markers.push_back(result.Positional.size());
            result.Positional += '?';
            i = end + 1;
        } else if (c == ':' && i + 1 < sql.size() && IsNameChar(sql[i + 1])) {
            size_t j = i + 1;
            while (j < sql.size() && IsNameChar(sql[j])) {
                ++j;
            }
            result.Names.emplace_back(sql.substr(i + 1, j - i - 1));
            result.Markers.push_back(result.Positional.size());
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
