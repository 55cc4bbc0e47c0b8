#include "engine/FieldMacros.h"

#include "data/SqlRuns.h"
#include "platform/AsciiText.h"

namespace quorvane {
namespace {

void AppendDoubling(std::string& out, const std::string& text, char quote) {
    for (const char c : text) {
        out += c;
        if (c == quote) {
            out += quote;
        }
    }
}

// Walks the statement's runs and hands each macro outside a comment to onMacro(name, kind,
// run start, out), which appends what replaces it and returns true, or returns false to keep
// the macro's first '%' as it stands. Every other character goes to out, a line break
// starting the next line.
template <typename OnMacro>
std::vector<std::string> Walk(const std::vector<std::string>& lines, OnMacro onMacro) {
    const std::string sql = StatementText(lines);
    std::vector<std::string> out(1);
    size_t i = 0;
    while (i < sql.size()) {
        const SqlRun run = SqlRunAt(sql, i);
        const bool comment =
            run.Kind == SqlRunKind::LineComment || run.Kind == SqlRunKind::BlockComment;
        const size_t start = i;
        // A run of code is one character: a macro there reaches as far as its name does.
        const size_t limit = run.Kind == SqlRunKind::Code ? sql.size() : run.End;
        while (i < run.End) {
            if (sql[i] == '\n') {
                out.emplace_back();
                ++i;
                continue;
            }
            if (sql[i] == '%' && !comment) {
                size_t end = i + 1;
                while (end < limit && IsSqlNameChar(sql[end])) {
                    ++end;
                }
                if (end < limit && sql[end] == '%' && end > i + 1 &&
                    onMacro(std::string_view(sql).substr(i + 1, end - i - 1), run.Kind,
                            std::string_view(sql).substr(start, run.End - start), out.back())) {
                    i = end + 1;
                    continue;
                }
            }
            out.back() += sql[i];
            ++i;
        }
    }
    out.pop_back();  // after the last line's break
    return out;
}

const MacroValue* Find(const std::vector<MacroValue>& values, std::string_view name) {
    for (const MacroValue& value : values) {
        if (platform::EqualsIgnoringCase(value.Name, name)) {
            return &value;
        }
    }
    return nullptr;
}

// The value's text as it may stand inside the run: quotes doubled in a literal or quoted name.
void AppendInRun(std::string& out, const MacroValue& value, SqlRunKind kind, std::string_view run) {
    if (kind == SqlRunKind::StringLiteral) {
        AppendDoubling(out, value.Text, '\'');
    } else if (kind == SqlRunKind::QuotedName) {
        AppendDoubling(out, value.Text, '"');
    } else if (kind == SqlRunKind::AlternativeLiteral) {
        const std::string end{AlternativeLiteralCloser(run[2]), '\''};
        if (value.Text.find(end) != std::string::npos) {
            throw EFieldMacroError("the value of field " + value.Name + " holds " + end +
                                   ", the end of the q'" + run[2] + "...' literal its macro %" +
                                   value.Name + "% stands in");
        }
        out += value.Text;
    } else {
        out += value.Text;
    }
}

}  // namespace

void ExpandFieldMacros(std::vector<std::string>& lines, const std::vector<MacroValue>& values) {
    bool any = false;
    for (const std::string& line : lines) {
        any = any || line.find('%') != std::string::npos;
    }
    if (!any) {
        return;
    }
    lines = Walk(
        lines, [&](std::string_view name, SqlRunKind kind, std::string_view run, std::string& out) {
            const MacroValue* value = Find(values, name);
            if (value == nullptr) {
                return false;
            }
            AppendInRun(out, *value, kind, run);
            return true;
        });
}

std::vector<std::string> FieldMacroNames(const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    Walk(lines, [&](std::string_view name, SqlRunKind, std::string_view, std::string& out) {
        bool seen = false;
        for (const std::string& known : names) {
            seen = seen || platform::EqualsIgnoringCase(known, name);
        }
        if (!seen) {
            names.emplace_back(name);
        }
        out += '%';
        out += name;
        out += '%';
        return true;
    });
    return names;
}

}  // namespace quorvane
