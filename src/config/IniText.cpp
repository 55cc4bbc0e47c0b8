/*
 * Turns INI-form text into lines, names and numbers that can be looked up. SplitLines cuts the
 * text, and IniIndex passes each line through the caller's reader and files the result under the
 * section opened last. FoldCase supplies the keys of both lookup maps, so storing and finding must
 * go through it alike. Add relies on lines arriving in ascending order, and Finish has to follow
 * the last of them to close the final section.
 */
#include "config/IniText.h"

#include <cstdint>

#include "platform/AsciiText.h"

namespace quorvane::config {

// The views point into `text`, so its buffer must outlive them. "a\r\n\r\nb" gives "a", "" and
// "b": a CR LF pair counts as one line end, and blank lines are kept so that indexes match line
// numbers.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

// Works on bytes in place and never changes the length. Р (D0 A0) becomes р (D1 80): the lead byte
// changes too, because the lower-case letters run across two lead bytes.
std::string FoldCase(std::string_view utf8) {
    std::string folded(utf8);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        auto& c = folded[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
            continue;
        }
        if (i + 1 >= folded.size()) {
            continue;
        }
        const auto lead = static_cast<unsigned char>(folded[i]);
        const auto next = static_cast<unsigned char>(folded[i + 1]);
        // U+0410..U+042F (А..Я) -> U+0430..U+044F; U+0400..U+040F (Ѐ..Џ, Ё) -> U+0450..U+045F.
        if (lead == 0xD0 && next >= 0x90 && next <= 0x9F) {
            folded[i + 1] = static_cast<char>(next + 0x20);
        } else if (lead == 0xD0 && next >= 0xA0 && next <= 0xAF) {
            folded[i] = static_cast<char>(0xD1);
            folded[i + 1] = static_cast<char>(next - 0x20);
        } else if (lead == 0xD0 && next >= 0x80 && next <= 0x8F) {
            folded[i] = static_cast<char>(0xD1);
            folded[i + 1] = static_cast<char>(next + 0x10);
        }
        // Steps over the byte after a lead byte, as it belongs to the same character.
        if (lead >= 0xC0) {
            ++i;
        }
    }
    return folded;
}

// Folding keeps the length, so differing sizes settle the answer without folding either name.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && FoldCase(a) == FoldCase(b);
}

std::optional<int> ParseIniInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::uint64_t value = 0;
    if (text.starts_with('$') || text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(text.front() == '$' ? 1 : 2);
        if (text.empty()) {
            return std::nullopt;
        }
        for (const char c : text) {
            const int digit = platform::HexDigitValue(c);
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * 16 + static_cast<unsigned>(digit);
            // Checking after each digit keeps the 64-bit value from overflowing on long input.
            if (value > 0xFFFFFFFFu) {
                return std::nullopt;
            }
        }
        // The sign is applied before narrowing: "$FFFFFFFF" and "-$1" both give -1.
        const auto bits = static_cast<std::uint32_t>(negative ? 0u - value : value);
        return static_cast<int>(static_cast<std::int32_t>(bits));
    }
    if (text.empty()) {
        return std::nullopt;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
        // One more than the largest int is let through here because "-2147483648" is valid; the
        // check after the loop refuses it without the minus.
        if (value > 2147483648u) {
            return std::nullopt;
        }
    }
    if (!negative && value > 2147483647u) {
        return std::nullopt;
    }
    return static_cast<int>(negative ? -static_cast<std::int64_t>(value)
                                     : static_cast<std::int64_t>(value));
}

// The pointer leads into Entries, so it may dangle once Extend adds entries to this section.
const IniIndex::Entry* IniIndex::Section::Find(std::string_view key) const {
    const auto found = firstByKey_.find(FoldCase(key));
    return found == firstByKey_.end() ? nullptr : &Entries[found->second];
}

const IniIndex::Section* IniIndex::Find(std::string_view name) const {
    const auto found = firstByName_.find(FoldCase(name));
    return found == firstByName_.end() ? nullptr : &sections_[found->second];
}

void IniIndex::Add(std::size_t lineNumber, std::string_view line, IniLineReader reader) {
    const IniLine read = reader(line);
    if (read.Kind == IniLineKind::Section) {
        if (!sections_.empty()) {
            sections_.back().End = lineNumber;
        }
        Section section;
        section.Name = std::string(read.Name);
        section.HeaderLine = lineNumber;
        section.ContentEnd = lineNumber + 1;
        // try_emplace keeps the first section of a name; a later duplicate is still listed in
        // sections_ but Find does not return it. The index is taken before push_back, so it is
        // that of the new section.
        firstByName_.try_emplace(FoldCase(section.Name), sections_.size());
        sections_.push_back(std::move(section));
        return;
    }
    // Lines before the first section belong to none.
    if (sections_.empty()) {
        return;
    }
    if (!platform::TrimSpacesAndTabs(line).empty()) {
        sections_.back().ContentEnd = lineNumber + 1;
    }
    if (read.Kind == IniLineKind::Entry) {
        auto& section = sections_.back();
        section.firstByKey_.try_emplace(FoldCase(read.Name), section.Entries.size());
        section.Entries.push_back({std::string(read.Name), std::string(read.Value), lineNumber});
    }
}

// The last section has no next header to close it. Extend calls this again, which moves End past
// the appended lines.
void IniIndex::Finish(std::size_t lineCount) {
    if (!sections_.empty()) {
        sections_.back().End = lineCount;
    }
}

}  // namespace quorvane::config
