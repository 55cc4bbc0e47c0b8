/*
 * Turns the text of an INI file into one TextFileSchema per section, to be looked up by file name.
 * Load decodes the bytes for Parse, which splits the lines into section headers and key=value
 * pairs and gives each pair to ApplyKey. Plain settings go straight into the section's schema,
 * while column definitions wait in a map by number until the whole text is read, because only then
 * can gaps be found. Section names are lower-cased both on storing and in Find, and the two must
 * stay alike.
 */
#include "data/ado/filedb/text/SchemaIni.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "data/ado/filedb/io/CharacterSet.h"
#include "data/ado/filedb/io/FileFormatError.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"

namespace quorvane::ado::filedb {
namespace {

// Tells Fail where the error is. It holds only references to strings of Parse and its caller, so
// it is good for one ApplyKey call and must not be stored.
struct Location {
    const std::string& Path;
    const std::string& Section;
    const std::string& Key;
};

[[noreturn]] void Fail(const Location& where, const std::string& what) {
    throw FileFormatError::BadSchema(where.Path,
                                     "[" + where.Section + "] " + where.Key + ": " + what);
}

bool ParseBool(const std::string& value, const Location& where) {
    const std::string v = platform::AsciiLower(value);
    if (v == "true" || v == "yes" || v == "1") {
        return true;
    }
    if (v == "false" || v == "no" || v == "0") {
        return false;
    }
    Fail(where, "'" + value + "' is not True or False");
}

int ParseCount(const std::string& value, const Location& where) {
    try {
        std::size_t used = 0;
        const int n = std::stoi(value, &used);
        // stoi stops at the first character it cannot use, so comparing used with the length
        // refuses "10x". Text without digits or beyond the range of int makes it throw, and both
        // cases go on to Fail.
        if (used == value.size() && n >= 0) {
            return n;
        }
    } catch (const std::exception&) {
    }
    Fail(where, "'" + value + "' is not a number");
}

std::string ParseCharacterSet(const std::string& value, const Location& where) {
    try {
        return CodePageOfCharacterSet(value);
    } catch (const EOleException& error) {
        Fail(where, error.Message());
    }
}

// "Order Id" Integer Width 10   or   Name Text
Column ParseColumn(const std::string& value, const Location& where) {
    std::istringstream in(value);
    Column column;
    std::string rest;
    if (value.starts_with('"')) {
        const auto close = value.find('"', 1);
        if (close == std::string::npos) {
            Fail(where, "the column name's quote is not closed");
        }
        column.Name = value.substr(1, close - 1);
        // In "Order Id" Integer Width 10 the closing quote is at index 9: the name is the 8
        // characters before it, and the stream restarts just after it to read the type.
        in.str(value.substr(close + 1));
    } else {
        in >> column.Name;
    }
    std::string type;
    in >> type;
    const std::string t = platform::AsciiLower(type);
    if (t == "char" || t == "text" || t == "memo" || t == "longchar") {
        column.Type = ColumnType::Text;
    } else if (t == "integer" || t == "short" || t == "long" || t == "byte") {
        column.Type = ColumnType::Integer;
    } else if (t == "float" || t == "double" || t == "single") {
        column.Type = ColumnType::Double;
    } else if (t == "currency") {
        column.Type = ColumnType::Decimal;
        // These are defaults: a Width, Precision or Scale option after the type still replaces
        // them.
        column.Width = 19;
        column.Scale = 4;
    } else if (t == "decimal" || t == "numeric") {
        column.Type = ColumnType::Decimal;
    } else if (t == "date") {
        column.Type = ColumnType::Date;
    } else if (t == "datetime") {
        column.Type = ColumnType::Timestamp;
    } else if (t == "bit" || t == "boolean") {
        column.Type = ColumnType::Boolean;
    } else {
        Fail(where, "unknown column type '" + type + "'");
    }
    if (column.Name.empty()) {
        Fail(where, "the column has no name");
    }
    std::string word;
    // Options are pairs of a word and a number. Width and Precision write the same field, so the
    // later one wins; Precision and Scale are refused unless the type is decimal, and a Scale of
    // 25 is stored as 18.
    while (in >> word) {
        const std::string w = platform::AsciiLower(word);
        std::string number;
        if (!(in >> number)) {
            Fail(where, "'" + word + "' needs a number");
        }
        const int n = ParseCount(number, where);
        if (w == "width") {
            column.Width = n;
        } else if (w == "precision" && column.Type == ColumnType::Decimal) {
            column.Width = n;
        } else if (w == "scale" && column.Type == ColumnType::Decimal) {
            column.Scale = std::min(n, 18);
        } else {
            Fail(where, "unknown column option '" + word + "'");
        }
    }
    return column;
}

char ParseSingleChar(const std::string& value, const Location& where) {
    // The size is in bytes and Load supplies UTF-8, so a character outside ASCII is refused, as is
    // an empty value.
    if (value.size() != 1) {
        Fail(where, "'" + value + "' is not one character");
    }
    return value[0];
}

// Unknown keys are ignored, whereas a bad value for a known key throws. A plain key given twice
// keeps its last value; a column number given twice is an error, and Col1 and Col01 are the same
// number.
void ApplyKey(TextFileSchema& schema, std::map<int, Column>& columns, const std::string& key,
              const std::string& value, const Location& where) {
    const std::string k = platform::AsciiLower(key);
    if (k == "colnameheader") {
        schema.HasHeader = ParseBool(value, where);
    } else if (k == "format") {
        const auto delimiter = ParseFormatDelimiter(value);
        if (!delimiter) {
            Fail(where, "format '" + value +
                            "' is not supported (CSVDelimited, TabDelimited, "
                            "Delimited(x))");
        }
        schema.Delimiter = *delimiter;
    } else if (k == "characterset") {
        schema.CodePage = ParseCharacterSet(value, where);
    } else if (k == "maxscanrows") {
        schema.MaxScanRows = ParseCount(value, where);
    } else if (k == "decimalsymbol") {
        schema.DecimalSymbol = ParseSingleChar(value, where);
    } else if (k == "datetimeformat") {
        schema.DateTimeFormat = value;
    } else if (k == "textdelimiter") {
        schema.Quote = platform::AsciiLower(value) == "none" ? '\0' : ParseSingleChar(value, where);
    } else if (k.starts_with("col") && k.size() > 3 &&
               k.find_first_not_of("0123456789", 3) == std::string::npos) {
        const int number = ParseCount(k.substr(3), where);
        if (number < 1 || columns.contains(number)) {
            Fail(where, "column number repeated or out of range");
        }
        columns[number] = ParseColumn(value, where);
    }
}

}  // namespace

std::optional<char> ParseFormatDelimiter(const std::string& value) {
    const std::string v = platform::AsciiLower(platform::TrimBlanks(value));
    if (v == "csvdelimited") {
        return ',';
    }
    if (v == "tabdelimited") {
        return '\t';
    }
    // The prefix is 10 characters long, so a length of 12 leaves exactly one between the brackets,
    // at index 10. It is taken from value and not from v, because lower-casing would turn the X of
    // Delimited(X) into x.
    if (v.starts_with("delimited(") && v.size() == 12 && v.back() == ')') {
        return platform::TrimBlanks(value)[10];
    }
    return std::nullopt;
}

SchemaIni SchemaIni::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // A file that cannot be opened counts as one without sections, so Find returns nullopt for
        // every name.
        return {};
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return Parse(platform::DecodeTextFile(bytes).Utf8, path);
}

