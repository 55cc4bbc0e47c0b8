// Writes the fuzz bytes as a .dbf file in a temporary folder and reads every row of it through
// the file-database provider, read-only and then over a connection that may write: every
// outcome must be rows or an error message, never a crash.
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/Errors.h"
#include "data/ado/filedb/FileDatabase.h"

namespace {

void ReadEverything(const std::string& folder, bool readOnly) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    quorvane::ado::filedb::FileDatabaseOptions options;
    options.Format = "dBase 5.0";
    options.DataSource = folder;
    options.ReadOnly = readOnly;
    try {
        quorvane::ado::filedb::AttachFileDatabase(db, options);
        sqlite3_exec(db, "SELECT * FROM t", nullptr, nullptr, nullptr);
    } catch (const quorvane::Exception&) {
    }
    sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "fuzz-dbase-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();
    const std::string path = folder + "/t.dbf";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ReadEverything(folder, true);
    ReadEverything(folder, false);
    return 0;
}
