// The commented template written as "Quorvane.ini" when the file is missing: it explains the
// keys of a section and holds no section header, so it yields no sections.
#pragma once

#include <string>

namespace quorvane::config {

// "Quorvane.ini" in the configuration folder of platform::CurrentFolders(): the INI file used
// when the command line names none.
std::string ConfigIniPath();

// The template's bytes: 50 lines in Windows-1251, each ended by CR LF, and one more CR LF.
std::string IniTemplateBytes();

// Creates (or replaces) the file with the template. Raises quorvane::Exception
// "Unable to write to <file>" when it cannot.
void WriteIniTemplate(const std::string& fileName);

}  // namespace quorvane::config
