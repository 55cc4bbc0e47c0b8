// The sections of the INI file in file order, the open INI file and the protocol switch.
// LoadSections opens "Quorvane.ini" in the configuration folder (writing the template
// and its folders when missing), builds one TSection per INI section and reads the registry value
// "Protocol". The list holds shared pointers: a section dropped by a reload stays alive as long as
// a thread still runs it.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "config/IniFile.h"
#include "engine/Section.h"

namespace quorvane {

using TSectionList = std::vector<std::shared_ptr<TSection>>;

extern TSectionList SectionList;
// The open INI file, or none.
extern std::unique_ptr<config::IniFile> ConfigIni;
// The detailed protocol of connections and transfers is written while this is set.
extern std::atomic<bool> ProtocolEnabled;

// "Quorvane.ini" in the configuration folder of platform::CurrentFolders(), or the file
// UseConfigIniPath named.
std::string ConfigIniPath();
// Makes ConfigIniPath() the file the user named on the command line. A missing named file is
// never replaced by the template: loading it fails.
void UseConfigIniPath(std::string path);

// True when the file exists and its sections were loaded (whatever the registry said). Raises
// quorvane::Exception when the template for a missing file cannot be written.
bool LoadSections();
// Rebuilds SectionList from ConfigIni; false when an error interrupted it. A section whose
// name an earlier section already has (letter case aside) is listed with DuplicateName set.
bool ReloadSections();
// Logs "!!! Error: " + text; in the editor also shows it in the status bar.
void ReportError(const std::string& text);

}  // namespace quorvane
