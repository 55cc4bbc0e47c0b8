// The native PostgreSQL provider on libpq: "Provider=PostgreSQL;Host=...;Port=...;Database=...;
// User ID=...;Password=...". Every value travels as text in UTF-8 (PgValues); a plain INSERT
// executed in a batch transaction is loaded through COPY (PgStatement). A transaction of one
// statement is a transaction like any other: a trigger may change rows the statement does not
// count, which its rollback must undo.
#pragma once

#include <memory>

#include "data/ado/ConnectionString.h"
#include "data/ado/ProviderConnection.h"

namespace quorvane::ado::postgresql {

// Connects with the connection string's Host (or Data Source), Port, Database (or Initial
// Catalog), User ID and Password; raises EOleException with libpq's reason, or naming a key it
// does not know.
std::unique_ptr<ProviderConnection> OpenPostgresqlConnection(const ConnectionString& properties);

}  // namespace quorvane::ado::postgresql
