// The PostgreSQL server the test set-up runs (scripts/servers/postgresql.sh): its connection
// string for the native provider, from QUORVANE_TEST_PG, or else made from the ODBC string of
// QUORVANE_TEST_PG_ODBC.
#pragma once

#include <optional>
#include <string>

namespace quorvane::test {

// "Provider=PostgreSQL;Host=...;Port=...;Database=...;User ID=...;Password=...", or nullopt
// when no server is configured.
std::optional<std::string> PostgresqlConnectionString();

// What to say when a test is skipped for want of the server.
inline constexpr const char* kNoPostgresqlServer =
    "QUORVANE_TEST_PG_ODBC is not set: start the server with scripts/servers/postgresql.sh";

}  // namespace quorvane::test
