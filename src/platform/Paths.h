// Where the program finds its files. Two modes, chosen by the layout alone:
// - portable (the build tree, a copied executable): the INI file and the Logs folder are in
//   the executable's folder, or in QUORVANE_HOME when set;
// - installed (<folder of the executable>/../share/quorvane/ exists): the INI file is in
//   QUORVANE_HOME, else ${XDG_CONFIG_HOME:-$HOME/.config}/quorvane/; the Logs folder in
//   QUORVANE_HOME, else ${XDG_STATE_HOME:-$HOME/.local/state}/quorvane/; the shipped language
//   files are in that data folder (which one is read: i18n/LanguageChoice.h).
#pragma once

#include <string>

namespace quorvane::platform {

// Full path of the running executable; empty when it cannot be read.
std::string ExecutablePath();

// File name of the running executable, such as "quorvane".
std::string ExecutableName();

// The environment settings that decide where the files go; empty when not set.
struct PathEnvironment {
    std::string QuorvaneHome;   // QUORVANE_HOME
    std::string XdgConfigHome;  // XDG_CONFIG_HOME
    std::string XdgStateHome;   // XDG_STATE_HOME
    std::string Home;           // HOME, else the user's home folder from the user database

    static PathEnvironment Current();
};

enum class InstallMode { Portable, Installed };

// The folders of one run, each with a trailing '/'; empty when it cannot be known.
struct ProgramFolders {
    InstallMode Mode = InstallMode::Portable;
    std::string Config;  // holds Quorvane.ini
    std::string Logs;    // holds the day folders of the hourly log
    std::string Data;    // the shipped files (installed mode only)
};

ProgramFolders FoldersFor(const std::string& executablePath, const PathEnvironment& environment);

// FoldersFor the running executable and the current environment.
ProgramFolders CurrentFolders();

}  // namespace quorvane::platform
