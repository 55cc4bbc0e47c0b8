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
    for (const auto line : SplitLines(decoded.Utf8)) {
        document.lines_.emplace_back(line);
    }
    document.Reindex();
    return document;
}

std::string IniDocument::Serialize() const {
    std::string text;
    for (const auto& line : lines_) {
        text += line;
        text += "\r\n";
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

void IniDocument::EraseSection(std::string_view section) {
    const auto* found = index_.Find(section);
    if (found == nullptr) {
        return;
    }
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

void IniDocument::Reindex() {
    index_ = IniIndex(lines_, ReadProfileLine);
}

}  // namespace quorvane::config
