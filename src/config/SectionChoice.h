// The sections a batch or a check runs when the command line names some (--section NAME):
// names compare without regard to letter case, and the chosen sections keep the order of the
// INI file, whatever the order of the names.
#pragma once

#include <string>
#include <vector>

#include "config/SectionList.h"

namespace quorvane {

// The names among `wanted` that no name of `known` matches, in the order given.
std::vector<std::string> UnknownSectionNames(const std::vector<std::string>& known,
                                             const std::vector<std::string>& wanted);

// Keeps in `sections` only those named in `wanted`; all of them when `wanted` is empty.
void KeepChosenSections(TSectionList& sections, const std::vector<std::string>& wanted);

}  // namespace quorvane
