// What every INI-form text of the system shares, the INI file and the language file alike:
// lines (CR LF, LF or CR), sections in file order with their key=value entries, names that
// compare without regard to letter case, the first section and the first key of a name winning,
// and integers in decimal or hexadecimal. How one line is read (what is trimmed, what makes a
// section header) differs between the two files; each passes its own IniLineReader.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvane::config {

// One key=value line of a section, as a reader hands it out.
struct IniKeyValue {
    std::string Key;
    std::string Value;
    bool operator==(const IniKeyValue&) const = default;
};

enum class IniLineKind { Other, Section, Entry };

// One line as a file's rules read it: a section header (Name), an entry (Name = key, Value), or
// anything else (blank, comment, a line without "=").
struct IniLine {
    IniLineKind Kind = IniLineKind::Other;
    std::string_view Name;
    std::string_view Value;
};
using IniLineReader = IniLine (*)(std::string_view line);

// The lines of a text, without their line ends; a last line end adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view text);

// The key under which names compare without regard to letter case: ASCII and Cyrillic letters
// folded to lower case, every other byte kept.
std::string FoldCase(std::string_view utf8);
bool SameName(std::string_view a, std::string_view b);

// A whole text as a 32-bit integer: an optional sign, then decimal digits, or hexadecimal
// digits after "$", "0x" or "0X" (up to 32 bits, taken as the bit pattern). std::nullopt when
// it is no such number, the empty text included.
std::optional<int> ParseIniInteger(std::string_view text);

// The sections of INI-form lines in file order, each with its entries and where its lines are.
class IniIndex {
  public:
    struct Entry {
        std::string Key;
        std::string Value;
        std::size_t Line = 0;
    };
    struct Section {
        std::string Name;
        std::size_t HeaderLine = 0;
        // One past the last line of the section that is not blank: where a new key goes.
        std::size_t ContentEnd = 0;
        // One past the section's last line: the next header, or the end of the text.
        std::size_t End = 0;
        std::vector<Entry> Entries;
        // The first entry of that key, any letter case; nullptr when there is none.
        const Entry* Find(std::string_view key) const;

      private:
        friend class IniIndex;
        std::unordered_map<std::string, std::size_t> firstByKey_;
    };

    IniIndex() = default;
    template <typename Lines>
    IniIndex(const Lines& lines, IniLineReader reader) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            Add(i, std::string_view(lines[i]), reader);
        }
        Finish(lines.size());
    }

    // Takes in the lines appended to the text from line `from` on, as the constructor would
    // have read them.
    template <typename Lines>
    void Extend(const Lines& lines, std::size_t from, IniLineReader reader) {
        for (std::size_t i = from; i < lines.size(); ++i) {
            Add(i, std::string_view(lines[i]), reader);
        }
        Finish(lines.size());
    }

    const std::vector<Section>& Sections() const { return sections_; }
    // The first section of that name, any letter case; nullptr when there is none.
    const Section* Find(std::string_view name) const;

  private:
    void Add(std::size_t lineNumber, std::string_view line, IniLineReader reader);
    void Finish(std::size_t lineCount);

    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> firstByName_;
};

}  // namespace quorvane::config
