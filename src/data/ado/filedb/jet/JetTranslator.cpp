#include "data/ado/filedb/jet/JetTranslator.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "data/Errors.h"
#include "data/ado/filedb/jet/JetDateTime.h"
#include "data/ado/filedb/jet/JetFunctions.h"
#include "data/ado/filedb/jet/JetTokenizer.h"
#include "platform/AsciiText.h"

namespace quorvane::ado::filedb {
namespace {

// Words that never start a value: clause and operator keywords.
constexpr auto kKeywords = std::to_array<std::string_view>(
    {"select", "from",   "where",    "group",       "by",    "order",   "having", "as",
     "on",     "join",   "inner",    "left",        "right", "outer",   "full",   "cross",
     "union",  "all",    "distinct", "distinctrow", "top",   "percent", "into",   "values",
     "insert", "update", "delete",   "set",         "and",   "or",      "not",    "in",
     "is",     "like",   "between",  "asc",         "desc",  "case",    "when",   "then",
     "else",   "end",    "exists",   "escape",      "limit", "offset",  "cast",   "mod"});

// Operators of the dialect that have no translation.
constexpr std::array<std::string_view, 3> kRefusedOperators = {"xor", "eqv", "imp"};

// Aggregates whose meaning is the same in SQLite, with one argument.
constexpr std::array<std::string_view, 5> kAggregates = {"count", "sum", "avg", "min", "max"};

// After these a name followed by "(" is a table and its column list, not a call.
constexpr std::array<std::string_view, 4> kTablePrefixes = {"into", "from", "join", "update"};

template <size_t N>
bool IsOneOf(std::string_view word, const std::array<std::string_view, N>& words) {
    const std::string lower = platform::AsciiLower(word);
    return std::ranges::find(words, lower) != words.end();
}

struct Operator {
    std::string_view Symbol;  // as FindJetFunction names it
    int Power;                // binds tighter the higher
};

// The dialect's order: ^, unary minus, * and /, \, Mod, + and -, &.
constexpr int kUnaryPower = 60;

std::string Joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        out += (i > 0 ? std::string(separator) : "") + parts[i];
    }
    return out;
}

std::string SingleQuoted(std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
        out += c;
        if (c == '\'') {
            out += '\'';
        }
    }
    return out + "'";
}

class Translator {
  public:
    explicit Translator(std::vector<JetToken> tokens) : tokens_(std::move(tokens)) {}

    std::string Translate() {
        while (!tokens_.empty() && tokens_.back().Text == ";") {
            tokens_.pop_back();
        }
        std::string out = Sequence(false);
        if (pos_ < tokens_.size()) {
            throw EOleException("Syntax error: '" + tokens_[pos_].Text + "' closes nothing");
        }
        return out;
    }

  private:
    bool AtEnd() const { return pos_ >= tokens_.size(); }
    const JetToken* Peek(size_t ahead = 0) const {
        return pos_ + ahead < tokens_.size() ? &tokens_[pos_ + ahead] : nullptr;
    }
    bool PeekIs(std::string_view text, size_t ahead = 0) const {
        const JetToken* token = Peek(ahead);
        return token != nullptr && token->Kind != JetTokenKind::String &&
               token->Kind != JetTokenKind::BracketName &&
               platform::AsciiLower(token->Text) == text;
    }
    void Expect(std::string_view text) {
        if (!PeekIs(text)) {
            throw EOleException("Syntax error: '" + std::string(text) + "' expected" +
                                (AtEnd() ? " at the end" : " before '" + Peek()->Text + "'"));
        }
        ++pos_;
    }

    // Whether the next token starts a value. Left( and Right( are calls, not joins.
    bool StartsValue() const {
        const JetToken& token = *Peek();
        switch (token.Kind) {
            case JetTokenKind::Word:
                return !IsOneOf(token.Text, kKeywords) ||
                       (PeekIs("(", 1) && FindJetFunction(token.Text).has_value() &&
                        FindJetFunction(token.Text)->Kind == JetCallKind::Function);
            case JetTokenKind::Symbol:
                return token.Text == "(" || token.Text == "?" || token.Text == "-" ||
                       token.Text == "+";
            default:
                return true;
        }
    }

