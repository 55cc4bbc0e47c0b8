// An in-memory SQLite connection with a file database attached, as the file-database provider
// opens one, for benchmarks that time the provider's tables without the ADO layer above them.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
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

// Reads every column of every row of table; returns the number of rows.
inline std::int64_t SelectAll(const ado::filedb::FileDatabaseOptions& options,
                              const std::string& table) {
    FileDatabaseConnection connection(options);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection.db, ("SELECT * FROM " + table).c_str(), -1, &statement, nullptr);
    std::int64_t rows = 0;
    int rc = 0;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            benchmark::DoNotOptimize(sqlite3_column_text(statement, i));
        }
        ++rows;
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        throw std::runtime_error(sqlite3_errmsg(connection.db));
    }
    return rows;
}

}  // namespace quorvane::bench
