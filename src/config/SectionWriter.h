// How the editor writes sections back into the INI file. A save writes only what changed: the
// sections the editor deleted are erased, renamed ones get their new header, a key is written
// where its value changed (in place when the file has it, else at the end of its section), a
// statement line where it changed (lines the statement lost are erased), a new section is
// written whole, and the sections are put in the editor's order when it differs. Everything
// else (untouched sections, comments, blank lines, other keys, their order) stays as it was.
// Sections of one name (letter case aside) are told apart by their place in the file.
// A new section's keys come in this order: "/", the source keys, "SourceSQL1".., "//", the
// target keys, "TargetSQL1".. (config/SectionKeys.h).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "config/IniDocument.h"
#include "config/IniFile.h"
#include "config/SectionSettings.h"

namespace quorvane::config {

// A section as the editor has it, with the index of the section of the saved list it stands for
// (none for a section the file does not hold yet).
struct EditedSection {
    SectionSettings Settings;
    std::optional<std::size_t> Saved;
};

void WriteNewSection(IniDocument& document, const SectionSettings& section);

// True when the edited list is the saved one: same sections, same order, same settings.
bool SameSections(const std::vector<SectionSettings>& saved,
                  const std::vector<EditedSection>& edited);

// Writes into the document (which holds the saved sections) what the edited list changes.
void WriteChanges(IniDocument& document, const std::vector<SectionSettings>& saved,
                  const std::vector<EditedSection>& edited);
// The same on the file in one atomic write; nothing is written when nothing changed. Raises
// quorvane::Exception "Unable to write to <file>".
void SaveChanges(IniFile& ini, const std::vector<SectionSettings>& saved,
                 const std::vector<EditedSection>& edited);

}  // namespace quorvane::config
