// A SQLite connection with a file database attached, and statements run on it with their rows
// (as text) or their error message as the result, so that tests read as SQL in, rows out.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/ado/filedb/FileDatabase.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

struct sqlite3;

namespace quorvane::ado::filedb::test {

using Rows = std::vector<std::vector<std::string>>;

class SqlConnection {
  public:
    explicit SqlConnection(const FileDatabaseOptions& options);
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // The rows of a query, each value as its text; null as "NULL".
    Rows Query(const std::string& sql);
    // Runs a statement; returns its error message, empty on success.
    std::string Exec(const std::string& sql);
    sqlite3* Handle() const { return db_; }

  private:
    sqlite3* db_ = nullptr;
};

// A file's bytes and modification time, to show that a reader left it as it was.
struct FileState {
    std::string Bytes;
    std::filesystem::file_time_type Modified;
    friend bool operator==(const FileState&, const FileState&) = default;
};

// Sets the file's modification time a day back (so that any write shows, however soon after),
// and returns its state.
FileState AgedFileState(const std::string& path);
FileState CurrentFileState(const std::string& path);

FileDatabaseOptions TextFolder(const std::string& folder, bool readOnly = false);
FileDatabaseOptions DbaseFolder(const std::string& folder, bool readOnly = false);

// The format is the part of extended before its first ';'.
FileDatabaseOptions ExcelFile(const std::string& file, bool readOnly = false,
                              const std::string& extended = "Excel 8.0");

using quorvane::test::RunCommand;

// Runs a python3 program written to a file in dir (the Debian python3, which has xlwt, xlrd and
// openpyxl) with one argument; returns what it printed, errors included.
std::string RunPythonScript(const quorvane::test::TempDir& dir, const std::string& script,
                            const std::string& argument);

// Converts a file with LibreOffice (headless, with its own profile in dir) into outFolder, in
// format (a file extension, then LibreOffice's filter options after a ':'), and returns the path
// of what it wrote. A converting LibreOffice now and then
// never exits on a busy machine; such a run is stopped after two minutes and the conversion
// tried again, twice at most. Raises when no attempt wrote the file.
std::filesystem::path ConvertWithLibreOffice(const quorvane::test::TempDir& dir,
                                             const std::string& format,
                                             const std::string& outFolder, const std::string& file);

// The first sheet of a workbook as LibreOffice converts it to CSV.
std::string LibreOfficeCsv(const quorvane::test::TempDir& dir, const std::string& workbook);

// Runs a python3 program with the arguments and returns what it printed.
std::string RunPython(const std::string& program, const std::string& argument);

}  // namespace quorvane::ado::filedb::test
