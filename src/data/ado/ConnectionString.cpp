#include "data/ado/ConnectionString.h"

#include <algorithm>

#include "data/Errors.h"
#include "platform/AsciiText.h"

namespace quorvane::ado {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

[[noreturn]] void Fail(const std::string& what) {
    throw EOleException("Invalid connection string: " + what);
}

// The character that closes a value opened by c, or 0 when c opens no quoted value.
char ClosingQuote(char c) {
    switch (c) {
        case '\'':
        case '"':
            return c;
        case '{':
            return '}';
        default:
            return 0;
    }
}

// Reads one quoted value starting at text[i] (the opening quote); returns the index after the
// closing quote.
size_t ReadQuoted(std::string_view text, size_t i, std::string_view key, std::string& value) {
    const char quote = ClosingQuote(text[i]);
    for (size_t j = i + 1; j < text.size(); ++j) {
        if (text[j] != quote) {
            value += text[j];
            continue;
        }
        if (j + 1 < text.size() && text[j + 1] == quote) {
            value += quote;
            ++j;
            continue;
        }
        return j + 1;
    }
    Fail("the value of '" + std::string(key) + "' has no closing " + quote);
}

}  // namespace

std::string QuoteConnectionValue(std::string_view value) {
    const bool plain =
        value.find(';') == std::string_view::npos &&
        (value.empty() || (value.front() != '"' && value.front() != '\'' && value.front() != '{' &&
                           value.front() != ' ' && value.back() != ' '));
    if (plain) {
        return std::string(value);
    }
    std::string quoted = "\"";
    for (const char c : value) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

ConnectionString ConnectionString::Parse(std::string_view text) {
    ConnectionString result;
    size_t i = 0;
    while (i < text.size()) {
        const size_t pairEnd = std::min(text.find(';', i), text.size());
        const size_t equals = text.find('=', i);
        if (equals == std::string_view::npos || equals > pairEnd) {
            const std::string_view piece = platform::TrimBlanks(text.substr(i, pairEnd - i));
            if (!piece.empty()) {
                Fail("'" + std::string(piece) + "' is no key=value pair");
            }
            i = pairEnd + 1;
            continue;
        }
        const std::string_view key = platform::TrimBlanks(text.substr(i, equals - i));
        if (key.empty()) {
            Fail("a value without a key at position " + std::to_string(i + 1));
        }
        size_t j = equals + 1;
        while (j < text.size() && IsBlank(text[j])) {
            ++j;
        }
        std::string value;
        if (j < text.size() && ClosingQuote(text[j]) != 0) {
            j = ReadQuoted(text, j, key, value);
            while (j < text.size() && IsBlank(text[j])) {
                ++j;
            }
            if (j < text.size() && text[j] != ';') {
                Fail("text after the closing quote of '" + std::string(key) + "'");
            }
        } else {
            j = std::min(text.find(';', j), text.size());
            value = platform::TrimBlanks(text.substr(equals + 1, j - equals - 1));
        }
        result.Add(std::string(key), std::move(value));
        i = j + 1;
    }
    return result;
}

const std::string* ConnectionString::Find(std::string_view key) const {
    const auto found = std::find_if(properties_.rbegin(), properties_.rend(), [&](const auto& p) {
        return platform::EqualsIgnoringCase(p.Key, key);
    });
    return found == properties_.rend() ? nullptr : &found->Value;
}

std::string ConnectionString::Value(std::string_view key) const {
    const std::string* value = Find(key);
    return value == nullptr ? std::string() : *value;
}

void ConnectionString::Add(std::string key, std::string value) {
    properties_.push_back({std::move(key), std::move(value)});
}

void ConnectionString::Remove(std::string_view key) {
    std::erase_if(properties_,
                  [&](const auto& p) { return platform::EqualsIgnoringCase(p.Key, key); });
}

}  // namespace quorvane::ado
