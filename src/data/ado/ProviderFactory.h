// Opens the provider a connection string names: Microsoft.Jet.OLEDB.4.0 (the file-database
// provider), MSDASQL or no provider (ODBC), SQLite (native SQLite, with its Synchronous and
// Journal Mode keys, see sqlite/SqlitePragmas.h). "File Name=x.udl" takes the string from a
// data link file; the string's other pairs add to or override the file's.
#pragma once

#include <memory>
#include <string>

#include "data/ado/ConnectionString.h"
#include "data/ado/ProviderConnection.h"
#include "data/ado/filedb/FileDatabase.h"

namespace quorvane::ado {

// Raises EOleException for a malformed string, an unknown provider (naming it) or a
// connection the provider cannot open.
std::unique_ptr<ProviderConnection> OpenProvider(const std::string& connectionString);

// The connection string with a data link file's contents in place of its "File Name".
ConnectionString ResolveConnectionString(const std::string& connectionString);

// The ODBC connection string an OLE DB string for MSDASQL stands for: its Extended Properties
// when given, else its pairs without Provider, with the OLE DB names of the data source and
// the credentials turned into DSN, UID, PWD and DATABASE.
std::string OdbcConnectionString(const ConnectionString& properties);

// The file-database provider's options from a Jet connection string.
filedb::FileDatabaseOptions FileDatabaseOptionsFrom(const ConnectionString& properties);

}  // namespace quorvane::ado
