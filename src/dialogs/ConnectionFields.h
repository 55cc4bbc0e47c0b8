// What the connection builder asks for, and the connection string it makes of it: a file
// database through the file-database provider (Access, Excel 8.0, Paradox 7.x, dBase 5.0, Text,
// Excel 12.0 Xml), an ODBC driver or data source name, a SQLite file, or a PostgreSQL server
// through the native provider. The string holds the
// password: it is what the section stores and the engine opens.
#pragma once

#include <string>
#include <vector>

namespace quorvane {

enum class ProviderKind { FileDatabase, OdbcDriver, OdbcDataSource, Sqlite, Postgresql };

// One format of the file-database provider.
struct FileDatabaseFormat {
    const char* Title;               // shown in the provider list
    const char* ExtendedProperties;  // empty for Access
    bool Folder;                     // the data source is a folder, not a file
    const char* Filter;              // file dialog filter in "Name|pattern" pairs
};

const std::vector<FileDatabaseFormat>& FileDatabaseFormats();

struct ConnectionFields {
    ProviderKind Kind = ProviderKind::FileDatabase;
    std::string Format;      // file database: the Extended Properties
    std::string DataSource;  // file database and SQLite: the file or folder
    std::string Driver;      // ODBC driver name
    std::string Dsn;         // ODBC data source name
    std::string Server;
    std::string Port;  // PostgreSQL
    std::string Database;
    std::string User;
    std::string Password;
    std::string Synchronous;  // SQLite: how it writes to disk, empty for its default
    std::string JournalMode;  // SQLite: its journal, empty for its default
    std::string Options;      // further "key=value;" pairs, appended as they are

    bool operator==(const ConnectionFields&) const = default;
};

// The OLE DB connection string; empty fields are left out.
std::string BuildConnectionString(const ConnectionFields& fields);

// The fields of an existing connection string, so that the builder starts from it. A string
// that cannot be read yields the default (an Access database with no file).
ConnectionFields ParseConnectionFields(const std::string& text);

}  // namespace quorvane
