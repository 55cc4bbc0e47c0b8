#include "config/IniFile.h"

#include "data/Errors.h"

namespace quorvane::config {

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {}

std::shared_ptr<const IniDocument> IniFile::Current() const {
    return Load(false);
}

std::shared_ptr<const IniDocument> IniFile::Load(bool mustRead) const {
    std::lock_guard lock(mutex_);
    const auto identity = platform::IdentifyFile(fileName_);
    // After a missing file the cached identity is std::nullopt, so the empty document is reused
    // for as long as IdentifyFile also yields nothing.
    if (cached_ && identity == cachedIdentity_) {
        return cached_;
    }
    const auto content = platform::ReadWholeFile(fileName_);
    switch (content.Status) {
        case platform::ReadStatus::Read:
            cached_ = std::make_shared<const IniDocument>(IniDocument::Parse(content.Bytes));
            // The identity that came with the bytes is kept, not the one taken above, since the
            // file may have been replaced between the two calls.
            cachedIdentity_ = content.Identity;
            return cached_;
        case platform::ReadStatus::Missing:
            cached_ = std::make_shared<const IniDocument>();
            cachedIdentity_ = std::nullopt;
            return cached_;
        case platform::ReadStatus::Failed:
            break;
    }
    if (mustRead) {
        throw Exception("Unable to write to " + fileName_);
    }
    // With no snapshot kept, the next call tries the file again; the empty document goes to this
    // caller alone.
    cached_.reset();
    return std::make_shared<const IniDocument>();
}

std::vector<std::string> IniFile::ReadSections() const {
    return Current()->ReadSections();
}

std::vector<std::size_t> IniFile::UnnamedSectionLines() const {
    return Current()->UnnamedSectionLines();
}

std::vector<IniKeyValue> IniFile::ReadSectionValues(std::string_view section) const {
    return Current()->ReadSectionValues(section);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                const std::string& defaultValue) const {
    return Current()->ReadString(section, key, defaultValue);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
    return Current()->ReadInteger(section, key, defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return Current()->ReadBool(section, key, defaultValue);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    Update([&](IniDocument& document) { document.WriteString(section, key, value); });
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    Update([&](IniDocument& document) { document.WriteInteger(section, key, value); });
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    Update([&](IniDocument& document) { document.WriteBool(section, key, value); });
}

void IniFile::EraseSection(std::string_view section) {
    Update([&](IniDocument& document) { document.EraseSection(section); });
}

void IniFile::Update(const std::function<void(IniDocument&)>& change) {
    std::lock_guard writing(writeMutex_);
    auto document = std::make_shared<IniDocument>(*Load(true));
    change(*document);
    try {
        platform::WriteFileAtomically(fileName_, document->Serialize(), platform::kPrivateFileMode);
    } catch (const std::exception&) {
        throw Exception("Unable to write to " + fileName_);
    }
    std::lock_guard lock(mutex_);
    cached_ = std::move(document);
    cachedIdentity_ = platform::IdentifyFile(fileName_);
}

}  // namespace quorvane::config