    // The tokens of one level (a whole statement, or what stands between parentheses) up to
    // its closing ")" (or "," when stopAtComma), which is left unread.
    std::string Sequence(bool stopAtComma) {
        std::vector<std::string> parts;
        std::optional<std::string> limit;
        bool compound = false;
        while (!AtEnd() && !PeekIs(")") && !(stopAtComma && PeekIs(","))) {
            const JetToken& token = *Peek();
            const std::string lower = platform::AsciiLower(token.Text);
            if (token.Kind == JetTokenKind::Word && lower == "top") {
                limit = Top();
            } else if (token.Kind == JetTokenKind::Word && lower == "distinctrow") {
                CheckDistinctRow();
                ++pos_;
            } else if (token.Kind == JetTokenKind::Word && IsOneOf(lower, kRefusedOperators)) {
                throw EOleException("The operator " + token.Text +
                                    " is not available in file-database statements");
            } else if (token.Kind == JetTokenKind::Word &&
                       (lower == "transform" || lower == "parameters" || lower == "pivot")) {
                throw EOleException(token.Text + " is not available in file-database statements");
            } else if (StartsValue()) {
                parts.push_back(Expression(0));
                previous_.clear();
                continue;
            } else {
                compound = compound || lower == "union";
                parts.push_back(token.Text);
                ++pos_;
            }
            previous_ = lower;
        }
        if (limit && compound) {
            throw EOleException(
                "TOP in a UNION is not available in file-database statements: select the rows "
                "of each part in a subquery");
        }
        std::string out = Joined(parts, " ");
        return limit ? out + " LIMIT " + *limit : out;
    }

    std::string Top() {
        ++pos_;
        const JetToken* count = Peek();
        if (count == nullptr || count->Kind != JetTokenKind::Number ||
            count->Text.find_first_not_of("0123456789") != std::string::npos) {
            throw EOleException("TOP takes a whole number of rows");
        }
        ++pos_;
        if (PeekIs("percent")) {
            throw EOleException("TOP " + count->Text +
                                " PERCENT is not available in file-database statements: give "
                                "a number of rows");
        }
        return count->Text;
    }

    // DISTINCTROW keeps whole rows of the tables read; over one table every row is one, so
    // it changes nothing there. Over several tables it has no translation.
    void CheckDistinctRow() const {
        int depth = 0;
        bool inFrom = false;
        for (size_t i = pos_ + 1; i < tokens_.size(); ++i) {
            const JetToken& token = tokens_[i];
            if (token.Kind != JetTokenKind::Word && token.Kind != JetTokenKind::Symbol) {
                continue;
            }
            const std::string lower = platform::AsciiLower(token.Text);
            if (lower == "(") {
                ++depth;
            } else if (lower == ")" && --depth < 0) {
                return;
            } else if (depth == 0 && lower == "from") {
                inFrom = true;
            } else if (depth == 0 && inFrom && (lower == "join" || lower == ",")) {
                throw EOleException(
                    "DISTINCTROW over more than one table is not available in file-database "
                    "statements: write DISTINCT, or EXISTS with a subquery");
            } else if (depth == 0 && (lower == "where" || lower == "group" || lower == "order" ||
                                      lower == "having" || lower == "union")) {
                inFrom = false;
            }
        }
    }

    std::optional<Operator> BinaryOperator() const {
        const JetToken* token = Peek();
        if (token == nullptr ||
            (token->Kind != JetTokenKind::Symbol && token->Kind != JetTokenKind::Word)) {
            return std::nullopt;
        }
        static constexpr std::array<Operator, 8> kOperators = {{{"&", 10},
                                                                {"+", 20},
                                                                {"-", 20},
                                                                {"mod", 30},
                                                                {"\\", 40},
                                                                {"*", 50},
                                                                {"/", 50},
                                                                {"^", 70}}};
        const std::string lower = platform::AsciiLower(token->Text);
        for (const Operator& op : kOperators) {
            if (op.Symbol == lower) {
                return op;
            }
        }
        return std::nullopt;
    }

    std::string Expression(int minPower) {
        std::string left;
        if (PeekIs("-")) {
            ++pos_;
            left = "(-" + Expression(kUnaryPower) + ")";
        } else if (PeekIs("+")) {
            ++pos_;
            left = Expression(kUnaryPower);
        } else {
            left = Primary();
        }
        while (const auto op = BinaryOperator()) {
            if (op->Power <= minPower) {
                break;
            }
            ++pos_;
            const std::string right = Expression(op->Power);
            if (op->Symbol == "*") {
                left = "(" + left + " * " + right + ")";
            } else {
                left = std::string(FindJetFunction(op->Symbol)->SqlName) + "(" + left + ", " +
                       right + ")";
            }
        }
        return left;
    }