SchemaIni SchemaIni::Parse(const std::string& text, const std::string& path) {
    SchemaIni ini;
    std::istringstream in(text);
    std::string line;
    std::string section;
    TextFileSchema* current = nullptr;
    std::map<std::string, std::map<int, Column>> columns;
    while (std::getline(in, line)) {
        line = platform::TrimBlanks(line);
        if (line.empty() || line.starts_with(';')) {
            continue;
        }
        if (line.starts_with('[')) {
            const auto close = line.find(']');
            if (close == std::string::npos) {
                throw FileFormatError::BadSchema(path,
                                                 "section header '" + line + "' is not closed");
            }
            section = platform::TrimBlanks(line.substr(1, close - 1));
            // A section seen again continues the same entry, and one without keys still gets an
            // entry with default settings.
            current = &ini.sections_[platform::AsciiLower(section)];
            continue;
        }
        // Only the first equals sign splits the line, so Format=Delimited(=) keeps its delimiter.
        const auto equals = line.find('=');
        if (current == nullptr || equals == std::string::npos) {
            continue;
        }
        const std::string key(platform::TrimBlanks(line.substr(0, equals)));
        ApplyKey(*current, columns[platform::AsciiLower(section)], key,
                 std::string(platform::TrimBlanks(line.substr(equals + 1))), {path, section, key});
    }
    for (auto& [name, numbered] : columns) {
        int expected = 1;
        for (auto& [number, column] : numbered) {
            // The map yields the numbers in ascending order, whatever order the file used. With
            // Col1 and Col3, expected is 2 when 3 arrives and has become 3 by the time of the
            // message, so subtracting 1 names Col2.
            if (number != expected++) {
                throw FileFormatError::BadSchema(
                    path, "[" + name + "] Col" + std::to_string(expected - 1) + " is missing");
            }
            ini.sections_[name].Columns.push_back(std::move(column));
        }
    }
    return ini;
}

std::optional<TextFileSchema> SchemaIni::Find(const std::string& fileName) const {
    const auto it = sections_.find(platform::AsciiLower(fileName));
    if (it == sections_.end()) {
        return std::nullopt;
    }
    return it->second;
}

}  // namespace quorvane::ado::filedb
