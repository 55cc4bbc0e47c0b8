// Splits a statement of the file-database dialect into tokens: words, [bracketed names],
// 'string' and "string" literals, #date literals#, numbers and symbols. Blanks and comments
// (-- to the end of the line, /* ... */) separate tokens and are dropped. The translation to
// SQLite (JetTranslator.h) and the search for sheet ranges work on these tokens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvane::ado::filedb {

enum class JetTokenKind { Word, BracketName, String, DateLiteral, Number, Symbol };

struct JetToken {
    JetTokenKind Kind;
    std::string Text;  // as written, delimiters included
};

// Raises EOleException for a literal, bracketed name or comment that is not closed.
std::vector<JetToken> TokenizeJet(std::string_view sql);

// The text between a token's delimiters, a doubled quote standing for one: "a''b" of 'a''b'.
std::string JetTokenContent(const JetToken& token);

}  // namespace quorvane::ado::filedb
