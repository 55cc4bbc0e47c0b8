#include "config/IniDocument.h"
#include "platform/AsciiText.h"

#include <algorithm>
#include <unordered_map>

namespace quorvane::config {
IniLine ReadProfileLine(std::string_view line) {
    const auto text = platform::TrimSpacesAndTabs(line);
    if (text.empty() || text.front() == ';') {
        return {};
    }
    if (text.front() == '[') {
        // A "[" line without "]" falls through to the key rules: "[a=b" is the key "[a" with the
        // value "b". Text after the first "]" is ignored.
        if (const auto close = text.find(']'); close != std::string_view::npos) {
            return {
                IniLineKind::Section, platform::TrimSpacesAndTabs(text.substr(1, close - 1)), {}};
        }
    }
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    const auto key = platform::TrimSpacesAndTabs(text.substr(0, equals));
    if (key.empty()) {
        return {};
    }
    return {IniLineKind::Entry, key, platform::TrimSpacesAndTabs(text.substr(equals + 1))};
}

std::string ProfileValue(std::string_view stored) {
    if (stored.size() >= 2 && (stored.front() == '"' || stored.front() == '\'') &&
        stored.back() == stored.front()) {
        stored = stored.substr(1, stored.size() - 2);
    }
    return std::string(stored);
}

IniDocument::IniDocument() = default;

IniDocument IniDocument::Parse(std::string_view bytes) {
    IniDocument document;
    auto decoded = platform::DecodeTextFile(bytes);
    document.encoding_ = decoded.Encoding;
    const std::string_view text = decoded.Utf8;
    if (const auto end = text.find_first_of("\r\n"); end != std::string_view::npos) {
        document.lineEnd_ = text.substr(end, 2) == "\r\n" ? "\r\n" : std::string(1, text[end]);
    }
    document.endsWithLineEnd_ = text.empty() || text.back() == '\n' || text.back() == '\r';
    for (const auto line : SplitLines(decoded.Utf8)) {
        document.lines_.emplace_back(line);
    }
    document.Reindex();
    return document;
}

std::string IniDocument::Serialize() const {
    std::string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        text += lines_[i];
        if (i + 1 < lines_.size() || endsWithLineEnd_) {
            text += lineEnd_;
        }
    }
    return platform::EncodeTextFile(text, encoding_);
}

std::vector<std::string> IniDocument::ReadSections() const {
    std::vector<std::string> names;
    names.reserve(index_.Sections().size());
    for (const auto& section : index_.Sections()) {
        if (!section.Name.empty()) {
            names.push_back(section.Name);
        }
    }
    return names;
}

std::vector<std::size_t> IniDocument::UnnamedSectionLines() const {
    std::vector<std::size_t> lines;
    for (const auto& section : index_.Sections()) {
        if (section.Name.empty()) {
            lines.push_back(section.HeaderLine + 1);
        }
    }
    return lines;
}

std::vector<std::string> IniDocument::ReadSectionKeys(std::string_view section) const {
    std::vector<std::string> keys;
    if (const auto* found = index_.Find(section)) {
        for (const auto& entry : found->Entries) {
            keys.push_back(entry.Key);
        }
    }
    return keys;
}

std::vector<IniKeyValue> IniDocument::ReadSectionValues(std::string_view section) const {
    std::vector<IniKeyValue> values;
    for (auto& key : ReadSectionKeys(section)) {
        // The value is looked up by the listed name, so a name cut by the limit is looked up in
        // its cut form.
        std::string value = ReadString(section, key, "");
        values.push_back({std::move(key), std::move(value)});
    }
    return values;
}

std::string IniDocument::ReadString(std::string_view section, std::string_view key,
                                    const std::string& defaultValue) const {
    const auto* found = index_.Find(section);
    const auto* entry = found != nullptr ? found->Find(key) : nullptr;
    return entry != nullptr ? ProfileValue(entry->Value) : defaultValue;
}

int IniDocument::ReadInteger(std::string_view section, std::string_view key,
                             int defaultValue) const {
    return ParseIniInteger(ReadString(section, key, "")).value_or(defaultValue);
}

