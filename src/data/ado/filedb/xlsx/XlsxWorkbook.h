// An .xlsx workbook (Office Open XML): the zip package, its worksheets by name with the part
// each is kept in, its date system, the number formats of its cell styles and its shared
// strings. The package is found as a reader of the format finds it: _rels/.rels names the
// workbook part, the workbook's relationships name the sheets, the styles and the shared
// strings.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/ado/filedb/sheet/ExcelNumberFormat.h"
#include "data/ado/filedb/xlsx/ZipArchive.h"

namespace quorvane::ado::filedb {

// The limits of an .xlsx worksheet.
constexpr std::size_t kXlsxMaxRows = 1048576;
constexpr std::size_t kXlsxMaxColumns = 16384;

struct XlsxSheet {
    std::string Name;
    std::string Part;  // "xl/worksheets/sheet1.xml"
};

class XmlParser;

// Feeds the whole of entry to parser, as one document.
void ParseEntry(ZipEntryReader& entry, XmlParser& parser);

class XlsxWorkbook {
  public:
    // Raises FileFormatError naming the file when it is missing, no zip archive or no workbook.
    explicit XlsxWorkbook(const std::string& path,
                          ZipArchive::Access access = ZipArchive::Access::Read);

    const std::string& Path() const { return archive_.Path(); }
    ZipArchive& Archive() { return archive_; }
    const std::vector<XlsxSheet>& Sheets() const { return sheets_; }
    // The first sheet named name; nothing when there is none.
    std::optional<XlsxSheet> FindSheet(const std::string& name) const;

    bool Date1904() const { return date1904_; }
    // What a number of a cell with style index s stands for.
    NumberKind KindOfStyle(std::size_t s) const;
    // The first cell style whose numbers are of kind, if the workbook has one.
    std::optional<std::size_t> StyleOfKind(NumberKind kind) const;
    // The part that holds the cell styles ("xl/styles.xml"); empty when there is none.
    const std::string& StylesPart() const { return stylesPart_; }
    // The shared string table, read the first time it is asked for.
    const std::vector<std::string>& SharedStrings();

  private:
    void ReadWorkbookPart(const std::string& part);
    void ReadStyles(const std::string& part);

    ZipArchive archive_;
    std::vector<XlsxSheet> sheets_;
    bool date1904_ = false;
    std::vector<NumberKind> styleKinds_;
    std::string stylesPart_;
    std::string stringsPart_;
    std::optional<std::vector<std::string>> strings_;
};

}  // namespace quorvane::ado::filedb
