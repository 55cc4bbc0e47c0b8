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

// Words of the dialect that have no translation.
constexpr std::array<std::string_view, 3> kRefusedWords = {"transform", "parameters", "pivot"};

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

// The part of a statement a token stands in: it decides whether a name is a column to convert.
enum class Clause {
    None,
    SelectList,
    From,
    Into,
    Set,
    Where,
    On,
    GroupBy,
    OrderBy,
    Having,
    Values
};

// The clause a keyword starts, given the word before it (GROUP and ORDER before BY).
std::optional<Clause> ClauseOf(std::string_view keyword, std::string_view previous) {
    static constexpr std::array<std::pair<std::string_view, Clause>, 10> kClauses = {{
        {"select", Clause::SelectList},
        {"from", Clause::From},
        {"join", Clause::From},
        {"update", Clause::From},
        {"into", Clause::Into},
        {"set", Clause::Set},
        {"where", Clause::Where},
        {"on", Clause::On},
        {"having", Clause::Having},
        {"values", Clause::Values},
    }};
    for (const auto& [word, clause] : kClauses) {
        if (keyword == word) {
            return clause;
        }
    }
    if (keyword == "by" && (previous == "group" || previous == "order")) {
        return previous == "group" ? Clause::GroupBy : Clause::OrderBy;
    }
    if (keyword == "union" || keyword == "insert" || keyword == "delete") {
        return Clause::None;
    }
    return std::nullopt;
}

// A column's value as its type means it, for an expression.
std::string TypedValue(const std::string& column, JetValueKind kind) {
    switch (kind) {
        case JetValueKind::Number:
            return "CAST(" + std::string(kJetNumberFunction) + "(" + column + ") AS NUMERIC)";
        case JetValueKind::Date:
            return "(" + std::string(kJetDateTimeFunction) + "(" + column + ") COLLATE " +
                   std::string(kJetDateCollation) + ")";
        case JetValueKind::Other:
            break;
    }
    return column;
}

// A table the statement names, by its name and its alias, with its columns.
struct NamedTable {
    std::string Name;   // lower case, without brackets
    std::string Alias;  // lower case; empty without one
    std::vector<JetColumnKind> Columns;
};

// One item of a select list: the name it is known by and, for a bare column of a numeric or
// date type, that column's typed value.
struct SelectItem {
    std::string Name;  // lower case
    std::string Typed;
};

// One level of a statement: the whole statement, or what stands between parentheses.
struct Level {
    Level* Parent = nullptr;
    Clause Part = Clause::None;
    bool PartHere = false;    // Part began at this level, not at the one around it
    bool OwnsSelect = false;  // a SELECT was read at this level
    bool TypedItems = false;  // bare columns are selected as their typed values
    bool Compound = false;    // a UNION was read at this level
    std::vector<SelectItem> Items;
};

