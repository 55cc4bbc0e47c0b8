/*
 * Colours SQL text line by line in a single pass from left to right. Each construct is recognised
 * at the scan position and skipped whole, so comment marks inside a string, or keywords inside a
 * comment, are not looked at. What a line leaves open is stored as its block state; Qt passes it
 * to the next line and highlights that line again when the state changes.
 */
#include "editor/SqlHighlighter.h"

#include <QSet>
#include <algorithm>

namespace quorvane {
namespace {

// Block states: whether a line ends inside a "/* */" comment or a string literal.
constexpr int kPlain = 0;
// Both states are saved per line by setCurrentBlockState and read back through previousBlockState.
constexpr int kInComment = 1;
constexpr int kInString = 2;

// Built once, on first use. Entries must be in upper case, because the scan converts a word to
// upper case before looking it up.
const QSet<QString>& Keywords() {
    static const QSet<QString> keywords = {
        "ADD",    "ALL",       "ALTER",    "AND",      "AS",     "ASC",      "BETWEEN", "BY",
        "CASE",   "CAST",      "COMMIT",   "CREATE",   "CROSS",  "DELETE",   "DESC",    "DISTINCT",
        "DROP",   "ELSE",      "END",      "EXISTS",   "FIRST",  "FROM",     "FULL",    "GROUP",
        "HAVING", "IN",        "INNER",    "INSERT",   "INTO",   "IS",       "JOIN",    "LEFT",
        "LIKE",   "LIMIT",     "MATCHING", "NOT",      "NULL",   "ON",       "OR",      "ORDER",
        "OUTER",  "RETURNING", "RIGHT",    "ROLLBACK", "ROWS",   "SELECT",   "SET",     "SKIP",
        "TABLE",  "THEN",      "UNION",    "UPDATE",   "VALUES", "WHEN",     "WHERE",   "WITH",
        "COUNT",  "SUM",       "MIN",      "MAX",      "AVG",    "COALESCE", "TOP",
    };
    return keywords;
}

// The dollar sign and the underscore count as word characters, so a name containing them is read
// as one word and a keyword inside it is not coloured.
bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

}  // namespace

SqlHighlighter::SqlHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    keyword_.setForeground(QColor(0, 0, 160));
    keyword_.setFontWeight(QFont::Bold);
    string_.setForeground(QColor(160, 0, 0));
    comment_.setForeground(QColor(0, 128, 0));
    comment_.setFontItalic(true);
    parameter_.setForeground(QColor(150, 0, 150));
    macro_.setForeground(QColor(0, 128, 128));
    macro_.setFontWeight(QFont::Bold);
}

const QTextCharFormat& SqlHighlighter::Format(Token token) const {
    switch (token) {
        case Token::Keyword:
            return keyword_;
        case Token::String:
            return string_;
        case Token::Comment:
            return comment_;
        case Token::Parameter:
            return parameter_;
        case Token::Macro:
            // Macro leaves the switch for the return below, which also gives the function a result
            // for a value outside the enumeration.
            break;
    }
    return macro_;
}

void SqlHighlighter::highlightBlock(const QString& text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Qt reports -1 when there is no line before or it has no state yet; both count as plain.
    int state = previousBlockState() < 0 ? kPlain : previousBlockState();
    // Plain is the default for this line; the branches that find an unclosed comment or string
    // replace it before they return.
    setCurrentBlockState(kPlain);
    // A comment or a string continued from the line before.
    if (state == kInComment) {
        const qsizetype end = text.indexOf(QStringLiteral("*/"));
        if (end < 0) {
            setFormat(0, static_cast<int>(n), comment_);
            setCurrentBlockState(kInComment);
            return;
        }
        i = end + 2;
        setFormat(0, static_cast<int>(i), comment_);
    } else if (state == kInString) {
        // Doubled quotes need no special care here. In a continued "b''c'" the first quote ends
        // this part at index 1, and the loop opens a new literal at index 2, so the whole text
        // still gets the string colour.
        qsizetype end = text.indexOf(u'\'');
        if (end < 0) {
            setFormat(0, static_cast<int>(n), string_);
            setCurrentBlockState(kInString);
            return;
        }
        i = end + 1;
        setFormat(0, static_cast<int>(i), string_);
    }
    while (i < n) {
        const QChar c = text[i];
        const qsizetype start = i;
        if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            // The state stays plain, since this kind of comment ends with its line.
            setFormat(static_cast<int>(i), static_cast<int>(n - i), comment_);
            return;
        }
        if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0) {
                setFormat(static_cast<int>(i), static_cast<int>(n - i), comment_);
                setCurrentBlockState(kInComment);
                return;
            }
            i = end + 2;
            setFormat(static_cast<int>(start), static_cast<int>(i - start), comment_);
            continue;
        }
        if (c == u'\'') {
            // Two quotes inside a literal stand for one and do not end it.
            i = start + 1;
            // For 'it''s' the quote at index 3 is followed by another, so the search goes on from
            // 5, finds the end at 6, and seven characters are coloured.
            while (true) {
                const qsizetype end = text.indexOf(u'\'', i);
                if (end < 0) {
                    setFormat(static_cast<int>(start), static_cast<int>(n - start), string_);
                    setCurrentBlockState(kInString);
                    return;
                }
                i = end + 1;
                if (i < n && text[i] == u'\'') {
                    ++i;
                    continue;
                }
                break;
            }
            setFormat(static_cast<int>(start), static_cast<int>(i - start), string_);
            continue;
        }
        if (c == u'"') {
            // A quoted identifier: not a keyword, not a parameter.
            const qsizetype end = text.indexOf(u'"', i + 1);
            // The text is skipped without a format. An unclosed identifier takes the rest of the
            // line but does not carry over to the next.
            i = end < 0 ? n : end + 1;
            continue;
        }
        // A colon next to another one starts no parameter: in "x::date" the first is followed by a
        // colon and the second preceded by one, so "date" is read as a plain word.
        if (c == u':' && i + 1 < n && IsWordChar(text[i + 1]) && (i == 0 || text[i - 1] != u':')) {
            i += 1;
            while (i < n && IsWordChar(text[i])) {
                ++i;
            }
            setFormat(static_cast<int>(start), static_cast<int>(i - start), parameter_);
            continue;
        }
        if (c == u'%') {
            const qsizetype end = text.indexOf(u'%', i + 1);
            // The name must not be empty, which rules out "%%"; a missing second sign gives -1 and
            // fails the same test.
            if (end > i + 1) {
                const QStringView name = QStringView(text).mid(i + 1, end - i - 1);
                if (std::all_of(name.begin(), name.end(), IsWordChar)) {
                    i = end + 1;
                    setFormat(static_cast<int>(start), static_cast<int>(i - start), macro_);
                    continue;
                }
            }
            // Only this sign is passed over, so in "a % b" the text after it is scanned as usual.
            ++i;
            continue;
        }
        if (c.isLetter() || c == u'_') {
            // The whole word is read before the lookup: "order" is coloured, while "order_id" is
            // not.
            while (i < n && IsWordChar(text[i])) {
                ++i;
            }
            if (Keywords().contains(text.mid(start, i - start).toUpper())) {
                setFormat(static_cast<int>(start), static_cast<int>(i - start), keyword_);
            }
            continue;
        }
        // Digits, spaces and operators move on by one character, so the loop advances in this case
        // as well.
        ++i;
    }
}

}  // namespace quorvane
