#include "engine/ConnectionText.h"

#include <algorithm>

#include "data/ado/ConnectionString.h"
#include "platform/AsciiText.h"

namespace quorvane {
namespace {

constexpr const char* kPasswordMask = "***";

struct JetSettings {
    std::string mode;
    std::string extendedProperties;
};

// The side matters for Paradox only; the other kinds use the same settings for source and target.
JetSettings JetSettingsFor(ConnectionSide side, const std::string& kind) {
    if (kind == "Excel 8.0" || kind == "Excel 12.0 Xml") {
        return {"Share Deny None|ReadWrite", kind};
    }
    if (kind == "Paradox 7.x") {
        return {side == ConnectionSide::Source ? "Share Deny None|ReadWrite"
                                               : "Share Deny None|Read|Write",
                "Paradox 7.x"};
    }
    if (kind == "dBase 5.0") {
        return {"Share Deny None", "dBase 5.0"};
    }
    if (kind == "Text") {
        return {"ReadWrite", "Text"};
    }
    return {"Share Deny None", ""};  // Access, and every kind not named above
}

bool IsPasswordKey(const std::string& key) {
    // Blanks around the key and its letter case do not count: " PWD " is compared as "pwd".
    const std::string lower = platform::AsciiLower(platform::TrimSpacesAndTabs(key));
    return lower == "password" || lower == "pwd" || lower == "jet oledb:database password";
}

bool NeedsQuotes(const std::string& line) {
    if (line.empty()) {
        return true;
    }
    return std::any_of(line.begin(), line.end(), [](char c) {
        // Without the cast, bytes above 127 would be negative where char is signed and would count
        // as control characters.
        return static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"';
    });
}

}  // namespace

std::string JetConnectionString(ConnectionSide side, const std::string& databaseKind,
                                const std::string& password, const std::string& path) {
    const JetSettings settings = JetSettingsFor(side, databaseKind);
    return "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=" +
           ado::QuoteConnectionValue(password) + ";Data Source=" + ado::QuoteConnectionValue(path) +
           ";Mode=" + settings.mode + ";Extended Properties=" + settings.extendedProperties +
           (side == ConnectionSide::Source ? "; " : ";");
}

std::string UdlConnectionString(const std::string& udl) {
    // The match is case-sensitive and may stand anywhere: "sales.udl" becomes "FILE
    // NAME=sales.udl", while "sales.UDL" is returned unchanged.
    return udl.find(".udl") != std::string::npos ? "FILE NAME=" + udl : udl;
}

// The lines a, b c and d"e give a,"b c","d""e".
std::string CommaText(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        const std::string& line = lines[i];
        if (!NeedsQuotes(line)) {
            text += line;
            continue;
        }
        text += '"';
        for (const char c : line) {
            text += c;
            if (c == '"') {
                text += '"';
            }
        }
        text += '"';
    }
    return text;
}

std::string MaskConnectionString(const std::string& connectionString) {
    // Walks the pairs as the connection-string syntax splits them: a value in quotes (or in
    // ODBC's braces) keeps its semicolons, so a quoted password is masked whole, and a quoted
    // value that is itself a connection string (an ODBC string in Extended Properties) is
    // masked inside.
    std::string masked;
    size_t i = 0;
    const size_t n = connectionString.size();
    while (i < n) {
        const size_t equals = connectionString.find('=', i);
        const size_t semicolon = connectionString.find(';', i);
        if (equals == std::string::npos || (semicolon != std::string::npos && semicolon < equals)) {
            const size_t end = semicolon == std::string::npos ? n : semicolon + 1;
            masked.append(connectionString, i, end - i);
            i = end;
            continue;
        }
        masked.append(connectionString, i, equals + 1 - i);
        const bool password = IsPasswordKey(connectionString.substr(i, equals - i));
        size_t valueStart = equals + 1;
        while (valueStart < n && connectionString[valueStart] == ' ') {
            ++valueStart;
        }
        const char open = valueStart < n ? connectionString[valueStart] : '\0';
        const char close = open == '{' ? '}' : open;
        // A quote left open takes the rest of the string: all of it is masked inside, as a
        // driver may read the rest as the value or as further keys.
        size_t quotedEnd = valueStart;
        bool closed = false;
        if (open == '"' || open == '\'' || open == '{') {
            quotedEnd = valueStart + 1;
            while (quotedEnd < n && !closed) {
                if (connectionString[quotedEnd] == close) {
                    if (quotedEnd + 1 < n && connectionString[quotedEnd + 1] == close) {
                        quotedEnd += 2;
                        continue;
                    }
                    closed = true;
                }
                ++quotedEnd;
            }
        }
        const size_t valueEnd = std::min(n, connectionString.find(';', quotedEnd));
        if (password) {
            masked += kPasswordMask;
        } else if (quotedEnd > valueStart + 1 || (quotedEnd > valueStart && !closed)) {
            const size_t innerEnd = closed ? quotedEnd - 1 : quotedEnd;
            masked.append(connectionString, equals + 1, valueStart + 1 - equals - 1);
            masked += MaskConnectionString(
                connectionString.substr(valueStart + 1, innerEnd - valueStart - 1));
            masked.append(connectionString, innerEnd, valueEnd - innerEnd);
        } else {
            masked.append(connectionString, equals + 1, valueEnd - equals - 1);
        }
        i = valueEnd;
    }
    return masked;
}

std::string MaskPasswords(std::string text, const std::vector<std::string>& passwords) {
    const auto wordCharacter = [&](size_t at) {
        // A position past the end is no word character, so a password at the end of the text still
        // counts as a whole word.
        return at < text.size() && std::isalnum(static_cast<unsigned char>(text[at])) != 0;
    };
    for (const std::string& password : passwords) {
        if (password.size() < 3) {
            continue;
        }
        for (size_t at = text.find(password); at != std::string::npos;) {
            // With the password abc, 'abc' in quotes becomes '***', but abc1 stays.
            if ((at == 0 || !wordCharacter(at - 1)) && !wordCharacter(at + password.size())) {
                text.replace(at, password.size(), kPasswordMask);
                // The 3 is the length of kPasswordMask and must change with it. Searching again
                // from the same place would never end for a password that is itself ***.
                at = text.find(password, at + 3);
            } else {
                at = text.find(password, at + 1);
            }
        }
    }
    return text;
}

std::vector<std::string> MaskParameterLines(const std::vector<std::string>& lines) {
    std::vector<std::string> masked;
    masked.reserve(lines.size());
    for (const std::string& line : lines) {
        const size_t equals = line.find('=');
        // Only the first '=' splits the line, so a password that contains '=' is replaced whole.
        if (equals != std::string::npos && IsPasswordKey(line.substr(0, equals))) {
            masked.push_back(line.substr(0, equals + 1) + kPasswordMask);
        } else {
            masked.push_back(line);
        }
    }
    return masked;
}

}  // namespace quorvane
