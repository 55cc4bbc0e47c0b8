// The section list's type and the two places its loading reads: the INI file's path and the
// registry value "Protocol". The session (session/Session.h) owns the list itself.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Section.h"

namespace quorvane {

using TSectionList = std::vector<std::shared_ptr<TSection>>;

// "Quorvane.ini" in the configuration folder of platform::CurrentFolders().
std::string ConfigIniPath();

// The protocol switch as the registry file holds it ("1": on); a missing value is written as
// "0". None when the registry file cannot be used (logged once per file) or the value cannot be
// read (logged).
std::optional<bool> ReadProtocolSwitch();

}  // namespace quorvane
