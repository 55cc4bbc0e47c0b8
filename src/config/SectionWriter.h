// How the editor writes sections back into the INI file: a whole section from its settings, a
// new section with its starting values, and the save of all sections (every section of the file
// erased, then each written in the editor's order, in one atomic write).
// Keys are written in this order: "/", the source keys, "SourceSQL1".., "//", the target keys,
// "TargetSQL1"..
#pragma once

#include <string_view>
#include <vector>

#include "config/IniDocument.h"
#include "config/IniFile.h"
#include "config/SectionSettings.h"

namespace quorvane::config {

void WriteWholeSection(IniDocument& document, const SectionSettings& section);
void WriteNewSection(IniDocument& document, std::string_view name);

// Erases every section of the file and writes the given ones in this order; the text before
// the first section stays. Raises quorvane::Exception "Unable to write to <file>".
void SaveSections(IniFile& ini, const std::vector<const SectionSettings*>& sections);
// Writes a new section into the file. Raises like SaveSections.
void AddNewSection(IniFile& ini, std::string_view name);

}  // namespace quorvane::config
