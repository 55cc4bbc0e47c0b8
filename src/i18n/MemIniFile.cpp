#include "i18n/MemIniFile.h"

#include "platform/AsciiText.h"
#include "platform/CodePage.h"

namespace quorvane {

config::IniLine ReadLanguageLine(std::string_view line) {
    using config::IniLineKind;
    const auto text = platform::TrimControls(line);
    if (text.empty() || text.front() == ';') {
        return {};
    }
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        return {IniLineKind::Section, platform::TrimControls(text.substr(1, text.size() - 2)), {}};
    }
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    return {IniLineKind::Entry, platform::TrimControls(text.substr(0, equals)),
            platform::TrimControls(text.substr(equals + 1))};
}

MemIniFile MemIniFile::Parse(std::string_view bytes) {
    MemIniFile file;
    const auto decoded = platform::DecodeTextFile(bytes);
    file.index_ = config::IniIndex(config::SplitLines(decoded.Utf8), ReadLanguageLine);
    return file;
}

bool MemIniFile::SectionExists(std::string_view section) const {
    return index_.Find(section) != nullptr;
}

std::string MemIniFile::ReadString(std::string_view section, std::string_view key,
                                   const std::string& defaultValue) const {
    const auto* found = index_.Find(section);
    const auto* entry = found != nullptr ? found->Find(key) : nullptr;
    return entry != nullptr ? entry->Value : defaultValue;
}

int MemIniFile::ReadInteger(std::string_view section, std::string_view key,
                            int defaultValue) const {
    return config::ParseIniInteger(ReadString(section, key, "")).value_or(defaultValue);
}

std::vector<config::IniKeyValue> MemIniFile::ReadSectionEntries(std::string_view section) const {
    std::vector<config::IniKeyValue> entries;
    if (const auto* found = index_.Find(section)) {
        for (const auto& entry : found->Entries) {
            entries.push_back({entry.Key, found->Find(entry.Key)->Value});
        }
    }
    return entries;
}

}  // namespace quorvane
