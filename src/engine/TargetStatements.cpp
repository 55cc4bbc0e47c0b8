/*
 * Turns the columns a preview found into SQL text and runs a finished statement against a
 * section's target. A caller asks for the dialect first, since CREATE TABLE can be written only
 * when there is one, and passes it on to choose the column types. The text builders work on
 * strings alone and put table and column names in exactly as given. Running a statement uses a
 * section of its own, so nothing is shared between calls.
 */
#include "engine/TargetStatements.h"

#include <algorithm>
#include <exception>

#include "data/ado/AdoConnection.h"
#include "data/ado/AdoQuery.h"
#include "data/ado/ConnectionString.h"
#include "data/ado/ProviderFactory.h"
#include "data/ib/IbQuery.h"
#include "data/ib/IbTransaction.h"
#include "engine/ConnectionText.h"
#include "engine/DatabaseKind.h"
#include "engine/EngineLog.h"
#include "engine/Section.h"
#include "platform/AsciiText.h"

namespace quorvane {
namespace {

// The preview reads only the first rows, so a later text may be longer than the longest seen; this
// floor leaves room for it.
constexpr std::size_t kShortestText = 255;
// Firebird's longest VARCHAR in characters of up to four bytes.
constexpr std::size_t kLongestFirebirdText = 8191;

std::string Joined(const std::vector<PreviewColumn>& columns, const std::string& before) {
    std::string text;
    for (const PreviewColumn& column : columns) {
        text += (text.empty() ? "" : ", ") + before + column.Name;
    }
    return text;
}

// A longest text of 12 gives VARCHAR(255), 300 gives VARCHAR(300), and 9000 exceeds the VARCHAR
// limit and becomes a text blob.
std::string TextType(const PreviewColumn& column) {
    const std::size_t length = std::max(column.Longest, kShortestText);
    return length > kLongestFirebirdText ? "BLOB SUB_TYPE TEXT"
                                         : "VARCHAR(" + std::to_string(length) + ")";
}

std::string ColumnType(const PreviewColumn& column, TableDialect dialect) {
    const bool firebird = dialect == TableDialect::Firebird;
    switch (column.Kind) {
        case VariantKind::Integer:
            return firebird ? "BIGINT" : "INTEGER";
        case VariantKind::Decimal:
            // The 18 digits include those after the point: a scale of 2 leaves 16 before it.
            return "NUMERIC(18, " + std::to_string(column.Scale) + ")";
        case VariantKind::Double:
            return firebird ? "DOUBLE PRECISION" : "REAL";
        case VariantKind::Date:
            // SQLite has no date or time column types, so these values are kept as text.
            return firebird ? "DATE" : "TEXT";
        case VariantKind::Time:
            return firebird ? "TIME" : "TEXT";
        case VariantKind::Timestamp:
            return firebird ? "TIMESTAMP" : "TEXT";
        case VariantKind::Boolean:
            return firebird ? "BOOLEAN" : "INTEGER";
        case VariantKind::Binary:
            return "BLOB";
        // A column of nulls alone gives no hint of its type, so it shares the text type below.
        case VariantKind::Text:
        case VariantKind::Null:
            break;
    }
    return firebird ? TextType(column) : "TEXT";
}

}  // namespace

std::string InsertStatement(const std::string& table, const std::vector<PreviewColumn>& columns) {
    return "INSERT INTO " + table + " (" + Joined(columns, "") + ") VALUES (" +
           Joined(columns, ":") + ")";
}

std::optional<TableDialect> CreateTableDialect(const SideSettings& target) {
    if (target.Kind == kInterBase) {
        return TableDialect::Firebird;
    }
    if (target.Kind != kUdl) {
        return std::nullopt;
    }
    try {
        const ado::ConnectionString properties =
            ado::ResolveConnectionString(UdlConnectionString(target.Udl));
        const std::string provider = platform::AsciiLower(properties.Value("Provider"));
        const std::string driver = platform::AsciiLower(properties.Value("Driver"));
        // The provider must match exactly, while a driver's name need only contain the word, as in
        // "SQLite3 ODBC Driver".
        if (provider == "sqlite" || driver.find("sqlite") != std::string::npos) {
            return TableDialect::Sqlite;
        }
    } catch (const std::exception&) {
        // A connection text that cannot be read names no dialect.
    }
    return std::nullopt;
}

std::string CreateTableStatement(const std::string& table,
                                 const std::vector<PreviewColumn>& columns, TableDialect dialect) {
    std::string text = "CREATE TABLE " + table + " (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        text += (i == 0 ? "" : ", ") + columns[i].Name + " " + ColumnType(columns[i], dialect);
    }
    return text + ")";
}

std::string ExecuteOnTarget(const SectionSettings& settings, const std::string& statement) {
    // The changes go into a copy, so the caller's settings keep their own target SQL and protocol
    // switch.
    SectionSettings quiet = settings;
    quiet.ProtocolEnabled = false;
    quiet.Target.Sql = {statement};
    TSection section(quiet);
    std::string error;
    try {
        if (!section.PrepareSides(false, true) || !section.OpenSides(false, true)) {
            // An empty result means success, so a failure that logged nothing still needs a text.
            const std::string& logged = section.FirstLoggedText();
            error = logged.empty() ? "the target could not be opened" : logged;
        } else if (section.Target.Kind == kInterBase) {
            // Firebird runs the statement inside an explicit transaction, and its effect lasts
            // only once that commits.
            section.TargetIBTransaction->StartTransaction();
            section.TargetIBQuery->ExecSQL();
            section.TargetIBTransaction->Commit();
        } else {
            section.TargetADOQuery->ExecSQL();
        }
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    // Reached after success and after a caught error alike, so the connections are released either
    // way.
    section.FreeConnections();
    return OneLine(MaskPasswords(error, {settings.Source.Password, settings.Target.Password}));
}

}  // namespace quorvane
