#include "data/ado/filedb/FileDatabase.h"

#include <sqlite3.h>

#include "data/Errors.h"
#include "data/ado/filedb/AccessFormat.h"
#include "data/ado/filedb/AsciiText.h"
#include "data/ado/filedb/DbaseFormat.h"
#include "data/ado/filedb/ExcelFormat.h"
#include "data/ado/filedb/ParadoxFormat.h"
#include "data/ado/filedb/RefusedName.h"
#include "data/ado/filedb/TextFormat.h"
#include "data/ado/filedb/VirtualTable.h"

namespace quorvane::ado::filedb {
namespace {

std::shared_ptr<const TableFormat> FormatFor(const std::string& format) {
    const std::string name = AsciiLower(TrimBlanks(format));
    if (name == "text") {
        return std::make_shared<TextFormat>();
    }
    if (name == "dbase 5.0" || name == "dbase iii" || name == "dbase iv") {
        return std::make_shared<DbaseFormat>();
    }
    if (name.empty()) {
        return std::make_shared<AccessFormat>();
    }
    if (name == "excel 8.0") {
        return std::make_shared<ExcelFormat>();
    }
    if (name == "paradox 7.x") {
        return std::make_shared<ParadoxFormat>();
    }
    throw EOleException("Could not find installable ISAM for the format '" + format + "'");
}

}  // namespace

void AttachFileDatabase(sqlite3* db, const FileDatabaseOptions& options) {
    const auto format = FormatFor(options.Format);
    const auto entries = format->Discover(options);
    RegisterTableFormat(db, format, options);
    for (const auto& file : format->Unread(options)) {
        for (const auto& name : file.Names) {
            RegisterRefusedName(db, name, file.Reason);
        }
    }
    for (const auto& entry : entries) {
        for (const auto& name : entry.Names) {
            const std::string sql = CreateTableStatement(*format, name, entry.Location);
            char* error = nullptr;
            if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
                std::string message = error != nullptr ? error : sqlite3_errmsg(db);
                sqlite3_free(error);
                throw EOleException(entry.Location + ": " + message);
            }
        }
    }
}

}  // namespace quorvane::ado::filedb
