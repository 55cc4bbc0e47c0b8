// The optional language file ("Quorvane_Rus.lng" in the working directory, or the shipped one
// of an installed program, see platform/Paths.h): the texts of the
// messages (section "Messages", keys "0001" to "0175") and the window texts of the form
// translation. Without it the messages keep their built-in contents; a file that is missing or
// cannot be read is no error and is not logged.
#pragma once

#include <memory>
#include <string>

#include "i18n/MemIniFile.h"

namespace quorvane {

constexpr const char* kLanguageFileName = "Quorvane_Rus.lng";

extern std::string LanguageFileName;
// The open language file, or none.
extern std::unique_ptr<MemIniFile> LanguageFile;

// Remembers the name (a relative one is resolved against the working directory) and opens it.
void SetLanguageFile(const std::string& fileName);
// Drops the open file; reads LanguageFileName again when it exists and loads the messages.
void OpenLanguageFile();
// Refills MessageTable from section "Messages"; a message the file does not give keeps its
// text. Opens the file first when none is open.
void LoadMessages();
void FreeLanguageFile();

}  // namespace quorvane
