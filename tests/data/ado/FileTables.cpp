/*
 * Creates empty tables and workbooks in several file formats from one shared column description.
 * ParseColumns turns a SQL column list into ColumnDefinition values, and the text, dBASE and
 * Paradox creators map each Type to a field type of their format, treating a type they do not list
 * as text. The sheet creators use only the column names, because a sheet gets just a header row.
 * They add to a workbook that exists already, so CreateWorkbook or CreateXlsxWorkbook has to run
 * on the path first.
 */
#include "FileTables.h"

#include <shapefil.h>

extern "C" {
#include <paradox.h>
}

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "data/Variant.h"
#include "data/ado/filedb/xls/BiffWriter.h"
#include "data/ado/filedb/xls/ExcelWorkbook.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace quorvane::ado::test {
namespace {

// Append mode creates a missing file and adds to one that is there. Binary mode keeps the "\r\n"
// of the callers as written, and the temporary stream is closed at the end of the statement.
void AppendFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

// Compares the bare upper-case names that ParseColumns leaves in Type. A NUMERIC of size 12 and
// scale 2 becomes "Decimal Precision 12 Scale 2"; VARCHAR and other unlisted types end as "Text".
std::string SchemaType(const ColumnDefinition& column) {
    if (column.Type == "INTEGER" || column.Type == "BIGINT") {
        return "Integer";
    }
    if (column.Type == "DOUBLE") {
        return "Double";
    }
    if (column.Type == "NUMERIC") {
        return "Decimal Precision " + std::to_string(column.Size) + " Scale " +
               std::to_string(column.Scale);
    }
    if (column.Type == "DATE") {
        return "Date";
    }
    if (column.Type == "BOOLEAN") {
        return "Bit";
    }
    return "Text";
}

}  // namespace

// Splits at the commas outside parentheses and lets `finish` parse each piece. An empty list still
// gives one definition, with an empty name.
std::vector<ColumnDefinition> ParseColumns(const std::string& columns) {
    std::vector<ColumnDefinition> definitions;
    std::string part;
    int depth = 0;
    const auto finish = [&] {
        // Reads two words, skipping the blank after a comma, and ignores the rest. The size must
        // therefore be written without blanks: "NUMERIC(12,2)" is one word.
        std::istringstream words(part);
        ColumnDefinition definition;
        std::string type;
        words >> definition.Name >> type;
        const auto open = type.find('(');
        if (open != std::string::npos) {
            // For "VARCHAR(20)" only the first number matches, so Scale keeps its 0; "(12,2)"
            // fills both.
            std::sscanf(type.c_str() + open, "(%d,%d)", &definition.Size, &definition.Scale);
            type.resize(open);
        }
        // The cast to unsigned char is needed because toupper is undefined for negative char
        // values.
        for (char& c : type) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        definition.Type = type;
        definitions.push_back(definition);
        part.clear();
    };
    for (const char c : columns) {
        // In "amount NUMERIC(12,2)" the depth is 1 at the inner comma, so the comma stays in the
        // part.
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (c == ',' && depth == 0) {
            finish();
        } else {
            part += c;
        }
    }
    // No comma follows the last column, so it is finished here.
    finish();
    return definitions;
}

// Both files are appended to, which lets several tables of a folder share one schema.ini. Create a
// table once per folder, or its header line and section appear twice.
void CreateTextTable(const std::filesystem::path& folder, const std::string& table,
                     const std::vector<ColumnDefinition>& columns) {
    std::string header;
    std::string schema = "[" + table +
                         ".csv]\r\nColNameHeader=True\r\nFormat=CSVDelimited\r\n"
                         "CharacterSet=UTF-8\r\n";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        header += (i ? "," : "") + columns[i].Name;
        schema += "Col" + std::to_string(i + 1) + "=" + columns[i].Name + " " +
                  SchemaType(columns[i]) + "\r\n";
    }
    AppendFile(folder / (table + ".csv"), header + "\r\n");
    AppendFile(folder / "schema.ini", schema);
}

void CreateDbaseTable(const std::filesystem::path& folder, const std::string& table,
                      const std::vector<ColumnDefinition>& columns) {
    DBFHandle dbf = DBFCreateEx((folder / (table + ".dbf")).c_str(), "UTF-8");
    for (const ColumnDefinition& column : columns) {
        const char* name = column.Name.c_str();
        if (column.Type == "INTEGER") {
            DBFAddField(dbf, name, FTInteger, 10, 0);
        } else if (column.Type == "BIGINT") {
            DBFAddField(dbf, name, FTInteger, 18, 0);
        } else if (column.Type == "DOUBLE") {
            // DBFAddField would make an 'N' field of a double; the native call gives type 'F'.
            DBFAddNativeFieldType(dbf, name, 'F', 19, 6);
        } else if (column.Type == "NUMERIC") {
            DBFAddField(dbf, name, FTDouble, column.Size, column.Scale);
        } else if (column.Type == "DATE") {
            DBFAddNativeFieldType(dbf, name, 'D', 8, 0);
        } else if (column.Type == "BOOLEAN") {
            DBFAddNativeFieldType(dbf, name, 'L', 1, 0);
        } else {
            // A text column without a size gets 254 characters, the widest dBASE character field.
            DBFAddField(dbf, name, FTString, column.Size > 0 ? column.Size : 254, 0);
        }
    }
    // shapelib holds the header back until the first record or the close, so for a table without
    // records this call writes it.
    DBFClose(dbf);
}

