// The command line's choices of INI file and sections, checked before anything runs. Each
// returns the message for standard error when the choice cannot be kept (exit status 2), and
// an empty text when it is good.
#pragma once

#include <string>
#include <vector>

namespace quorvane {

class Session;

// Makes the named file the session's INI file. It must be an existing file: a path the user
// named is never filled with the template.
std::string UseNamedConfig(Session& session, const std::string& path);

// Every wanted name must be a section of the INI file (letter case aside). Nothing is checked
// when the INI file does not exist: the run then reports that as it always does.
std::string CheckChosenSections(const Session& session, const std::vector<std::string>& wanted);

}  // namespace quorvane
