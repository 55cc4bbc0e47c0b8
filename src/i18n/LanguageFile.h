// The language file (which one: LanguageChoice.h): the texts of the messages (section
// "Messages", keys "0001" to "0175") and the window texts of the form translation. A file that
// is missing or cannot be read is no error and is not logged: the texts given with its name
// (the shipped ones, built in) stand in for it, and without those the messages keep their
// built-in contents.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "i18n/MemIniFile.h"

namespace quorvane {

constexpr const char* kLanguageFileName = "Quorvane_Rus.lng";

extern std::string LanguageFileName;
// The open language file, or none.
extern std::unique_ptr<MemIniFile> LanguageFile;

// Remembers the name (a relative one is resolved against the working directory; empty: none)
// and the texts that stand in for a file that cannot be read (kept as a view: static texts),
// and opens it.
void SetLanguageFile(const std::string& fileName, std::string_view builtIn = {});
// Drops the open file; reads LanguageFileName again (or its stand-in) and loads the messages.
void OpenLanguageFile();
// Refills MessageTable from section "Messages"; a message the file does not give keeps its
// text. Opens the file first when none is open.
void LoadMessages();
void FreeLanguageFile();

}  // namespace quorvane
