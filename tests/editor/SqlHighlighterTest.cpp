// The SQL colours of the memos: which characters of a line get which token's format.
#include "editor/SqlHighlighter.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include "uisupport/QtTestApp.h"

namespace quorvane {
namespace {

using Token = SqlHighlighter::Token;

struct TokenCase {
    const char* name;
    const char* text;
    // Looked up by its first occurrence, so it must not appear earlier in that line with another
    // meaning.
    const char* fragment;        // a piece of the last line...
    std::optional<Token> token;  // ...drawn with this token's format, or with none
};

class SqlHighlighterTest : public ::testing::TestWithParam<TokenCase> {
  protected:
    // A QPlainTextEdit cannot be built without a QApplication, so one has to exist before the
    // first case runs.
    static void SetUpTestSuite() { test::EnsureQtApp(); }
};

// The token whose format the character at `position` of the last block has.
std::optional<Token> TokenAt(const SqlHighlighter& highlighter, const QTextBlock& block,
                             int position) {
    // A syntax highlighter puts its colours in the block's layout, not in the document's own
    // character formats, so they are read there. A range is half open: "from" in "select a from t"
    // starts at 9 with length 4 and covers 9 to 12.
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (position >= range.start && position < range.start + range.length) {
            for (const Token token :
                 {Token::Keyword, Token::String, Token::Comment, Token::Parameter, Token::Macro}) {
                // Tokens are told apart by their format alone; if two had equal formats, the
                // earlier one in the list would be reported.
                if (range.format == highlighter.Format(token)) {
                    return token;
                }
            }
        }
    }
    return std::nullopt;
}

TEST_P(SqlHighlighterTest, ColoursTheToken) {
    QPlainTextEdit memo;
    // Attached before the text is set, so that setting the text colours it at once; the test runs
    // no event loop.
    SqlHighlighter highlighter(memo.document());
    memo.setPlainText(QString::fromUtf8(GetParam().text));
    // In the two-line cases this is the second line, whose colour depends on the comment opened in
    // the first.
    const QTextBlock block = memo.document()->lastBlock();
    const int position =
        static_cast<int>(block.text().indexOf(QString::fromUtf8(GetParam().fragment)));
    ASSERT_GE(position, 0);
    EXPECT_EQ(TokenAt(highlighter, block, position), GetParam().token);
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, SqlHighlighterTest,
    ::testing::Values(
        TokenCase{"Keyword", "select a from t", "from", Token::Keyword},
        TokenCase{"PlainName", "select a from orders", "orders", std::nullopt},
        TokenCase{"String", "where n = 'it''s :x'", ":x", Token::String},
        TokenCase{"Parameter", "values (:NAME, 1)", ":NAME", Token::Parameter},
        TokenCase{"CastIsNoParameter", "select a::int", "int", std::nullopt},
        TokenCase{"LineComment", "select 1 -- from :x", "from", Token::Comment},
        TokenCase{"BlockCommentOverLines", "select /* one\ntwo from */ x", "two", Token::Comment},
        TokenCase{"AfterBlockComment", "select /* one\ntwo */ from", "from", Token::Keyword},
        TokenCase{"Macro", "where id = %ID%", "%ID%", Token::Macro},
        TokenCase{"QuotedIdentifier", "select \"from\" x", "from", std::nullopt}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace quorvane
