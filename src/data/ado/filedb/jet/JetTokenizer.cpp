/*
 * A single pass from left to right picks the kind of token by its first one or two characters,
 * finds where the token ends, and stores the text in between as written. Comments are tested
 * before symbols, or their opening characters would become operators. JetTokenContent later strips
 * the delimiters from a quoted, bracketed or date token and relies on both being there.
 */
#include "data/ado/filedb/jet/JetTokenizer.h"

#include <array>
#include <cctype>

#include "data/Errors.h"

namespace quorvane::ado::filedb {
namespace {

bool IsWordStart(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as letters, so a UTF-8 name is not split inside a character.
    return std::isalpha(u) || c == '_' || u >= 0x80;
}

bool IsWordChar(char c) {
    return IsWordStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '$';
}

bool IsDigit(std::string_view sql, size_t i) {
    return i < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i]));
}

constexpr std::array<std::string_view, 6> kTwoCharSymbols = {"<>", "<=", ">=", "!=", "||", "=="};

// The index after a run closed by `close`; a doubled close inside a quoted run stands for one.
size_t ClosingIndex(std::string_view sql, size_t start, char close, bool doubles,
                    std::string_view what) {
    size_t j = start + 1;
    while (j < sql.size()) {
        if (sql[j] == close) {
            // A doubled close is content: in 'a''b' the pair is skipped and the last quote ends
            // the run. Brackets and date literals end at the first close.
            if (doubles && j + 1 < sql.size() && sql[j + 1] == close) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        // A date literal may not cross a line, so an unclosed # is reported instead of pairing
        // with one further down.
        if (close == '#' && sql[j] == '\n') {
            break;
        }
        ++j;
    }
    throw EOleException("The " + std::string(what) + " starting with " +
                        std::string(sql.substr(start, 20)) + " is not closed");
}

// Also called on a leading point, as in .5, where the first loop takes nothing. A point or an
// exponent is taken only with digits behind it, so 1.x ends after 1 and 2e+ after 2.
size_t NumberEnd(std::string_view sql, size_t i) {
    while (IsDigit(sql, i)) {
        ++i;
    }
    if (i < sql.size() && sql[i] == '.' && IsDigit(sql, i + 1)) {
        ++i;
        while (IsDigit(sql, i)) {
            ++i;
        }
    }
    if (i < sql.size() && (sql[i] == 'e' || sql[i] == 'E')) {
        size_t j = i + 1;
        if (j < sql.size() && (sql[j] == '+' || sql[j] == '-')) {
            ++j;
        }
        if (IsDigit(sql, j)) {
            i = j;
            while (IsDigit(sql, i)) {
                ++i;
            }
        }
    }
    return i;
}

}  // namespace

std::vector<JetToken> TokenizeJet(std::string_view sql) {
    std::vector<JetToken> tokens;
    size_t i = 0;
    // Takes the text from i up to end and moves i there, so end must lie past i or the main loop
    // would not advance.
    const auto add = [&](JetTokenKind kind, size_t end) {
        tokens.push_back({kind, std::string(sql.substr(i, end - i))});
        i = end;
    };
    while (i < sql.size()) {
        const char c = sql[i];
        const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '-' && next == '-') {
            const size_t end = sql.find('\n', i);
            i = end == std::string_view::npos ? sql.size() : end;
        } else if (c == '/' && next == '*') {
            // Searching from i + 2 keeps the star that opens the comment from also closing it when
            // a slash follows directly.
            const size_t end = sql.find("*/", i + 2);
            if (end == std::string_view::npos) {
                throw EOleException("The comment starting with " + std::string(sql.substr(i, 20)) +
                                    " is not closed");
            }
            i = end + 2;
        } else if (c == '\'' || c == '"') {
            add(JetTokenKind::String, ClosingIndex(sql, i, c, true, "text literal"));
        } else if (c == '[') {
            add(JetTokenKind::BracketName, ClosingIndex(sql, i, ']', false, "bracketed name"));
        } else if (c == '#') {
            add(JetTokenKind::DateLiteral, ClosingIndex(sql, i, '#', false, "date literal"));
        } else if (IsWordStart(c)) {
            size_t j = i + 1;
            while (j < sql.size() && IsWordChar(sql[j])) {
                ++j;
            }
            add(JetTokenKind::Word, j);
        } else if (IsDigit(sql, i) || (c == '.' && IsDigit(sql, i + 1))) {
            add(JetTokenKind::Number, NumberEnd(sql, i));
        } else {
            const std::string_view two = sql.substr(i, 2);
            bool paired = false;
            for (const std::string_view symbol : kTwoCharSymbols) {
                paired = paired || two == symbol;
            }
            add(JetTokenKind::Symbol, i + (paired ? 2 : 1));
        }
    }
    return tokens;
}

std::string JetTokenContent(const JetToken& token) {
    if (token.Kind != JetTokenKind::String && token.Kind != JetTokenKind::BracketName &&
        token.Kind != JetTokenKind::DateLiteral) {
        return token.Text;
    }
    const char quote = token.Text.front();
    const std::string_view inner = std::string_view(token.Text).substr(1, token.Text.size() - 2);
    std::string content;
    for (size_t i = 0; i < inner.size(); ++i) {
        content += inner[i];
        // Only the delimiting quote counts as doubled: 'a''b' gives a'b, while a pair of single
        // quotes between double quotes stays as two.
        if (token.Kind == JetTokenKind::String && inner[i] == quote && i + 1 < inner.size()) {
            ++i;
        }
    }
    return content;
}

}  // namespace quorvane::ado::filedb
