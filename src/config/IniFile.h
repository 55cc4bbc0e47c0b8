// The configuration file "Quorvane.ini" on disk, read and written with the rules of
// IniDocument. Every read sees the file as it is now (another process's writes included): the
// parsed text is kept only while the file's identity (inode, size, times) stays the same. Every
// write reaches the disk before it returns and replaces the file atomically. Reads never fail:
// a file that is missing or cannot be read reads as empty. A write that fails raises
// quorvane::Exception "Unable to write to <file>".
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/IniDocument.h"
#include "platform/WholeFile.h"

namespace quorvane::config {

class IniFile {
  public:
    explicit IniFile(std::string fileName);

    const std::string& FileName() const { return fileName_; }

    std::vector<std::string> ReadSections() const;
    // The line numbers (from 1) of the headers that name no section ("[]").
    std::vector<std::size_t> UnnamedSectionLines() const;
    std::vector<IniKeyValue> ReadSectionValues(std::string_view section) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           const std::string& defaultValue) const;
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void EraseSection(std::string_view section);

    // Applies several changes to the current text and writes the file once.
    void Update(const std::function<void(IniDocument&)>& change);

    // The text as it is on disk now.
    std::shared_ptr<const IniDocument> Current() const;

  private:
    // The file's text, read again when it changed; raises when it exists but cannot be read
    // (only a write asks for that, so that it never replaces a file it could not read).
    std::shared_ptr<const IniDocument> Load(bool mustRead) const;

    std::string fileName_;
    mutable std::mutex mutex_;
    // Keeps two writers of this process from each applying their change to the same old text.
    std::mutex writeMutex_;
    mutable std::shared_ptr<const IniDocument> cached_;
    mutable std::optional<platform::FileIdentity> cachedIdentity_;
};

}  // namespace quorvane::config
