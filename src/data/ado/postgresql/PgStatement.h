// One prepared PostgreSQL statement with its cursor, as the PostgreSQL provider hands it out.
// A plain INSERT executed inside a batch goes into a COPY of the batch's rows instead: each
// execution adds a line and counts one row, and the rows reach the table as the COPY ends, at
// the batch's commit or before the next other command, which raises any error of theirs
// (PgSession).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/ado/ProviderConnection.h"
#include "data/ado/postgresql/PgSession.h"

namespace quorvane::ado::postgresql {

class PgStatement final : public ProviderStatement, PgConnectionHolder {
  public:
    // Prepares sql, written with '?' parameters, on the server.
    PgStatement(PgSession& session, const std::string& sql);
    ~PgStatement() override;
    PgStatement(const PgStatement&) = delete;
    PgStatement& operator=(const PgStatement&) = delete;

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
    void LetGo() noexcept override;
    // The bound values as texts for the server, and pointers to them (null for a null).
    const char* const* ParameterTexts();
    // Takes the next result of the cursor: a row, or its end.
    bool TakeResult(PgResult result);
    // Ends the cursor; cancel: its rows are not all read, and the server stops sending them.
    void EndStreaming(bool cancel) noexcept;

    PgSession& session_;
    std::string sql_;
    std::string name_;
    int parameterCount_ = 0;
    std::vector<Variant> bound_;
    std::vector<std::string> texts_;
    std::vector<const char*> pointers_;
    std::optional<std::string> copy_;  // the COPY statement of a plain INSERT
    // The cursor.
    bool streaming_ = false;
    PgResult first_;  // the result read when the cursor opened, before the first Fetch
    std::vector<std::string> columnNames_;
    std::vector<unsigned> columnTypes_;
    std::vector<Variant> row_;
};

}  // namespace quorvane::ado::postgresql
