// An in-memory SQLite connection with a file database attached, as the file-database provider
// opens one, for benchmarks that time the provider's tables without the ADO layer above them.
#pragma once

#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "data/ado/filedb/FileDatabase.h"

namespace quorvane::bench {

// The options of a data source of `format` ("Text", "Excel 8.0", ...) at `source`.
inline ado::filedb::FileDatabaseOptions FileDatabase(const std::string& format,
                                                     const std::string& source) {
    ado::filedb::FileDatabaseOptions options;
    options.Format = format;
    options.ExtendedProperties = format;
    options.DataSource = source;
    return options;
}

class FileDatabaseConnection {
  public:
    explicit FileDatabaseConnection(const ado::filedb::FileDatabaseOptions& options) {
        sqlite3_open(":memory:", &db);
        ado::filedb::AttachFileDatabase(db, options);
    }
    ~FileDatabaseConnection() { sqlite3_close(db); }
    FileDatabaseConnection(const FileDatabaseConnection&) = delete;
    FileDatabaseConnection& operator=(const FileDatabaseConnection&) = delete;

    void Exec(const std::string& sql) const {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error != nullptr ? error : "error";
            sqlite3_free(error);
            throw std::runtime_error(message);
        }
    }

    sqlite3* db = nullptr;
};

}  // namespace quorvane::bench
