#include "config/ProtocolSwitch.h"

#include <mutex>
#include <string>

#include "log/Log.h"
#include "platform/RegistryFile.h"

namespace quorvane {
namespace {

// Logs once per file that the registry file cannot be used: the sections may be loaded more
// than once in one program run.
void ReportUnusableRegistry(const std::string& path) {
    static std::mutex lock;
    static std::string reported;
    const std::lock_guard guard(lock);
    if (path != reported) {
        reported = path;
        WriteLog("Register open error: " + path + " cannot be read or created; the defaults apply");
    }
}

}  // namespace

std::optional<bool> ReadProtocolSwitch() {
    auto key = platform::RegistryKey::OpenOrCreate(platform::kQuorvaneRegistryKey);
    if (!key) {
        // A machine-wide file that this user may read but not change (the installed one).
        key = platform::RegistryKey::OpenForReading(platform::kQuorvaneRegistryKey);
    }
    if (!key) {
        ReportUnusableRegistry(platform::RegistryFilePath());
        return std::nullopt;
    }
    try {
        if (key->ValueExists("Protocol")) {
            return key->ReadString("Protocol") == "1";
        }
        key->WriteString("Protocol", "0");
        return false;
    } catch (const std::exception& error) {
        WriteLog("Register [Protocol] read/write error ");
        WriteLog(error.what());
        return std::nullopt;
    }
}

}  // namespace quorvane