    std::string Primary() {
        if (AtEnd()) {
            throw EOleException("Syntax error: the statement ends where a value is expected");
        }
        const JetToken token = *Peek();
        ++pos_;
        switch (token.Kind) {
            case JetTokenKind::Number:
                return token.Text;
            case JetTokenKind::String:
                return token.Text.front() == '"' ? SingleQuoted(JetTokenContent(token))
                                                 : token.Text;
            case JetTokenKind::DateLiteral: {
                const auto date = ParseJetDateTime(JetTokenContent(token));
                if (!date) {
                    throw EOleException("The date literal " + token.Text + " is no valid date");
                }
                return SingleQuoted(JetDateTimeText(*date));
            }
            case JetTokenKind::BracketName:
                return Member(token.Text);
            case JetTokenKind::Symbol:
                if (token.Text == "(") {
                    std::string inner = Sequence(false);
                    Expect(")");
                    return "(" + inner + ")";
                }
                if (token.Text == "?") {
                    return token.Text;
                }
                throw EOleException("Syntax error near '" + token.Text + "'");
            case JetTokenKind::Word:
                break;
        }
        const std::string lower = platform::AsciiLower(token.Text);
        if (PeekIs("(") && !IsOneOf(previous_, kTablePrefixes)) {
            return Call(token.Text);
        }
        if (lower == "true" || lower == "false") {
            return lower == "true" ? "1" : "0";
        }
        return Member(token.Text);
    }

    // A name with its qualifiers: t.col, [Order Details].[Unit Price], t.*, Orders!OrderID.
    std::string Member(std::string name) {
        while ((PeekIs(".") || PeekIs("!")) && Peek(1) != nullptr &&
               (Peek(1)->Kind == JetTokenKind::Word || Peek(1)->Kind == JetTokenKind::BracketName ||
                Peek(1)->Text == "*")) {
            name += "." + Peek(1)->Text;
            pos_ += 2;
        }
        return name;
    }

    std::vector<std::string> Arguments() {
        Expect("(");
        std::vector<std::string> arguments;
        while (!PeekIs(")")) {
            if (!arguments.empty()) {
                Expect(",");
            }
            arguments.push_back(Sequence(true));
            if (AtEnd()) {
                Expect(")");
            }
        }
        Expect(")");
        return arguments;
    }

    static void CheckCount(std::string_view name, const std::vector<std::string>& arguments,
                           size_t low, size_t high) {
        if (arguments.size() < low || arguments.size() > high) {
            const std::string count = low == high
                                          ? std::to_string(low)
                                          : std::to_string(low) + " to " + std::to_string(high);
            throw EOleException("Wrong number of arguments: " + std::string(name) + " takes " +
                                count + ", not " + std::to_string(arguments.size()));
        }
    }

    std::string Call(const std::string& name) {
        const std::string lower = platform::AsciiLower(name);
        const std::vector<std::string> a = Arguments();
        if (lower == "iif") {
            CheckCount(name, a, 3, 3);
            return "(CASE WHEN " + a[0] + " THEN " + a[1] + " ELSE " + a[2] + " END)";
        }
        if (lower == "nz") {
            CheckCount(name, a, 1, 2);
            return "COALESCE(" + a[0] + ", " + (a.size() > 1 ? a[1] : "''") + ")";
        }
        if (lower == "isnull") {
            CheckCount(name, a, 1, 1);
            return "(" + a[0] + " IS NULL)";
        }
        if (lower == "switch") {
            CheckCount(name, a, 2, 2 * a.size());
            if (a.size() % 2 != 0) {
                throw EOleException(
                    "Wrong number of arguments: Switch takes pairs of a "
                    "condition and a value, not " +
                    std::to_string(a.size()));
            }
            std::string out = "(CASE";
            for (size_t i = 0; i < a.size(); i += 2) {
                out += " WHEN " + a[i] + " THEN " + a[i + 1];
            }
            return out + " END)";
        }
        if (IsOneOf(lower, kAggregates)) {
            CheckCount(name, a, 1, 1);
            return name + "(" + a[0] + ")";
        }
        const auto function = FindJetFunction(lower);
        if (!function || function->Kind != JetCallKind::Function) {
            throw EOleException("The function " + name +
                                "() is not available in file-database statements");
        }
        CheckCount(function->Name, a, static_cast<size_t>(function->MinArguments),
                   static_cast<size_t>(function->MaxArguments));
        return std::string(function->SqlName) + "(" + Joined(a, ", ") + ")";
    }

    std::vector<JetToken> tokens_;
    size_t pos_ = 0;
    std::string previous_;  // the last word or symbol a Sequence read, in lower case
};

}  // namespace

std::string TranslateJetStatement(std::string_view sql) {
    std::vector<JetToken> tokens = TokenizeJet(sql);
    const std::string first = tokens.empty() ? "" : platform::AsciiLower(tokens.front().Text);
    if (first != "select" && first != "insert" && first != "update" && first != "delete" &&
        first != "(" && first != "transform" && first != "parameters") {
        return std::string(sql);
    }
    return Translator(std::move(tokens)).Translate();
}

}  // namespace quorvane::ado::filedb
