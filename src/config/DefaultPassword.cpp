#include "config/DefaultPassword.h"

#include "platform/RegistryFile.h"

namespace quorvane::config {

std::string DefaultPassword() {
    try {
        const auto key = platform::RegistryKey::OpenForReading(platform::kQuorvaneRegistryKey);
        if (key && key->ValueExists("DefaultPassword")) {
            return key->ReadString("DefaultPassword");
        }
    } catch (const std::exception&) {
        // A value of another type counts as none; the shipped default applies.
    }
    return std::string(kShippedDefaultPassword);
}

}  // namespace quorvane::config
