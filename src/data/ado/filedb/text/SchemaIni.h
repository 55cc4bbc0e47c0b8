// schema.ini, the description of the text files of a folder: one INI section per file name
// (compared without regard to case), with the keys (also without regard to case)
//   ColNameHeader=True|False      Format=CSVDelimited|TabDelimited|Delimited(x)
//   CharacterSet=ANSI|OEM|Unicode|UTF-8|<code page number>|<iconv name>   MaxScanRows=n
//   DecimalSymbol=x
//   DateTimeFormat=dd.mm.yyyy hh:nn:ss   TextDelimiter=x|none
//   ColN=name type [Width n]     (types Char/Text/Memo, Integer/Short/Long/Byte,
//                                 Float/Double/Single, Currency, Decimal, Date, DateTime, Bit)
// Other keys are accepted and ignored, as they describe things this provider does not do.
// A value it cannot use raises FileFormatError naming schema.ini, the section and the key.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/ado/filedb/sql/TableModule.h"

namespace quorvane::ado::filedb {

struct TextFileSchema {
    std::optional<bool> HasHeader;
    std::optional<char> Delimiter;
    std::optional<char> Quote;            // '\0': fields are never quoted
    std::optional<std::string> CodePage;  // an iconv name: "CP1251", "UTF-8", "UTF-16LE"
    std::optional<int> MaxScanRows;       // 0: every row
    std::optional<char> DecimalSymbol;
    std::optional<std::string> DateTimeFormat;
    std::vector<Column> Columns;  // empty: from the header and the first rows
};

class SchemaIni {
  public:
    // Reads path; a missing file gives an empty description.
    static SchemaIni Load(const std::string& path);
    // Parses the text of a schema.ini (named path in messages).
    static SchemaIni Parse(const std::string& text, const std::string& path);

    // The description of one file (by its name without folder), if the file has a section.
    std::optional<TextFileSchema> Find(const std::string& fileName) const;

  private:
    std::map<std::string, TextFileSchema> sections_;  // keyed by the lower-case file name
};

// "Delimited(;)" -> ';', "CSVDelimited" -> ',', "TabDelimited" -> '\t'; nullopt otherwise.
std::optional<char> ParseFormatDelimiter(const std::string& value);

}  // namespace quorvane::ado::filedb
