// The protocol switch: the registry value "Protocol" that turns on the detailed protocol of
// connections and transfers. The session reads it when it loads the sections.
#pragma once

#include <optional>

namespace quorvane {

// The switch as the registry file holds it ("1": on); a missing value is written as "0". None
// when the registry file cannot be used (logged once per file) or the value cannot be read
// (logged).
std::optional<bool> ReadProtocolSwitch();

}  // namespace quorvane