bool IniDocument::ReadBool(std::string_view section, std::string_view key,
                           bool defaultValue) const {
    // The default passes through as 1 or 0; an integer other than 0 reads as true, so "2" is true.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniDocument::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    const auto* found = index_.Find(section);
    if (const auto* entry = found != nullptr ? found->Find(key) : nullptr) {
        lines_[entry->Line] = entry->Key + "=" + std::string(value);
        Reindex();
        return;
    }
    // A new section, or a new key of the section that ends the text, only adds lines at the
    // end: the index takes them in without reading the whole text again (a save writes every
    // key of every section this way).
    const std::string line = std::string(key) + "=" + std::string(value);
    // Taken before any line is added: Extend gets it as the position of the first new line. With
    // "[A]" and "x=1" in place, writing y=2 to B adds an empty line, "[B]" and "y=2" from position
    // 2.
    const std::size_t oldSize = lines_.size();
    if (found == nullptr) {
        if (!lines_.empty() && !platform::TrimSpacesAndTabs(lines_.back()).empty()) {
            lines_.emplace_back();
        }
        lines_.push_back("[" + std::string(section) + "]");
        lines_.push_back(line);
        index_.Extend(lines_, oldSize, ReadProfileLine);
    } else if (found->ContentEnd == oldSize) {
        lines_.push_back(line);
        index_.Extend(lines_, oldSize, ReadProfileLine);
    } else {
        // An insertion in the middle moves the lines of later sections, so their indexed positions
        // need a rebuild.
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(found->ContentEnd), line);
        Reindex();
    }
}

void IniDocument::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void IniDocument::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void IniDocument::EraseKey(std::string_view section, std::string_view key) {
    const auto* found = index_.Find(section);
    if (const auto* entry = found != nullptr ? found->Find(key) : nullptr) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(entry->Line));
        Reindex();
    }
}

void IniDocument::RenameSection(std::string_view section, std::string_view newName,
                                std::size_t occurrence) {
    for (const auto& found : index_.Sections()) {
        if (SameName(found.Name, section) && occurrence-- == 0) {
            lines_[found.HeaderLine] = "[" + std::string(newName) + "]";
            Reindex();
            return;
        }
    }
}

void IniDocument::OrderSections(const std::vector<std::string>& names) {
    const auto& sections = index_.Sections();
    if (sections.empty()) {
        return;
    }
    // The sections of each spelling in file order, taken one by one as the names ask for them.
    std::unordered_map<std::string, std::vector<std::size_t>> byName;
    for (std::size_t i = sections.size(); i-- > 0;) {
        byName[FoldCase(sections[i].Name)].push_back(i);
    }
    std::vector<std::size_t> order;
    std::vector<bool> placed(sections.size(), false);
    for (const std::string& name : names) {
        auto found = byName.find(FoldCase(name));
        if (found != byName.end() && !found->second.empty()) {
            order.push_back(found->second.back());
            placed[found->second.back()] = true;
            found->second.pop_back();
        }
    }
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (!placed[i]) {
            order.push_back(i);
        }
    }
    std::vector<std::string> lines(
        lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(sections.front().HeaderLine));
    for (const std::size_t i : order) {
        const auto& section = sections[i];
        for (std::size_t line = section.HeaderLine; line < section.End; ++line) {
            lines.push_back(std::move(lines_[line]));
        }
    }
    lines_ = std::move(lines);
    Reindex();
}

void IniDocument::EraseSection(std::string_view section) {
    const auto* found = index_.Find(section);
    if (found == nullptr) {
        return;
    }
    // End is exclusive. `found` points into the index and must not be used after Reindex.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(found->HeaderLine),
                 lines_.begin() + static_cast<std::ptrdiff_t>(found->End));
    Reindex();
}

void IniDocument::EraseSections(const std::vector<std::string>& sections) {
    // Erasing one name after the other takes the first section of each name that is still
    // there: for a name listed n times, the first n sections of that name in file order.
    std::unordered_map<std::string, std::size_t> remaining;
    for (const std::string& name : sections) {
        ++remaining[FoldCase(name)];
    }
    std::vector<bool> erased(lines_.size(), false);
    // Lines are only marked in this loop, so the indexed positions stay valid throughout. With "A"
    // and "a" listed, the count is 2, and a third section A stays.
    for (const auto& section : index_.Sections()) {
        const auto name = remaining.find(FoldCase(section.Name));
        if (name != remaining.end() && name->second > 0) {
            --name->second;
            std::fill(erased.begin() + static_cast<std::ptrdiff_t>(section.HeaderLine),
                      erased.begin() + static_cast<std::ptrdiff_t>(section.End), true);
        }
    }
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (!erased[i]) {
            kept.push_back(std::move(lines_[i]));
        }
    }
    lines_ = std::move(kept);
    Reindex();
}

// Must follow each change to lines_ that Extend does not cover, since the index refers to lines by
// position.
void IniDocument::Reindex() {
    index_ = IniIndex(lines_, ReadProfileLine);
}

}  // namespace quorvane::config
