// Where the program finds its files: the executable's folder (from /proc/self/exe), or the
// folder named by QUORVANE_HOME, which takes its place for the INI file and the Logs folder.
#pragma once

#include <string>

namespace quorvane::platform {

// Full path of the running executable; empty when it cannot be read.
std::string ExecutablePath();

// File name of the running executable, such as "quorvane".
std::string ExecutableName();

// QUORVANE_HOME when set and not empty, else the executable's folder; with a trailing '/'.
// Empty when neither is known.
std::string HomeFolder();

}  // namespace quorvane::platform
