// The ODBC provider, through the unixODBC driver manager: a connection opened with
// SQLDriverConnect from an ODBC connection string ("Driver=SQLite3;Database=/tmp/a.db",
// "DSN=sales;UID=...;PWD=..."). It commits every statement by itself except between
// BeginTransaction and Commit or Rollback.
#pragma once

#include <memory>
#include <string>

#include "data/ado/ProviderConnection.h"

namespace quorvane::ado::odbc {

// Raises EOleException with the driver manager's or the driver's message.
std::unique_ptr<ProviderConnection> OpenOdbcConnection(const std::string& odbcConnectionString);

}  // namespace quorvane::ado::odbc
