#include "data/ado/filedb/FileDatabase.h"

#include <sqlite3.h>

#include "data/Errors.h"
#include "data/ado/filedb/access/AccessFormat.h"
#include "data/ado/filedb/dbase/DbaseFormat.h"
#include "data/ado/filedb/jet/JetFunctions.h"
#include "data/ado/filedb/jet/JetTokenizer.h"
#include "data/ado/filedb/jet/JetTranslator.h"
#include "data/ado/filedb/paradox/ParadoxFormat.h"
#include "data/ado/filedb/sql/ColumnKinds.h"
#include "data/ado/filedb/sql/RefusedName.h"
#include "data/ado/filedb/sql/VirtualTable.h"
#include "data/ado/filedb/text/TextFormat.h"
#include "data/ado/filedb/xls/ExcelFormat.h"
#include "data/ado/filedb/xlsx/XlsxFormat.h"
#include "platform/AsciiText.h"

namespace quorvane::ado::filedb {
namespace {

std::shared_ptr<const TableFormat> FormatFor(const std::string& format) {
    const std::string name = platform::AsciiLower(platform::TrimBlanks(format));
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
    if (name == "excel 12.0 xml") {
        return std::make_shared<XlsxFormat>();
    }
    if (name == "paradox 7.x") {
        return std::make_shared<ParadoxFormat>();
    }
    throw EOleException("Could not find installable ISAM for the format '" + format + "'");
}

// Creates a name of a table; the reason the format refused it when it could not be opened.
std::optional<std::string> CreateTable(sqlite3* db, const TableFormat& format,
                                       const std::string& name, const std::string& location) {
    const std::string sql = CreateTableStatement(format, name, location);
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) {
        return std::nullopt;
    }
    std::string message = error != nullptr ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    return message;
}

bool TableExists(sqlite3* db, const std::string& name) {
    return sqlite3_table_column_metadata(db, "main", name.c_str(), nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

void AttachFileDatabase(sqlite3* db, const FileDatabaseOptions& options) {
    const auto format = FormatFor(options.Format);
    const auto entries = format->Discover(options);
    RegisterJetFunctions(db);
    RegisterTableFormat(db, format, options);
    for (const auto& file : format->Unread(options)) {
        for (const auto& name : file.Names) {
            RegisterRefusedName(db, name, file.Reason);
        }
    }
    // A table that cannot be opened answers every statement naming it with its reason.
    for (const auto& entry : entries) {
        for (const auto& name : entry.Names) {
            if (const auto reason = CreateTable(db, *format, name, entry.Location)) {
                RegisterRefusedName(db, name, *reason);
            }
        }
    }
}

std::string PrepareFileDatabaseStatement(sqlite3* db, const FileDatabaseOptions& options,
                                         const std::string& sql) {
    const auto format = FormatFor(options.Format);
    for (const JetToken& token : TokenizeJet(sql)) {
        if (token.Kind != JetTokenKind::BracketName) {
            continue;
        }
        const std::string name = JetTokenContent(token);
        if (TableExists(db, name)) {
            continue;
        }
        if (const auto entry = format->NamedTable(options, name)) {
            if (const auto reason = CreateTable(db, *format, name, entry->Location)) {
                throw EOleException(*reason);
            }
        }
    }
    try {
        return TranslateJetStatement(sql, TableColumnKinds(db));
    } catch (const EOleException& error) {
        throw EOleException(error.Message() + " (" + sql + ")");
    }
}

}  // namespace quorvane::ado::filedb
