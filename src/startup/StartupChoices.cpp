/*
 * Turns the INI path and section names from the command line into session state or a message for
 * the user. UseNamedConfig has to come before CheckChosenSections, which takes the path from the
 * session and would otherwise compare the names with another file's sections.
 */
#include "startup/StartupChoices.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "config/IniFile.h"
#include "config/SectionChoice.h"
#include "session/Session.h"

namespace quorvane {
namespace {

std::string Listed(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        list += (list.empty() ? "" : ", ") + name;
    }
    return list;
}

}  // namespace

std::string UseNamedConfig(Session& session, const std::string& path) {
    std::error_code error;
    // A relative path is resolved against the current directory here, so that a later change of
    // directory cannot make the session's path mean another file.
    const std::filesystem::path file = std::filesystem::absolute(path, error);
    if (error || !std::filesystem::exists(file, error)) {
        return "the INI file " + path + " given with --config does not exist";
    }
    if (!std::filesystem::is_regular_file(file, error)) {
        return "the INI file " + path + " given with --config is not a file";
    }
    session.UseNamedIni(file.string());
    return {};
}

std::string CheckChosenSections(const Session& session, const std::vector<std::string>& wanted) {
    const std::string path = session.IniPath();
    std::error_code error;
    if (wanted.empty() || !std::filesystem::exists(path, error)) {
        return {};
    }
    std::vector<std::string> known;
    try {
        known = config::IniFile(path).ReadSections();
    } catch (const std::exception& e) {
        return "the INI file " + path + " cannot be read: " + e.what();
    }
    const std::vector<std::string> unknown = UnknownSectionNames(known, wanted);
    if (unknown.empty()) {
        return {};
    }
    // One unknown name, S4, gives "no section named S4 in ..."; two give "no sections named S4, S5
    // in ...".
    return std::string(unknown.size() == 1 ? "no section named " : "no sections named ") +
           Listed(unknown) + " in " + path +
           "; its sections are: " + (known.empty() ? "(none)" : Listed(known));
}

}  // namespace quorvane
