// The machine-wide settings that Windows keeps in the registry under HKEY_LOCAL_MACHINE live
// here in one text file in the registry export syntax:
//
//     Windows Registry Editor Version 5.00
//
//     [HKEY_LOCAL_MACHINE\SOFTWARE\Ostvik\Quorvane]
//     "Protocol"="1"
//     "Number"=dword:00000001
//
// The file is /etc/quorvane/registry.reg, or the one QUORVANE_REGISTRY names. Key paths and
// value names compare without regard to letter case; other keys and lines are kept as they are.
// Writes replace the file atomically.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"

namespace quorvane::platform {

constexpr std::string_view kQuorvaneRegistryKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostvik\\Quorvane";

// QUORVANE_REGISTRY when set and not empty, else /etc/quorvane/registry.reg.
std::string RegistryFilePath();

// One key of the registry file, opened for reading (and writing).
class RegistryKey {
  public:
    // Opens the key for reading and writing, creating the folder, the file and the key when
    // they are missing. nullptr when that cannot be done (no right to write there, a file that
    // cannot be read).
    static std::unique_ptr<RegistryKey> OpenOrCreate(std::string_view keyPath);
    // Opens an existing key for reading only; nullptr when the file or the key is missing.
    static std::unique_ptr<RegistryKey> OpenForReading(std::string_view keyPath);

    bool ValueExists(std::string_view name) const;
    // Raises quorvane::Exception when the value is missing or is not stored as a string.
    std::string ReadString(std::string_view name) const;
    // Raises quorvane::Exception when the file cannot be written.
    void WriteString(std::string_view name, std::string_view value);

  private:
    // Lets only the Open functions construct a key while std::make_unique does the allocation.
    struct OpenToken {
        explicit OpenToken() = default;
    };

  public:
    RegistryKey(OpenToken, std::string path, std::string keyPath);

  private:
    bool Load(bool mustExist);
    void Save() const;
    // The line of the value in the key, or -1.
    long FindValue(std::string_view name) const;

    std::string path_;
    std::string keyPath_;
    std::vector<std::string> lines_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    long header_ = -1;  // the key's header line, -1 while the key is missing
    long end_ = 0;      // one past the key's last line
};

}  // namespace quorvane::platform
