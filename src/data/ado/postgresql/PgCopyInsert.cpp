/*
 * Recognises an INSERT made only of names and lone parameters, rewrites it as a COPY statement,
 * and writes single values in COPY's text format. CopyStatementOf splits the SQL into tokens and
 * walks them once from left to right, giving up at the first one that does not match.
 * AppendCopyField is independent of that walk and handles one value per call, so the caller puts
 * in the tabs between fields and the line's end.
 */
#include "data/ado/postgresql/PgCopyInsert.h"

#include <vector>

#include "data/SqlRuns.h"
#include "data/ado/postgresql/PgValues.h"
#include "platform/AsciiText.h"

namespace quorvane::ado::postgresql {
namespace {

// The statement's words, quoted names and punctuation, comments left out; nullopt when it holds
// anything a plain INSERT has not (a literal).
std::optional<std::vector<std::string_view>> Tokens(std::string_view sql) {
    // The tokens are views into sql, which must outlive them.
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < sql.size()) {
        const SqlRun run = SqlRunAt(sql, i);
        switch (run.Kind) {
            case SqlRunKind::LineComment:
            case SqlRunKind::BlockComment:
                break;
            case SqlRunKind::QuotedName:
                tokens.push_back(sql.substr(i, run.End - i));
                break;
            case SqlRunKind::Code: {
                const char c = sql[i];
                if (IsSqlNameChar(c)) {
                    std::size_t end = i;
                    while (end < sql.size() && IsSqlNameChar(sql[end])) {
                        ++end;
                    }
                    tokens.push_back(sql.substr(i, end - i));
                    // The whole word has been consumed here, so the step to run.End below is
                    // skipped.
                    i = end;
                    continue;
                }
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
                    tokens.push_back(sql.substr(i, 1));
                }
                break;
            }
            default:
                return std::nullopt;
        }
        i = run.End;
    }
    return tokens;
}

// The bare word VALUES is no name, but the quoted "VALUES" is, since its token keeps the quotes
// and so differs from the keyword.
bool IsName(std::string_view token) {
    return !token.empty() && (token.front() == '"' || IsSqlNameChar(token.front())) &&
           !platform::EqualsIgnoringCase(token, "VALUES");
}

}  // namespace

std::optional<std::string> CopyStatementOf(std::string_view sql) {
    const auto found = Tokens(sql);
    if (!found) {
        return std::nullopt;
    }
    const std::vector<std::string_view>& t = *found;
    std::size_t at = 0;
    // Moves on only when the word matches, so a failed take leaves the position alone and can
    // serve as a test for an optional token.
    const auto take = [&](std::string_view word) {
        if (at < t.size() && platform::EqualsIgnoringCase(t[at], word)) {
            ++at;
            return true;
        }
        return false;
    };
    if (!take("INSERT") || !take("INTO") || at >= t.size() || !IsName(t[at])) {
        return std::nullopt;
    }
    std::string table(t[at++]);
    // Joins qualified names without the spaces around the dot: s . t becomes s.t. A dot inside
    // quotes is part of its token and splits nothing.
    while (take(".")) {
        if (at >= t.size() || !IsName(t[at])) {
            return std::nullopt;
        }
        table += "." + std::string(t[at++]);
    }
    if (!take("(")) {
        return std::nullopt;
    }
    std::string columns;
    std::size_t count = 0;
    do {
        if (at >= t.size() || !IsName(t[at])) {
            return std::nullopt;
        }
        columns += (count++ > 0 ? ", " : "") + std::string(t[at++]);
    } while (take(","));
    if (!take(")") || !take("VALUES") || !take("(")) {
        return std::nullopt;
    }
    // Requires exactly one parameter per column. For two columns, "?, ?" passes, "?" fails at the
    // missing comma, and "?, ?, ?" fails at the closing parenthesis below.
    for (std::size_t i = 0; i < count; ++i) {
        if ((i > 0 && !take(",")) || !take("?")) {
            return std::nullopt;
        }
    }
    if (!take(")")) {
        return std::nullopt;
    }
    take(";");
    // Tokens left over, such as RETURNING or a second row, mean the statement does more than a
    // COPY would.
    if (at != t.size()) {
        return std::nullopt;
    }
    // INSERT INTO s.t (a, b) VALUES (?, ?); gives COPY s.t (a, b) FROM STDIN.
    return "COPY " + table + " (" + columns + ") FROM STDIN";
}

void AppendCopyField(std::string& line, const Variant& value) {
    if (value.IsNull()) {
        // Written without escaping, which sets it apart from a text consisting of a backslash and
        // N: that one comes out with two backslashes.
        line += "\\N";
        return;
    }
    // Kept per thread so that its memory is reused from field to field; it must be cleared because
    // AppendValueText appends.
    thread_local std::string text;
    text.clear();
    AppendValueText(text, value);
    for (const char c : text) {
        // An unescaped tab would start a new field and an unescaped line feed a new row, shifting
        // every value after it.
        switch (c) {
            case '\\':
                line += "\\\\";
                break;
            case '\t':
                line += "\\t";
                break;
            case '\n':
                line += "\\n";
                break;
            case '\r':
                line += "\\r";
                break;
            default:
                line += c;
        }
    }
}

}  // namespace quorvane::ado::postgresql
