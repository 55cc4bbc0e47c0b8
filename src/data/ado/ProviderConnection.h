// The interface every provider behind AdoConnection implements: ODBC, native SQLite and the
// file-database provider (SQLite with the data source's tables attached). Statements take
// positional '?' parameters; named ones are turned into positions by AdoQuery. Every error is
// raised as EOleException with the provider's own message.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/Variant.h"
#include "data/ado/TransactionSpan.h"

namespace quorvane::ado {

// One prepared statement. It is executed any number of times; values stay bound until they
// are bound again. A statement belongs to its connection and is destroyed before it.
class ProviderStatement {
  public:
    virtual ~ProviderStatement() = default;

    virtual int ParameterCount() const = 0;
    virtual void Bind(int index, const Variant& value) = 0;  // index from 0

    // Executes the statement; the rows it inserted, updated or deleted, or -1 when the
    // provider cannot tell. A result it produces is discarded.
    virtual std::int64_t Execute() = 0;

    // Executes the statement and opens its result, standing before the first row. Rows are
    // fetched one at a time: only the current row is held.
    virtual void OpenCursor() = 0;
    // Moves to the next row; false, with every value null, after the last one.
    virtual bool Fetch() = 0;
    virtual void CloseCursor() = 0;  // never throws; a closed cursor is left alone

    // The columns of the open result, and the current row's values.
    virtual int ColumnCount() const = 0;
    virtual const std::string& ColumnName(int index) const = 0;
    virtual const Variant& Value(int index) const = 0;
};

// One open connection. The destructor rolls back an open transaction and closes the
// connection without throwing.
class ProviderConnection {
  public:
    virtual ~ProviderConnection() = default;

    virtual std::unique_ptr<ProviderStatement> Prepare(const std::string& sql) = 0;

    virtual void BeginTransaction(TransactionSpan span) = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
};

}  // namespace quorvane::ado
