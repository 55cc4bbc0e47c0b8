// The dialect's tokenizer: a statement in, its tokens (kind and text as written) out, or the
// error of a literal, bracketed name or comment left open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Errors.h"
#include "data/ado/filedb/jet/JetTokenizer.h"

namespace quorvane::ado::filedb::test {
namespace {

// Each token as a letter of its kind and its text: W word, B bracketed name, S string,
// D date literal, N number, Y symbol.
std::vector<std::string> Shown(const std::vector<JetToken>& tokens) {
    std::vector<std::string> out;
    for (const JetToken& token : tokens) {
        // Steps into the string by the enumerator's value, so the letters must stand in the order
        // in which the token kinds are declared; a kind added or moved there needs the same change
        // here.
        const char* kind = "WBSDNY" + static_cast<int>(token.Kind);
        out.push_back(std::string(1, *kind) + " " + token.Text);
    }
    return out;
}

struct TokenCase {
    const char* Name;
    std::string Sql;
    // Literals keep their delimiters and doubled quotes here; JetTokenContent removes them later.
    std::vector<std::string> Tokens;
};

class JetTokenize : public testing::TestWithParam<TokenCase> {};

TEST_P(JetTokenize, SplitsTheStatement) {
    // Comparing whole lists also catches an extra or a missing token.
    EXPECT_EQ(Shown(TokenizeJet(GetParam().Sql)), GetParam().Tokens);
}

// A minus is a symbol of its own even before a number, so -1 gives two tokens. A doubled quote
// stays inside its literal instead of ending it, and two-character comparisons such as <= are
// taken whole. Blanks alone give an empty list, not an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, JetTokenize,
    testing::Values(
        TokenCase{"WordsSymbolsAndNumbers",
                  "SELECT a.b, 12.5e3*2 FROM t WHERE x<>-1",
                  {"W SELECT", "W a", "Y .", "W b", "Y ,", "N 12.5e3", "Y *", "N 2", "W FROM",
                   "W t", "W WHERE", "W x", "Y <>", "Y -", "N 1"}},
        TokenCase{"BracketsStringsAndDates",
                  "[Order Details] 'it''s' \"q\"\"x\" #11/16/1994 10:30#",
                  {"B [Order Details]", "S 'it''s'", "S \"q\"\"x\"", "D #11/16/1994 10:30#"}},
        TokenCase{"ComparisonSymbols",
                  "a<=b>=c<d>e=f",
                  {"W a", "Y <=", "W b", "Y >=", "W c", "Y <", "W d", "Y >", "W e", "Y =", "W f"}},
        TokenCase{"CommentsAreDropped",
                  "SELECT 1 -- the rest\n, 2 /* inside */ + 3",
                  {"W SELECT", "N 1", "Y ,", "N 2", "Y +", "N 3"}},
        TokenCase{"ParametersAndBang",
                  "Orders!Id = ? & :P",
                  {"W Orders", "Y !", "W Id", "Y =", "Y ?", "Y &", "Y :", "W P"}},
        TokenCase{"SheetNames", "[Sheet1$A1:B2] [Sheet1$]", {"B [Sheet1$A1:B2]", "B [Sheet1$]"}},
        TokenCase{"Empty", "  ", {}}),
    [](const auto& param) { return std::string(param.param.Name); });

struct ContentCase {
    std::string Token;  // a statement of one token
    std::string Content;
};

class JetTokenContentOf : public testing::TestWithParam<ContentCase> {};

TEST_P(JetTokenContentOf, DropsDelimitersAndUndoublesQuotes) {
    const auto tokens = TokenizeJet(GetParam().Token);
    // An assertion that ends the test, since tokens[0] below must exist.
    ASSERT_EQ(tokens.size(), 1U);
    EXPECT_EQ(JetTokenContent(tokens[0]), GetParam().Content);
}

// Only the outer delimiters go and each doubled quote becomes one: 'a''b' gives a'b.
INSTANTIATE_TEST_SUITE_P(Cases, JetTokenContentOf,
                         testing::Values(ContentCase{"'a''b'", "a'b"},
                                         ContentCase{"\"say \"\"hi\"\"\"", "say \"hi\""},
                                         ContentCase{"[Unit Price]", "Unit Price"},
                                         ContentCase{"#1994-11-16#", "1994-11-16"}));

struct OpenCase {
    std::string Sql;
    // Matched as a substring: the piece left open, starting at its opening delimiter.
    std::string Error;  // a part of the message
};

class JetTokenizeOpen : public testing::TestWithParam<OpenCase> {};

TEST_P(JetTokenizeOpen, IsAnError) {
    try {
        TokenizeJet(GetParam().Sql);
        // Reached only when the call returns normally; without it, a statement accepted by mistake
        // would pass the test.
        ADD_FAILURE() << "no error";
    } catch (const EOleException& error) {
        EXPECT_NE(error.Message().find(GetParam().Error), std::string::npos) << error.Message();
    }
}

// In each statement the last piece is opened and runs to the end of the input without its closing
// delimiter.
INSTANTIATE_TEST_SUITE_P(Cases, JetTokenizeOpen,
                         testing::Values(OpenCase{"SELECT 'abc", "'abc"},
                                         OpenCase{"SELECT [abc", "[abc"},
                                         OpenCase{"SELECT #1/1/2000", "#1/1/2000"},
                                         OpenCase{"SELECT 1 /* never closed", "/*"}));

}  // namespace
}  // namespace quorvane::ado::filedb::test
