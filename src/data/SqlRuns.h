// The one tokenizer of statement text: where a string literal, a quoted name, a comment, a
// [bracketed name] or a #date literal# begins and ends. The named-parameter parser and the field
// macros of a Firebird target both walk a statement with it, so they agree on what is a literal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

enum class SqlRunKind {
    Code,                // one character of plain statement text
    StringLiteral,       // 'text', a doubled '' inside standing for one
    QuotedName,          // "name", a doubled "" inside standing for one
    AlternativeLiteral,  // q'{text}' (or (), [], <>, or one character twice): nothing inside is
                         // special
    LineComment,         // -- up to the line's end
    BlockComment,        // /* ... */
    BracketedName,       // [name] that cannot hold a parameter, or a sheet range [arts$A5:F15]
    DateLiteral,         // #11/16/1994 10:30#
};

struct SqlRun {
    SqlRunKind Kind;
    std::size_t End;  // the index after the run
};

// A statement's text from its lines: every line followed by a line break.
std::string StatementText(const std::vector<std::string>& lines);

// A character of an unquoted name (or of a :NAME or %NAME%): a letter, digit, '_', '$' or any
// byte of a UTF-8 or code-page letter.
bool IsSqlNameChar(char c);

// The run that begins at sql[i] (i < sql.size()). A run left open by the end of the text ends
// there.
SqlRun SqlRunAt(std::string_view sql, std::size_t i);

// The character that closes an alternative literal opened by q' and `open` (} for {, and so on;
// any other character closes itself).
char AlternativeLiteralCloser(char open);

}  // namespace quorvane
