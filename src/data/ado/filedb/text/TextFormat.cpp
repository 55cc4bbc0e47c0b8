/*
 * Lists the delimited text files of a folder as tables and opens one of them with the settings
 * that apply to it. Discover and Unread split the folder by the same extension list, and Open
 * builds a TextTable for a single path. Settings come in layers: DefaultsFrom reads the
 * connection's options, then SettingsFor lays the file's schema.ini section over them, key by key.
 * No state is kept between calls, so each Open works the settings out again.
 */
#include "data/ado/filedb/text/TextFormat.h"

#include <filesystem>

#include "data/ado/filedb/io/CharacterSet.h"
#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/FolderListing.h"
#include "data/ado/filedb/sql/ExtendedProperties.h"
#include "data/ado/filedb/text/SchemaIni.h"
#include "data/ado/filedb/text/TextTable.h"
#include "platform/AsciiText.h"

namespace quorvane::ado::filedb {
namespace {

// The options of Extended Properties after the format ("Text;HDR=No;FMT=Delimited(;)").
TextTableSettings DefaultsFrom(const std::string& extendedProperties) {
    TextTableSettings settings;
    settings.HasHeader = HasHeaderRow(extendedProperties);
    if (const auto format = FindOption(extendedProperties, "FMT")) {
        // A bare "Delimited" names no character, so it is handled before ParseFormatDelimiter,
        // which gives nullopt for it and would lead to the error below.
        if (platform::AsciiLower(*format) == "delimited") {
            settings.Dialect.Delimiter = ',';
        } else if (const auto delimiter = ParseFormatDelimiter(*format)) {
            settings.Dialect.Delimiter = *delimiter;
        } else {
            throw EOleException("Extended Properties: format '" + *format + "' is not supported");
        }
    }
    if (const auto characterSet = FindOption(extendedProperties, "CharacterSet")) {
        try {
            settings.CodePage = CodePageOfCharacterSet(*characterSet);
        } catch (const EOleException& error) {
            // The prefix tells the user that the bad name stands in the connection string and not
            // in schema.ini.
            throw EOleException("Extended Properties: " + error.Message());
        }
    }
    return settings;
}

TextTableSettings SettingsFor(const FileDatabaseOptions& options,
                              const std::filesystem::path& file) {
    // The connection's options are parsed even when schema.ini goes on to override them, so a
    // wrong FMT fails here too.
    TextTableSettings settings = DefaultsFrom(options.ExtendedProperties);
    const auto schemaPath = (file.parent_path() / "schema.ini").string();
    const auto schema = SchemaIni::Load(schemaPath).Find(file.filename().string());
    if (!schema) {
        return settings;
    }
    // A key missing from the section keeps the connection's value: with HDR=No and a section that
    // gives only Format=TabDelimited, the file is read without a header and with tabs.
    settings.HasHeader = schema->HasHeader.value_or(settings.HasHeader);
    settings.Dialect.Delimiter = schema->Delimiter.value_or(settings.Dialect.Delimiter);
    settings.Dialect.Quote = schema->Quote.value_or(settings.Dialect.Quote);
    if (schema->CodePage) {
        settings.CodePage = schema->CodePage;
    }
    settings.MaxScanRows = schema->MaxScanRows.value_or(settings.MaxScanRows);
    // DefaultsFrom sets neither of these two, so a section without the key gets the point and an
    // empty date format.
    settings.Values.DecimalSymbol = schema->DecimalSymbol.value_or('.');
    settings.Values.DateTimeFormat = schema->DateTimeFormat.value_or("");
    settings.Columns = schema->Columns;
    return settings;
}

const std::vector<std::string> kExtensions = {".csv", ".txt", ".tab"};

// A file's name, and the same with '#' for the dot of its extension ("orders#csv").
std::vector<std::string> NamesOf(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    std::string alias = name;
    // The name must hold a dot, or rfind gives npos and the index is out of range; Unread checks
    // has_extension first for this reason. Only the last dot changes: "a.b.csv" becomes "a.b#csv".
    alias[alias.rfind('.')] = '#';
    return {name, alias};
}

}  // namespace

std::vector<TableEntry> TextFormat::Discover(const FileDatabaseOptions& options) const {
    DefaultsFrom(options.ExtendedProperties);  // a wrong FMT fails the connection, not a query
    std::vector<TableEntry> entries;
    for (const auto& file : ListTableFiles(options.DataSource, kExtensions)) {
        entries.push_back({NamesOf(file), file.string()});
    }
    return entries;
}

std::vector<UnreadFile> TextFormat::Unread(const FileDatabaseOptions& options) const {
    std::vector<UnreadFile> files;
    for (const auto& file : ListOtherFiles(options.DataSource, kExtensions)) {
        // Only names with an extension: they cannot be taken for SQLite's own modules.
        if (file.has_extension() &&
            platform::AsciiLower(file.filename().string()) != "schema.ini") {
            files.push_back({NamesOf(file), file.string() + ": the Text format reads only files "
                                                            "named *.csv, *.txt and *.tab"});
        }
    }
    return files;
}

std::unique_ptr<Table> TextFormat::Open(const FileDatabaseOptions& options,
                                        const std::string& location) const {
    return std::make_unique<TextTable>(location, SettingsFor(options, location), options.ReadOnly);
}

}  // namespace quorvane::ado::filedb
