#include "SqlFixture.h"

#include <sqlite3.h>

#include <filesystem>

#include <stdexcept>

namespace quorvane::ado::filedb::test {

SqlConnection::SqlConnection(const FileDatabaseOptions& options) {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) {
        throw std::runtime_error("cannot open SQLite");
    }
    try {
        AttachFileDatabase(db_, options);
    } catch (...) {
        sqlite3_close(db_);
        throw;
    }
}

SqlConnection::~SqlConnection() {
    sqlite3_close(db_);
}

Rows SqlConnection::Query(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(db_));
    }
    Rows rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            row.push_back(text != nullptr ? text : "NULL");
        }
        rows.push_back(std::move(row));
    }
    const std::string error = sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        throw std::runtime_error(error);
    }
    return rows;
}

std::string SqlConnection::Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) {
        return {};
    }
    std::string message = error != nullptr ? error : "unknown error";
    sqlite3_free(error);
    return message;
}

FileDatabaseOptions TextFolder(const std::string& folder, bool readOnly) {
    FileDatabaseOptions options;
    options.Format = "Text";
    options.ExtendedProperties = "Text";
    options.DataSource = folder;
    options.ReadOnly = readOnly;
    return options;
}

FileState AgedFileState(const std::string& path) {
    std::filesystem::last_write_time(
        path, std::filesystem::last_write_time(path) - std::chrono::hours(24));
    return CurrentFileState(path);
}

FileState CurrentFileState(const std::string& path) {
    return {quorvane::test::ReadFile(path), std::filesystem::last_write_time(path)};
}

FileDatabaseOptions DbaseFolder(const std::string& folder, bool readOnly) {
    FileDatabaseOptions options;
    options.Format = "dBase 5.0";
    options.ExtendedProperties = "dBase 5.0";
    options.DataSource = folder;
    options.ReadOnly = readOnly;
    return options;
}

FileDatabaseOptions ExcelFile(const std::string& file, bool readOnly, const std::string& extended) {
    FileDatabaseOptions options;
    options.Format = extended.substr(0, extended.find(';'));
    options.ExtendedProperties = extended;
    options.DataSource = file;
    options.ReadOnly = readOnly;
    return options;
}

std::string RunPythonScript(const quorvane::test::TempDir& dir, const std::string& script,
                            const std::string& argument) {
    const std::string path = dir.File("script.py");
    quorvane::test::WriteFile(path, script);
    return RunCommand("/usr/bin/python3 '" + path + "' '" + argument + "' 2>&1");
}

std::filesystem::path ConvertWithLibreOffice(const quorvane::test::TempDir& dir,
                                             const std::string& format,
                                             const std::string& outFolder,
                                             const std::string& file) {
    const std::filesystem::path written =
        std::filesystem::path(outFolder) /
        (std::filesystem::path(file).stem().string() + "." + format.substr(0, format.find(':')));
    for (int attempt = 0; attempt < 3 && !std::filesystem::exists(written); ++attempt) {
        RunCommand("HOME='" + dir.Path().string() +
                   "' timeout --kill-after=10 120 soffice --headless --convert-to '" + format +
                   "' --outdir '" + outFolder + "' '" + file + "' >/dev/null 2>&1");
    }
    if (!std::filesystem::exists(written)) {
        throw std::runtime_error("LibreOffice wrote no " + written.string());
    }
    return written;
}

std::string LibreOfficeCsv(const quorvane::test::TempDir& dir, const std::string& workbook) {
    return quorvane::test::ReadFile(ConvertWithLibreOffice(
        dir, "csv:Text - txt - csv (StarCalc):44,34,76", dir.File("lo"), workbook));
}

std::string RunPython(const std::string& program, const std::string& argument) {
    return RunCommand("python3 -c '" + program + "' '" + argument + "'");
}

}  // namespace quorvane::ado::filedb::test
