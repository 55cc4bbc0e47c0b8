#include "data/ado/sqlite/SqliteStatement.h"

#include <sqlite3.h>

#include <cmath>

#include "data/Errors.h"
#include "data/ado/sqlite/SqliteConnection.h"

namespace quorvane::ado::sqlite {

SqliteStatement::SqliteStatement(sqlite3* db, const std::string& sql, const std::string& written)
    : db_(db), sql_(written) {
    const char* tail = nullptr;
    CheckSqlite(db_, sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt_, &tail), sql_);
    if (stmt_ == nullptr) {
        throw EOleException("SQLite: the command text holds no statement: " + sql_);
    }
    // A second statement would be silently ignored: refuse it instead.
    sqlite3_stmt* next = nullptr;
    const int code = sqlite3_prepare_v2(db_, tail, -1, &next, nullptr);
    sqlite3_finalize(next);
    if (code != SQLITE_OK || next != nullptr) {
        sqlite3_finalize(stmt_);
        throw EOleException("SQLite: the command text holds more than one statement: " + sql_);
    }
    // Sized once: SQLite keeps pointers into the texts, which a growing vector would move.
    boundText_.resize(static_cast<std::size_t>(sqlite3_bind_parameter_count(stmt_)));
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

int SqliteStatement::ParameterCount() const {
    return sqlite3_bind_parameter_count(stmt_);
}

void SqliteStatement::Bind(int index, const Variant& value) {
    // Bound values survive a reset; a statement still running must be reset before binding.
    Restart();
    const int position = index + 1;
    int code = SQLITE_OK;
    switch (value.Kind()) {
        case VariantKind::Null:
            code = sqlite3_bind_null(stmt_, position);
            break;
        case VariantKind::Integer:
            code = sqlite3_bind_int64(stmt_, position, value.Get<std::int64_t>());
            break;
        case VariantKind::Double:
            // SQLite stores a NaN as null: it is kept as its text instead.
            if (std::isnan(value.Get<double>())) {
                code = sqlite3_bind_text(stmt_, position, "NaN", -1, SQLITE_STATIC);
            } else {
                code = sqlite3_bind_double(stmt_, position, value.Get<double>());
            }
            break;
        case VariantKind::Boolean:
            code = sqlite3_bind_int(stmt_, position, value.Get<bool>() ? 1 : 0);
            break;
        case VariantKind::Binary: {
            const std::string& bytes = value.Get<Binary>().Bytes;
            code =
                sqlite3_bind_blob64(stmt_, position, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
            break;
        }
        case VariantKind::Text:
        case VariantKind::Decimal:
        case VariantKind::Date:
        case VariantKind::Time:
        case VariantKind::Timestamp: {
            // The text is copied into the parameter's slot, whose storage the next row's text
            // reuses, and SQLite reads it there until the parameter is bound again.
            const auto slot = static_cast<std::size_t>(index);
            if (index < 0 || slot >= boundText_.size()) {
                code = sqlite3_bind_null(stmt_, position);  // refused: no such parameter
                break;
            }
            std::string& text = boundText_[slot];
            if (value.Kind() == VariantKind::Text) {
                text = value.Get<std::string>();
            } else {
                text = value.AsString();
            }
            code = sqlite3_bind_text64(stmt_, position, text.data(), text.size(), SQLITE_STATIC,
                                       SQLITE_UTF8);
            break;
        }
    }
    if (code != SQLITE_OK) {
        CheckSqlite(db_, code, "binding parameter " + std::to_string(position));
    }
}

std::int64_t SqliteStatement::Execute() {
    Restart();
    const sqlite3_int64 changesBefore = sqlite3_total_changes64(db_);
    int code = SQLITE_ROW;
    while (code == SQLITE_ROW) {
        code = Step();
    }
    const int resetCode = Reset();
    CheckSqlite(db_, code == SQLITE_DONE ? resetCode : code, sql_);
    // sqlite3_changes() keeps the count of the last INSERT, UPDATE or DELETE, which is stale
    // after any other statement; the total tells whether this one changed rows.
    if (sqlite3_total_changes64(db_) == changesBefore) {
        return 0;
    }
    return sqlite3_changes64(db_);
}

void SqliteStatement::OpenCursor() {
    Restart();
    const int count = sqlite3_column_count(stmt_);
    columnNames_.clear();
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(stmt_, i);
        columnNames_.emplace_back(name != nullptr ? name : "");
    }
    row_.assign(columnNames_.size(), Variant());
    finished_ = false;
}

bool SqliteStatement::Fetch() {
    // Stepping a finished statement would run it again from the start.
    if (finished_) {
        return false;
    }
    const int code = Step();
    if (code == SQLITE_ROW) {
        for (size_t i = 0; i < row_.size(); ++i) {
            row_[i] = ColumnValue(static_cast<int>(i));
        }
        return true;
    }
    row_.assign(row_.size(), Variant());
    finished_ = true;
    CheckSqlite(db_, code == SQLITE_DONE ? SQLITE_OK : Reset(), sql_);
    return false;
}

void SqliteStatement::CloseCursor() {
    Reset();
    finished_ = true;
    row_.assign(row_.size(), Variant());
}

int SqliteStatement::ColumnCount() const {
    return static_cast<int>(columnNames_.size());
}

const std::string& SqliteStatement::ColumnName(int index) const {
    return columnNames_.at(static_cast<size_t>(index));
}

const Variant& SqliteStatement::Value(int index) const {
    return row_.at(static_cast<size_t>(index));
}

int SqliteStatement::Step() {
    stepped_ = true;
    return sqlite3_step(stmt_);
}

int SqliteStatement::Reset() {
    stepped_ = false;
    return sqlite3_reset(stmt_);
}

void SqliteStatement::Restart() {
    if (stepped_) {
        Reset();
    }
}

Variant SqliteStatement::ColumnValue(int index) const {
    switch (sqlite3_column_type(stmt_, index)) {
        case SQLITE_INTEGER:
            return Variant(static_cast<std::int64_t>(sqlite3_column_int64(stmt_, index)));
        case SQLITE_FLOAT:
            return Variant(sqlite3_column_double(stmt_, index));
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
            return Variant(
                std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, index))));
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
            const auto size = static_cast<size_t>(sqlite3_column_bytes(stmt_, index));
            return Variant(Binary{bytes != nullptr ? std::string(bytes, size) : std::string()});
        }
        default:
            return Variant();
    }
}

}  // namespace quorvane::ado::sqlite
