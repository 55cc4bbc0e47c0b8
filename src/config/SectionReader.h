// Reads one section of the INI file into its settings, every key with its default when it is
// missing (config/SectionKeys.h) and each statement from its numbered lines.
#pragma once

#include <string>

#include "config/IniDocument.h"
#include "config/IniFile.h"
#include "config/SectionKeys.h"
#include "config/SectionSettings.h"

namespace quorvane::config {

SectionSettings ReadSection(const IniDocument& document, const std::string& name,
                            const SectionDefaults& defaults);
// The section as the file holds it now.
SectionSettings ReadSection(const IniFile& ini, const std::string& name,
                            const SectionDefaults& defaults);

}  // namespace quorvane::config
