// What the fuzz targets of the file formats share: the fuzz bytes become one file in a
// temporary folder, the folder or file is attached as a file database and every table is read
// with SELECT *. Every outcome must be rows or an error message, never a crash or a hang.
#pragma once

#include <sqlite3.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/Errors.h"
#include "data/ado/filedb/FileDatabase.h"

namespace quorvane::fuzz {

// fileName: the name the bytes are written under; sourceIsFolder: the data source is the
// folder (Paradox, dBase) rather than the file (Excel, Access).
inline void ReadAsFileDatabase(const std::string& format, const std::string& fileName,
                               bool sourceIsFolder, const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "fuzz-filedb-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();
    const std::string path = folder + "/" + fileName;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    ado::filedb::FileDatabaseOptions options;
    options.Format = format;
    options.ExtendedProperties = format;
    options.DataSource = sourceIsFolder ? folder : path;
    options.ReadOnly = true;
    try {
        ado::filedb::AttachFileDatabase(db, options);
        std::vector<std::string> tables;
        sqlite3_stmt* list = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master", -1, &list, nullptr);
        while (sqlite3_step(list) == SQLITE_ROW) {
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
        }
        sqlite3_finalize(list);
        for (const std::string& table : tables) {
            std::string quoted = "\"";
            for (const char c : table) {
                quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            }
            sqlite3_exec(db, ("SELECT * FROM " + quoted + "\"").c_str(), nullptr, nullptr, nullptr);
        }
    } catch (const Exception&) {
    }
    sqlite3_close(db);
}

}  // namespace quorvane::fuzz
