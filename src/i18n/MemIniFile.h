// The language file read whole into memory, with its own line rules (they differ from the INI
// file's):
// - every line is trimmed of blanks and control characters; empty lines and ";" lines are
//   ignored;
// - a line that begins with "[" and ends with "]" starts a section, named by the trimmed text
//   between them; lines before the first section are ignored;
// - any other line with "=" is an entry: key before the first "=", value after it, both
//   trimmed; lines without "=" are ignored. Values are kept as written (no quote removal).
// Section names and keys compare without regard to letter case; the first section and the
// first key of a name win.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/IniText.h"

namespace quorvane {

class MemIniFile {
  public:
    // From the file's bytes: UTF-8 when valid (byte-order mark optional), else Windows-1251.
    static MemIniFile Parse(std::string_view bytes);

    bool SectionExists(std::string_view section) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           const std::string& defaultValue) const;
    // Decimal, or hexadecimal after "0x", "0X" or "$"; the default when missing or no number.
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // Every entry of the section in file order; a key that occurs twice has its first value in
    // both entries.
    std::vector<config::IniKeyValue> ReadSectionEntries(std::string_view section) const;

  private:
    config::IniIndex index_;
};

// How the language file reads one line (see above).
config::IniLine ReadLanguageLine(std::string_view line);

}  // namespace quorvane
