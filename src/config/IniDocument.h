// The INI file's text in memory, read and changed with the rules of the Windows profile-string
// functions the file has always followed:
// - a line whose first non-blank character is "[" and that has a "]" opens a section named by
//   the text between them (blanks around it dropped); a "[" line without "]" opens none and is
//   an ordinary line of the section it stands in;
// - key=value lines: key before the first "=", key and value without surrounding blanks;
//   section and key names compare without regard to letter case; the first of a name wins;
// - ";" lines, lines without "=" and lines before the first section are never read;
// - a value enclosed in one pair of matching quotes (double or single) is read without them;
// - every section name and every key is seen and every value read whole, however many and
//   however long (the old functions' cuts at 2047 and 16384 characters are gone); a header
//   without a name ("[]") opens a section that is not listed.
// The text is read line by line, each line that is valid UTF-8 as UTF-8 and every other as
// Windows-1251 (platform::DecodeTextFile), kept in the encoding it was read in (a new text is
// Windows-1251; a text with a UTF-8 line is UTF-8) and written with the line end its first line
// has (CR LF for a new text), ending in one where it did. NUL bytes are ordinary characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/IniText.h"
#include "platform/CodePage.h"

namespace quorvane::config {

class IniDocument {
  public:
    // An empty text, to be written in Windows-1251.
    IniDocument();
    static IniDocument Parse(std::string_view bytes);
    std::string Serialize() const;

    platform::TextEncoding Encoding() const { return encoding_; }

    std::vector<std::string> ReadSections() const;
    // The line numbers (from 1) of the headers that name no section ("[]").
    std::vector<std::size_t> UnnamedSectionLines() const;
    std::vector<std::string> ReadSectionKeys(std::string_view section) const;
    // Every key of the section with its value read as ReadString reads it, in file order.
    std::vector<IniKeyValue> ReadSectionValues(std::string_view section) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           const std::string& defaultValue) const;
    // The default when the key is missing or its value is no integer (the empty value too).
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // Replaces the value of the first key of that name in place; a new key goes after the last
    // line of its section; a new section goes to the end, after a blank line.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    // Removes the first line of the key in the first section of that name.
    void EraseKey(std::string_view section, std::string_view key);
    // Gives the section of that name another name (the first one, or the one after `occurrence`
    // others of that name); its lines stay as they are.
    void RenameSection(std::string_view section, std::string_view newName,
                       std::size_t occurrence = 0);
    // Puts the sections in the order of the names (the n-th name of a letter case-blind
    // spelling taking the n-th section of it); each section moves with all its lines up to the
    // next header, and sections the names leave out follow in their order. The text before the
    // first section stays first.
    void OrderSections(const std::vector<std::string>& names);
    // Removes the header and every line of the first section of that name.
    void EraseSection(std::string_view section);
    // EraseSection for each of the names, in one pass over the text.
    void EraseSections(const std::vector<std::string>& sections);

  private:
    void Reindex();

    std::vector<std::string> lines_;
    IniIndex index_;
    platform::TextEncoding encoding_ = platform::TextEncoding::Cp1251;
    std::string lineEnd_ = "\r\n";
    bool endsWithLineEnd_ = true;
};

// How the INI file reads one line (see above); exposed for the tests of the rules.
IniLine ReadProfileLine(std::string_view line);
// A read value: one pair of matching quotes off.
std::string ProfileValue(std::string_view stored);

}  // namespace quorvane::config