void CreateWorkbook(const std::filesystem::path& path) {
    filedb::Workbook book;
    book.Sheets.push_back({"Sheet1", {}});
    quorvane::test::WriteFile(path, filedb::BuildXlsFile(book, path.string()));
}

void CreateSheet(const std::filesystem::path& path, const std::string& table,
                 const std::vector<ColumnDefinition>& columns) {
    filedb::Workbook book = filedb::ReadWorkbook(path.string());
    // Names are compared exactly, case included. The other sheets are written back with the new
    // one, which goes last.
    std::erase_if(book.Sheets, [&](const filedb::Worksheet& s) { return s.Name == table; });
    std::vector<Variant> header;
    for (const ColumnDefinition& column : columns) {
        header.emplace_back(column.Name);
    }
    book.Sheets.push_back({table, {header}});
    quorvane::test::WriteFile(path, filedb::BuildXlsFile(book, path.string()));
}

namespace {

// Runs a python3 program (the Debian one, which has python3-openpyxl) with its arguments, each
// quoted; fails the test with what it printed when it fails.
void RunOpenpyxl(const std::string& program, const std::vector<std::string>& arguments) {
    const quorvane::test::TempDir dir;
    const std::string script = dir.File("make.py");
    quorvane::test::WriteFile(script, program);
    std::string command = "/usr/bin/python3 '" + script + "'";
    for (const std::string& argument : arguments) {
        command += " '" + argument + "'";
    }
    // The programs print nothing when they succeed, so with stderr merged in, output of either
    // kind counts as failure.
    const std::string output = quorvane::test::RunCommand(command + " 2>&1");
    if (!output.empty()) {
        throw std::runtime_error("openpyxl: " + output);
    }
}

}  // namespace

void CreateXlsxWorkbook(const std::filesystem::path& path) {
    RunOpenpyxl(
        "import sys, openpyxl\n"
        "book = openpyxl.Workbook()\n"
        "book.active.title = 'Sheet1'\n"
        "book.save(sys.argv[1])\n",
        {path.string()});
}

// The arguments arrive as sys.argv[1] for the path, [2] for the sheet and [3:] for the header
// cells. An old sheet of that name is deleted first, since openpyxl would otherwise give the new
// one a different title.
void CreateXlsxSheet(const std::filesystem::path& path, const std::string& table,
                     const std::vector<ColumnDefinition>& columns) {
    std::vector<std::string> arguments = {path.string(), table};
    for (const ColumnDefinition& column : columns) {
        arguments.push_back(column.Name);
    }
    RunOpenpyxl(
        "import sys, openpyxl\n"
        "book = openpyxl.load_workbook(sys.argv[1])\n"
        "if sys.argv[2] in book.sheetnames:\n"
        "    del book[sys.argv[2]]\n"
        "book.create_sheet(sys.argv[2]).append(sys.argv[3:])\n"
        "book.save(sys.argv[1])\n",
        arguments);
}

void CreateParadoxTable(const std::filesystem::path& path,
                        const std::vector<ColumnDefinition>& columns) {
    pxdoc_t* doc = PX_new();
    // The array and the names come from the document's own allocator because pxlib keeps them with
    // the document and releases them itself; they must not be freed here.
    auto* fields =
        static_cast<pxfield_t*>(doc->malloc(doc, columns.size() * sizeof(pxfield_t), "fields"));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnDefinition& column = columns[i];
        fields[i].px_fname = static_cast<char*>(doc->malloc(doc, column.Name.size() + 1, "name"));
        std::memcpy(fields[i].px_fname, column.Name.c_str(), column.Name.size() + 1);
        fields[i].px_fdc = 0;
        // Pairs the field type with its length in bytes. BIGINT and NUMERIC are not listed and
        // become alpha fields: NUMERIC(12,2) gives 12 characters, and a column without a size gets
        // 255.
        const std::pair<char, int> type =
            column.Type == "INTEGER"     ? std::pair{pxfLong, 4}
            : column.Type == "DOUBLE"    ? std::pair{pxfNumber, 8}
            : column.Type == "DATE"      ? std::pair{pxfDate, 4}
            : column.Type == "TIME"      ? std::pair{pxfTime, 4}
            : column.Type == "TIMESTAMP" ? std::pair{pxfTimestamp, 8}
            : column.Type == "BOOLEAN"   ? std::pair{pxfLogical, 1}
                                         : std::pair{pxfAlpha, column.Size > 0 ? column.Size : 255};
        fields[i].px_ftype = type.first;
        fields[i].px_flen = type.second;
    }
    PX_create_file(doc, fields, static_cast<int>(columns.size()), path.c_str(),
                   pxfFileTypNonIndexDB);
    // The code page belongs to the table's header, so it is set after PX_create_file and before
    // PX_close.
    PX_set_value(doc, "codepage", 1252);
    PX_close(doc);
    PX_delete(doc);
}

}  // namespace quorvane::ado::test
