#include "platform/RegistryFile.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/AsciiText.h"
#include "platform/DirectoryPath.h"
#include "platform/Exception.h"
#include "platform/WholeFile.h"

namespace quorvane::platform {
namespace {

constexpr std::string_view kFileHeader = "Windows Registry Editor Version 5.00";

// Reads a quoted string with the export syntax's escapes (\\ and \") from the start of text;
// returns false when text does not start with one. `rest` is what follows the closing quote.
bool ReadQuoted(std::string_view text, std::string& out, std::string_view& rest) {
    if (text.empty() || text.front() != '"') {
        return false;
    }
    out.clear();
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            out += text[++i];
        } else if (text[i] == '"') {
            rest = text.substr(i + 1);
            return true;
        } else {
            out += text[i];
        }
    }
    return false;
}

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// Splits a value line into its name and the text after "="; false for any other line.
bool SplitValueLine(std::string_view line, std::string& name, std::string_view& data) {
    std::string_view rest;
    if (!ReadQuoted(TrimControls(line), name, rest)) {
        return false;
    }
    rest = TrimControls(rest);
    if (rest.empty() || rest.front() != '=') {
        return false;
    }
    data = TrimControls(rest.substr(1));
    return true;
}

}  // namespace

std::string RegistryFilePath() {
    if (const char* path = std::getenv("QUORVANE_REGISTRY"); path != nullptr && *path != '\0') {
        return path;
    }
    return "/etc/quorvane/registry.reg";
}

RegistryKey::RegistryKey(OpenToken, std::string path, std::string keyPath)
    : path_(std::move(path)), keyPath_(std::move(keyPath)) {}

std::unique_ptr<RegistryKey> RegistryKey::OpenOrCreate(std::string_view keyPath) {
    auto key = std::make_unique<RegistryKey>(OpenToken(), RegistryFilePath(), std::string(keyPath));
    if (!key->Load(false)) {
        return nullptr;
    }
    try {
        if (key->header_ < 0) {
            if (key->lines_.empty()) {
                key->lines_.emplace_back(kFileHeader);
            }
            key->lines_.emplace_back();
            key->lines_.push_back("[" + key->keyPath_ + "]");
            key->header_ = static_cast<long>(key->lines_.size()) - 1;
            key->end_ = key->header_ + 1;
            CreateDirectoryPath(std::filesystem::path(key->path_).parent_path().string());
            key->Save();
        } else if (::access(key->path_.c_str(), W_OK) != 0) {
            return nullptr;
        }
    } catch (const std::exception&) {
        return nullptr;
    }
    return key;
}

std::unique_ptr<RegistryKey> RegistryKey::OpenForReading(std::string_view keyPath) {
    auto key = std::make_unique<RegistryKey>(OpenToken(), RegistryFilePath(), std::string(keyPath));
    if (!key->Load(true) || key->header_ < 0) {
        return nullptr;
    }
    return key;
}

bool RegistryKey::Load(bool mustExist) {
    const auto content = ReadWholeFile(path_);
    if (content.Status == ReadStatus::Failed ||
        (mustExist && content.Status == ReadStatus::Missing)) {
        return false;
    }
    const auto decoded = DecodeTextFile(content.Bytes);
    encoding_ = content.Status == ReadStatus::Missing ? TextEncoding::Utf8 : decoded.Encoding;
    std::string_view text = decoded.Utf8;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        auto line = text.substr(0, newline);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines_.emplace_back(line);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    }
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto line = TrimControls(lines_[i]);
        if (!line.starts_with('[') || !line.ends_with(']')) {
            continue;
        }
        if (header_ >= 0) {
            end_ = static_cast<long>(i);
            break;
        }
        if (EqualsIgnoringCase(line.substr(1, line.size() - 2), keyPath_)) {
            header_ = static_cast<long>(i);
            end_ = static_cast<long>(lines_.size());
        }
    }
    // The key's last line is its last value, not a blank line before the next key.
    while (header_ >= 0 && end_ > header_ + 1 && TrimControls(lines_[end_ - 1]).empty()) {
        --end_;
    }
    return true;
}

long RegistryKey::FindValue(std::string_view name) const {
    for (long i = header_ + 1; header_ >= 0 && i < end_; ++i) {
        std::string valueName;
        std::string_view data;
        if (SplitValueLine(lines_[i], valueName, data) && EqualsIgnoringCase(valueName, name)) {
            return i;
        }
    }
    return -1;
}

bool RegistryKey::ValueExists(std::string_view name) const {
    return FindValue(name) >= 0;
}

std::string RegistryKey::ReadString(std::string_view name) const {
    const long line = FindValue(name);
    if (line < 0) {
        throw Exception("Registry value '" + std::string(name) + "' does not exist");
    }
    std::string valueName;
    std::string_view data;
    SplitValueLine(lines_[line], valueName, data);
    std::string value;
    std::string_view rest;
    if (ReadQuoted(data, value, rest)) {
        return value;
    }
    if (data.starts_with("dword:")) {
        throw Exception("Invalid data type for '" + std::string(name) +
                        "': it is stored as a number, not as a string");
    }
    throw Exception("Invalid data type for '" + std::string(name) +
                    "': it is not stored as a string");
}

void RegistryKey::WriteString(std::string_view name, std::string_view value) {
    const std::string line = Quoted(name) + "=" + Quoted(value);
    if (const long existing = FindValue(name); existing >= 0) {
        lines_[existing] = line;
    } else {
        lines_.insert(lines_.begin() + end_, line);
        ++end_;
    }
    try {
        Save();
    } catch (const std::exception& error) {
        throw Exception("Unable to write to " + path_ + ": " + error.what());
    }
}

void RegistryKey::Save() const {
    std::string text;
    for (const auto& line : lines_) {
        text += line;
        text += "\r\n";
    }
    WriteFileAtomically(path_, EncodeTextFile(text, encoding_), kPrivateFileMode);
}

}  // namespace quorvane::platform
