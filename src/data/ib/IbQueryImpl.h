// The inside of IbQuery, shared with IbInsertBlock: the statement as written and as prepared,
// its parameters, its messages and its cursor.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <firebird/Interface.h>

#include "data/Parameter.h"
#include "data/Variant.h"
#include "data/ib/DatabaseClient.h"
#include "data/ib/FbCall.h"
#include "data/ib/FbCharset.h"
#include "data/ib/FbMessage.h"
#include "data/ib/FbRef.h"
#include "data/ib/IbQuery.h"

namespace quorvane::ib {

constexpr unsigned kDialect = 3;  // the SQL dialect statements are prepared in

class IbField;

// The statement's text in the code page the server reads it in, so that its literals are text
// of the connection's character set like any value.
std::string StatementText(const std::string& text, const ConnectionCharset& connection);

struct IbQuery::Impl final : DatabaseClient {
    IbDatabase* database = nullptr;
    IbTransaction* transaction = nullptr;

    std::vector<std::string> lines;
    std::string positional;             // the text with ? in place of each :NAME
    std::vector<size_t> markerOffsets;  // where each ? stands in positional
    std::vector<Parameter> params;      // one per distinct name, in order of first use
    std::vector<size_t> paramOfMarker;  // for each ?, its entry in params

    FbRef<Firebird::IStatement> statement;
    unsigned statementType = 0;  // isc_info_sql_stmt_..., read once at the prepare
    std::string preparedText;
    bool textPrepared = false;  // the statement was prepared from positional as it is now
    FbRef<Firebird::IMessageMetadata> describedInput;
    std::vector<unsigned> textLengths;  // per input column, what the longest value needed
    std::vector<std::string> texts;     // per input column, the bytes of this execution
    FbMessage input;
    FbMessage output;
    std::vector<std::unique_ptr<IbField>> fields;
    mutable std::vector<std::optional<Variant>> row;  // values read from the current row

    FbRef<Firebird::IResultSet> cursor;
    bool eof = true;
    std::int64_t rowsAffected = -1;
    // The status of the calls made for every row (fetch, execute), kept to spare a new one.
    FbStatus rowStatus;

    ~Impl();
    void SetText(std::vector<std::string> newLines);
    // The connection and the active transaction (started when none is) a call works in.
    ValueContext Context() const;
    void Prepare();
    void Bind();
    void FetchNext();
    void CloseCursor();
    void Unprepare() noexcept;
    // The current row's value, read once and kept until the cursor moves.
    const Variant& CurrentValue(unsigned index) const;

    void DatabaseClosing() noexcept override { Unprepare(); }
    void DatabaseDestroyed() noexcept override {
        Unprepare();
        database = nullptr;
    }
};

}  // namespace quorvane::ib
