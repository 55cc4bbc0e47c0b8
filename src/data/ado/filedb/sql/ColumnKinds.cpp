/*
 * Tells the dialect's translation which columns of a table hold numbers or dates. The lookup asks
 * SQLite for the table's columns on every call and keeps nothing between calls, so it follows
 * changes to the schema. It sorts each declared type by the words found inside it.
 */
#include "data/ado/filedb/sql/ColumnKinds.h"

#include <sqlite3.h>

#include <memory>

#include "platform/AsciiText.h"

namespace quorvane::ado::filedb {

JetValueKind ValueKindOfDeclaredType(const std::string& declared) {
    const std::string type = platform::AsciiLower(declared);
    const auto holds = [&](std::string_view part) { return type.find(part) != std::string::npos; };
    // Dates are tested first, so a type that holds both a date word and a number word counts as a
    // date.
    if (holds("date") || holds("time")) {
        return JetValueKind::Date;
    }
    // Parts of words are enough: "DECIMAL(10,2)" matches by "dec", so the size in parentheses
    // needs no parsing.
    if (holds("int") || holds("real") || holds("floa") || holds("doub") || holds("dec") ||
        holds("num") || holds("money") || holds("currency")) {
        return JetValueKind::Number;
    }
    return JetValueKind::Other;
}

JetTableColumns TableColumnKinds(sqlite3* db) {
    return [db](const std::string& table) -> std::optional<std::vector<JetColumnKind>> {
        std::string quoted = "\"";
        // A quote inside the name is doubled, so a"b is asked for as "a""b" and stays one
        // identifier.
        for (const char c : table) {
            quoted += c;
            if (c == '"') {
                quoted += c;
            }
        }
        const std::string sql = "PRAGMA main.table_info(" + quoted + "\")";
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
            sqlite3_finalize(raw);
            return std::nullopt;
        }
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw,
                                                                              sqlite3_finalize);
        std::vector<JetColumnKind> columns;
        while (sqlite3_step(raw) == SQLITE_ROW) {
            // table_info gives the name in column 1 and the declared type in column 2; a null text
            // becomes an empty string.
            const auto text = [&](int column) {
                const auto* value = sqlite3_column_text(raw, column);
                return value != nullptr ? std::string(reinterpret_cast<const char*>(value))
                                        : std::string();
            };
            columns.push_back({text(1), ValueKindOfDeclaredType(text(2))});
        }
        if (columns.empty()) {
            return std::nullopt;
        }
        return columns;
    };
}

}  // namespace quorvane::ado::filedb
