// One prepared SQLite statement with its cursor, as the SQLite provider hands it out.
#pragma once

#include <string>
#include <vector>

#include "data/ado/ProviderConnection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quorvane::ado::sqlite {

class SqliteStatement final : public ProviderStatement {
  public:
    // Prepares sql; messages name the statement as written, which differs from sql where the
    // connection translates statements. Raises EOleException when the text does not compile
    // or holds more than one statement.
    SqliteStatement(sqlite3* db, const std::string& sql, const std::string& written);
    ~SqliteStatement() override;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    int ParameterCount() const override;
    void Bind(int index, const Variant& value) override;
    std::int64_t Execute() override;

    void OpenCursor() override;
    bool Fetch() override;
    void CloseCursor() override;

    int ColumnCount() const override;
    const std::string& ColumnName(int index) const override;
    const Variant& Value(int index) const override;

  private:
    int Step();
    int Reset();
    // Resets a statement stepped since its last reset, as binding and running it again need.
    void Restart();
    Variant ColumnValue(int index) const;

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::string sql_;
    std::vector<std::string> columnNames_;
    std::vector<Variant> row_;
    std::vector<std::string> boundText_;  // the text bound to each parameter, by index
    bool finished_ = true;                // the cursor is past its last row or not open
    bool stepped_ = false;                // stepped since its last reset
};

}  // namespace quorvane::ado::sqlite
