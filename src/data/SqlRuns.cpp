#include "data/SqlRuns.h"

#include <cctype>

namespace quorvane {
namespace {

// The index after a quoted run starting at sql[i]; a doubled quote inside does not end it.
size_t QuotedEnd(std::string_view sql, size_t i) {
    const char quote = sql[i];
    size_t j = i + 1;
    while (j < sql.size()) {
        if (sql[j] == quote) {
            if (j + 1 < sql.size() && sql[j + 1] == quote) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return j;
}

// The index after q'<open>...<close>' starting at sql[i], or i when the text is no such literal:
// q must not end a longer name, and a blank cannot open one.
size_t AlternativeLiteralEnd(std::string_view sql, size_t i) {
    if ((sql[i] != 'q' && sql[i] != 'Q') || i + 2 >= sql.size() || sql[i + 1] != '\'' ||
        (i > 0 && IsSqlNameChar(sql[i - 1])) ||
        std::isspace(static_cast<unsigned char>(sql[i + 2]))) {
        return i;
    }
    const char closer = AlternativeLiteralCloser(sql[i + 2]);
    for (size_t j = i + 3; j + 1 < sql.size(); ++j) {
        if (sql[j] == closer && sql[j + 1] == '\'') {
            return j + 2;
        }
    }
    return sql.size();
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

size_t EndOrSize(size_t found, size_t extra, std::string_view sql) {
    return found == std::string_view::npos ? sql.size() : found + extra;
}

}  // namespace

std::string StatementText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

bool IsSqlNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '$' || u >= 0x80;
}

char AlternativeLiteralCloser(char open) {
    switch (open) {
        case '{':
            return '}';
        case '(':
            return ')';
        case '[':
            return ']';
        case '<':
            return '>';
        default:
            return open;
    }
}

SqlRun SqlRunAt(std::string_view sql, size_t i) {
    const char c = sql[i];
    const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
    if (c == '\'') {
        return {SqlRunKind::StringLiteral, QuotedEnd(sql, i)};
    }
    if (c == '"') {
        return {SqlRunKind::QuotedName, QuotedEnd(sql, i)};
    }
    if (c == '-' && next == '-') {
        return {SqlRunKind::LineComment, EndOrSize(sql.find('\n', i), 0, sql)};
    }
    if (c == '/' && next == '*') {
        return {SqlRunKind::BlockComment, EndOrSize(sql.find("*/", i + 2), 2, sql)};
    }
    if (const size_t end = AlternativeLiteralEnd(sql, i); end > i) {
        return {SqlRunKind::AlternativeLiteral, end};
    }
    if (c == '[') {
        if (const size_t end = BracketEnd(sql, i); end > i) {
            return {SqlRunKind::BracketedName, end};
        }
    }
    if (c == '#') {
        if (const size_t end = DateLiteralEnd(sql, i); end > i) {
            return {SqlRunKind::DateLiteral, end};
        }
    }
    return {SqlRunKind::Code, i + 1};
}

}  // namespace quorvane
