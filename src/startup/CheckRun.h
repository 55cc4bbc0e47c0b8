// A run of --check: every section of the INI file (or the chosen ones) checked one after
// another on the calling thread, each result printed on standard output and written to the log.
#pragma once

#include <string>
#include <vector>

namespace quorvane {

class Session;

// 0 when every section checked is ok, 1 when one is not, 2 when the INI file could not be
// loaded or holds none of the sections.
int RunSectionCheck(Session& session, const std::vector<std::string>& chosenSections);

}  // namespace quorvane