class Translator {
  public:
    Translator(std::vector<JetToken> tokens, const JetTableColumns& tables)
        : tokens_(std::move(tokens)) {
        if (tables) {
            CollectTables(tables);
        }
    }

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
        Level level;
        level.Parent = level_;
        level.Part = level_ != nullptr ? level_->Part : Clause::None;
        Level* const outer = level_;
        level_ = &level;
        std::string out = LevelSequence(stopAtComma);
        level_ = outer;
        return out;
    }

    std::string LevelSequence(bool stopAtComma) {
        Level& level = *level_;
        std::vector<std::string> parts;
        std::optional<std::string> limit;
        bool& compound = level.Compound;
        bool afterValue = false;
        while (!AtEnd() && !PeekIs(")") && !(stopAtComma && PeekIs(","))) {
            const JetToken& token = *Peek();
            const std::string lower = platform::AsciiLower(token.Text);
            const bool alias = afterValue && IsName(token) && !IsOneOf(lower, kRefusedOperators) &&
                               !IsOneOf(lower, kRefusedWords);
            afterValue = false;
            if (alias) {
                // A name right after a value is that value's alias: SELECT PRICE * 2 Doubled.
                NameLastItem(token);
                parts.push_back(token.Text);
                ++pos_;
                continue;
            }
            if (token.Kind == JetTokenKind::Word && lower == "as" && Peek(1) != nullptr &&
                IsName(*Peek(1))) {
                NameLastItem(*Peek(1));
                parts.push_back(token.Text + " " + Peek(1)->Text);
                pos_ += 2;
                previous_.clear();
                continue;
            }
            if (token.Kind == JetTokenKind::Word && lower == "top") {
                limit = Top();
            } else if (token.Kind == JetTokenKind::Word && lower == "distinctrow") {
                CheckDistinctRow();
                ++pos_;
            } else if (token.Kind == JetTokenKind::Word && IsOneOf(lower, kRefusedOperators)) {
                throw EOleException("The operator " + token.Text +
                                    " is not available in file-database statements");
            } else if (token.Kind == JetTokenKind::Word && IsOneOf(lower, kRefusedWords)) {
                throw EOleException(token.Text + " is not available in file-database statements");
            } else if (StartsValue()) {
                parts.push_back(Item());
                previous_.clear();
                afterValue = true;
                continue;
            } else {
                compound = compound || lower == "union";
                if (token.Kind == JetTokenKind::Word) {
                    EnterClause(lower);
                }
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

    // Calls see(word, depth) with each word and symbol after pos_, in lower case, up to the
    // ")" that closes this level (depth counts the parentheses opened since); stops where see
    // returns true.
    template <typename See>
    void LookAhead(See see) const {
        int depth = 0;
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
            } else if (see(lower, depth)) {
                return;
            }
        }
    }

    // DISTINCTROW keeps whole rows of the tables read; over one table every row is one, so
    // it changes nothing there. Over several tables it has no translation.
    void CheckDistinctRow() const {
        bool inFrom = false;
        LookAhead([&](const std::string& lower, int depth) {
            if (depth != 0) {
                return false;
            }
            if (lower == "from") {
                inFrom = true;
            } else if (inFrom && (lower == "join" || lower == ",")) {
                throw EOleException(
                    "DISTINCTROW over more than one table is not available in file-database "
                    "statements: write DISTINCT, or EXISTS with a subquery");
            } else if (lower == "where" || lower == "group" || lower == "order" ||
                       lower == "having" || lower == "union") {
                inFrom = false;
            }
            return false;
        });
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
                return Member(token);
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
        return Member(token);
    }

    // A name with its qualifiers: t.col, [Order Details].[Unit Price], t.*, Orders!OrderID;
    // a column of a numeric or date type as its typed value where the clause converts columns.
    std::string Member(const JetToken& first) {
        std::string name = first.Text;
        std::vector<std::string> path = {NameOf(first)};
        while ((PeekIs(".") || PeekIs("!")) && Peek(1) != nullptr &&
               (Peek(1)->Kind == JetTokenKind::Word || Peek(1)->Kind == JetTokenKind::BracketName ||
                Peek(1)->Text == "*")) {
            name += "." + Peek(1)->Text;
            path.push_back(NameOf(*Peek(1)));
            pos_ += 2;
        }
        if (!ConvertsColumns()) {
            return name;
        }
        if (const auto item = AliasedItem(path)) {
            return item->Typed.empty() ? name : item->Typed;
        }
        return TypedValue(name, KindOf(path));
    }

    // ---- columns and their types --------------------------------------------------------

    static std::string NameOf(const JetToken& token) {
        return platform::AsciiLower(token.Kind == JetTokenKind::BracketName ? JetTokenContent(token)
                                                                            : token.Text);
    }

    static bool IsName(const JetToken& token) {
        return token.Kind == JetTokenKind::BracketName ||
               (token.Kind == JetTokenKind::Word && !IsOneOf(token.Text, kKeywords));
    }

    // The tables the statement names after FROM, JOIN, UPDATE and INTO, in any subquery too,
    // each with its alias (FROM Orders AS o, FROM Orders o).
    void CollectTables(const JetTableColumns& tables) {
        bool inFrom = false;
        for (size_t i = 0; i < tokens_.size(); ++i) {
            const JetToken& token = tokens_[i];
            const std::string lower =
                token.Kind == JetTokenKind::Word || token.Kind == JetTokenKind::Symbol
                    ? platform::AsciiLower(token.Text)
                    : std::string();
            if (lower == "from" || lower == "join") {
                inFrom = true;
            } else if (lower == "where" || lower == "on" || lower == "group" || lower == "order" ||
                       lower == "having" || lower == "union" || lower == "select" || lower == ")") {
                inFrom = false;
            }
            if (!IsName(token) || i == 0) {
                continue;
            }
            const std::string before = platform::AsciiLower(tokens_[i - 1].Text);
            const bool named = before == "update" || before == "into" ||
                               (inFrom && (before == "from" || before == "join" || before == "," ||
                                           before == "("));
            if (!named || tokens_[i - 1].Kind == JetTokenKind::BracketName ||
                (i + 1 < tokens_.size() && tokens_[i + 1].Text == ".")) {
                continue;
            }
            auto columns = tables(token.Kind == JetTokenKind::BracketName ? JetTokenContent(token)
                                                                          : token.Text);
            if (!columns) {
                continue;
            }
            NamedTable table{NameOf(token), {}, std::move(*columns)};
            size_t alias = i + 1;
            if (alias < tokens_.size() && platform::AsciiLower(tokens_[alias].Text) == "as" &&
                tokens_[alias].Kind == JetTokenKind::Word) {
                ++alias;
            }
            if (alias < tokens_.size() && IsName(tokens_[alias])) {
                table.Alias = NameOf(tokens_[alias]);
            }
            tables_.push_back(std::move(table));
        }
    }

    // The kind of the column a name path stands for: column, or table.column.
    JetValueKind KindOf(const std::vector<std::string>& path) const {
        if (path.empty() || path.size() > 2) {
            return JetValueKind::Other;
        }
        for (const NamedTable& table : tables_) {
            if (path.size() == 2 && path[0] != table.Name && path[0] != table.Alias) {
                continue;
            }
            for (const JetColumnKind& column : table.Columns) {
                if (platform::AsciiLower(column.Name) == path.back()) {
                    return column.Kind;
                }
            }
        }
        return JetValueKind::Other;
    }

    // Whether a name read now may be a column to convert: not a table of FROM or INTO, not an
    // alias after AS, not a sort key of a UNION (which names a column of its result).
    bool ConvertsColumns() const {
        if (tables_.empty() || previous_ == "as" || setTarget_) {
            return false;
        }
        switch (level_->Part) {
            case Clause::From:
            case Clause::Into:
                return false;
            case Clause::OrderBy: {
                const Level* owner = SelectOwner();
                return owner == nullptr || !owner->Compound;
            }
            default:
                return true;
        }
    }

    const Level* SelectOwner() const {
        const Level* level = level_;
        while (level != nullptr && !level->OwnsSelect) {
            level = level->Parent;
        }
        return level;
    }

    // In ORDER BY, GROUP BY and HAVING a name may be an item's alias: SELECT PRICE AS P ...
    // ORDER BY P sorts by the typed value of PRICE.
    std::optional<SelectItem> AliasedItem(const std::vector<std::string>& path) const {
        const Clause part = level_->Part;
        const Level* owner = SelectOwner();
        if (path.size() != 1 || owner == nullptr ||
            (part != Clause::OrderBy && part != Clause::GroupBy && part != Clause::Having)) {
            return std::nullopt;
        }
        for (const SelectItem& item : owner->Items) {
            if (item.Name == path[0]) {
                return item;
            }
        }
        return std::nullopt;
    }

    void EnterClause(const std::string& keyword) {
        Level& level = *level_;
        if (keyword == "distinct" && level.Part == Clause::SelectList) {
            level.TypedItems = true;
            return;
        }
        const auto part = ClauseOf(keyword, previous_);
        if (!part) {
            return;
        }
        level.Part = *part;
        level.PartHere = true;
        if (*part == Clause::SelectList) {
            level.OwnsSelect = true;
            level.Items.clear();
            // A subquery's columns are compared and matched, so they give their typed values;
            // so do the columns of groups and distinct rows, one value for each.
            const bool subquery = level.Parent != nullptr && level.Parent->Part != Clause::None;
            level.TypedItems = subquery || GroupedAhead();
        }
    }

    // Whether GROUP BY follows at this level before its end or the next UNION.
    bool GroupedAhead() const {
        bool grouped = false;
        LookAhead([&](const std::string& lower, int depth) {
            grouped = depth == 0 && lower == "group";
            return depth == 0 && (grouped || lower == "union");
        });
        return grouped;
    }

    // Whether the token at pos_ + ahead ends a bare item: the end, ",", ")", a clause word or
    // an alias.
    bool EndsItem(size_t ahead) const {
        const JetToken* token = Peek(ahead);
        if (token == nullptr || token->Text == "," || token->Text == ")") {
            return true;
        }
        if (token->Kind == JetTokenKind::BracketName) {
            return true;
        }
        if (token->Kind != JetTokenKind::Word) {
            return false;
        }
        static constexpr std::array<std::string_view, 10> kEnds = {
            "from", "as", "into", "union", "asc", "desc", "having", "where", "order", "group"};
        return IsOneOf(token->Text, kEnds) || !IsOneOf(token->Text, kKeywords);
    }

    // How many tokens a bare name with its qualifiers takes from pos_ (t.col: 3), or 0 when
    // the value at pos_ is no bare name.
    size_t BareNameLength() const {
        const JetToken& first = *Peek();
        if (!IsName(first) || PeekIs("(", 1)) {
            return 0;
        }
        size_t length = 1;
        while ((PeekIs(".", length) || PeekIs("!", length)) && Peek(length + 1) != nullptr &&
               IsName(*Peek(length + 1))) {
            length += 2;
        }
        return EndsItem(length) ? length : 0;
    }

    bool AtItemStart() const {
        if (!level_->PartHere) {
            return false;
        }
        switch (level_->Part) {
            case Clause::SelectList:
                return level_->OwnsSelect &&
                       (previous_ == "select" || previous_ == "distinct" || previous_ == "all" ||
                        previous_ == "distinctrow" || previous_ == "top" || previous_ == ",");
            case Clause::Set:
                return previous_ == "set" || previous_ == ",";
            case Clause::OrderBy:
            case Clause::GroupBy:
                return previous_ == "by" || previous_ == ",";
            default:
                return false;
        }
    }

    // A value at its level: an item of a select list, a SET target, a sort or group key by
    // position, or any expression.
    std::string Item() {
        if (!AtItemStart() || tables_.empty()) {
            return Expression(0);
        }
        const Clause part = level_->Part;
        if (part == Clause::OrderBy || part == Clause::GroupBy) {
            return PositionalKey();
        }
        if (part == Clause::Set) {
            // The column SET writes, before its "=".
            setTarget_ = true;
            std::string target = Expression(0);
            setTarget_ = false;
            return target;
        }
        const size_t length = BareNameLength();
        if (length == 0) {
            std::string value = Expression(0);
            if (part == Clause::SelectList) {
                level_->Items.push_back({});
            }
            return value;
        }
        std::string name;
        std::vector<std::string> path;
        for (size_t i = 0; i < length; i += 2) {
            name += (i > 0 ? "." : "") + Peek(i)->Text;
            path.push_back(NameOf(*Peek(i)));
        }
        const std::string written = Peek(length - 1)->Text;
        pos_ += length;
        SelectItem item{path.back(), TypedValue(name, KindOf(path))};
        if (item.Typed == name) {
            item.Typed.clear();
        }
        const bool typed = level_->TypedItems && !item.Typed.empty();
        level_->Items.push_back(item);
        if (!typed) {
            return name;
        }
        // Its own name, unless an alias follows.
        return EndsItem(0) && Peek() != nullptr && (PeekIs("as") || IsName(*Peek()))
                   ? item.Typed
                   : item.Typed + " AS " + written;
    }

    // ORDER BY 2: the second item, by its typed value when it is a bare column.
    std::string PositionalKey() {
        const JetToken& token = *Peek();
        const Level* owner = SelectOwner();
        if (token.Kind == JetTokenKind::Number &&
            token.Text.find_first_not_of("0123456789") == std::string::npos && EndsItem(1) &&
            owner != nullptr && !owner->Compound) {
            const size_t position = std::stoul(token.Text);
            if (position >= 1 && position <= owner->Items.size() &&
                !owner->Items[position - 1].Typed.empty()) {
                ++pos_;
                return owner->Items[position - 1].Typed;
            }
        }
        return Expression(0);
    }

    // An alias given to the last item of a select list.
    void NameLastItem(const JetToken& alias) {
        if (level_->Part == Clause::SelectList && level_->OwnsSelect && !level_->Items.empty()) {
            level_->Items.back().Name = NameOf(alias);
        }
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
    std::vector<NamedTable> tables_;
    Level* level_ = nullptr;
    bool setTarget_ = false;  // reading the column a SET item writes
};

}  // namespace

std::string TranslateJetStatement(std::string_view sql, const JetTableColumns& tables) {
    std::vector<JetToken> tokens = TokenizeJet(sql);
    const std::string first = tokens.empty() ? "" : platform::AsciiLower(tokens.front().Text);
    if (first != "select" && first != "insert" && first != "update" && first != "delete" &&
        first != "(" && first != "transform" && first != "parameters") {
        return std::string(sql);
    }
    return Translator(std::move(tokens), tables).Translate();
}

}  // namespace quorvane::ado::filedb
