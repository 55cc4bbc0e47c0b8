// The password a section uses when its INI section has no password key: the string value
// "DefaultPassword" of the registry file when it is there, else the one-character default the
// program ships with. It is a secret: it is never logged.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::config {

constexpr std::string_view kShippedDefaultPassword = "1";

std::string DefaultPassword();

}  // namespace quorvane::config
