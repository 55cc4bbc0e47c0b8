/*
 * Locates the INI file, opens it as ConfigIni and fills SectionList with one TSection for each
 * section name read. LoadSections runs the whole sequence: template if the file is missing,
 * otherwise open, ReloadSections, then the protocol switch. UseConfigIniPath has to come before it
 * to affect which file is opened. ReloadSections can also run alone once ConfigIni is set. The
 * editor is told of results only in an editor run.
 */
#include "config/SectionList.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <unordered_set>

#include "config/EditorView.h"
#include "config/IniTemplate.h"
#include "config/IniText.h"
#include "data/Errors.h"
#include "engine/RunMode.h"
#include "i18n/MessageTable.h"
#include "log/Log.h"
#include "platform/Paths.h"
#include "platform/RegistryFile.h"
#include "platform/WholeFile.h"

namespace quorvane {

TSectionList SectionList;
std::unique_ptr<config::IniFile> ConfigIni;
std::atomic<bool> ProtocolEnabled{false};

namespace config {
EditorView* EditorViewInstance = nullptr;
}

namespace {

// The INI file named on the command line; empty for the usual one.
std::string namedConfigIniPath;

// Null in a run without the editor and also while no view is set, so callers test the result each
// time.
config::EditorView* Editor() {
    return RunFromEditor ? config::EditorViewInstance : nullptr;
}

// Logs once per file that the registry file cannot be used: a batch loads the sections twice
// (when the editor window is made, then for the run).
void ReportUnusableRegistry(const std::string& path) {
    static std::mutex lock;
    static std::string reported;
    const std::lock_guard guard(lock);
    if (path != reported) {
        reported = path;
        WriteLog("Register open error: " + path + " cannot be read or created; the defaults apply");
    }
}

// When the registry cannot be used, ProtocolEnabled keeps the value it had, which is false at
// program start.
void ReadProtocolSwitch() {
    auto key = platform::RegistryKey::OpenOrCreate(platform::kQuorvaneRegistryKey);
    if (!key) {
        // A machine-wide file that this user may read but not change (the installed one).
        key = platform::RegistryKey::OpenForReading(platform::kQuorvaneRegistryKey);
    }
    if (!key) {
        ReportUnusableRegistry(platform::RegistryFilePath());
        return;
    }
    try {
        if (key->ValueExists("Protocol")) {
            ProtocolEnabled = key->ReadString("Protocol") == "1";
        } else {
            key->WriteString("Protocol", "0");
            ProtocolEnabled = false;
        }
    } catch (const std::exception& error) {
        WriteLog("Register [Protocol] read/write error ");
        WriteLog(error.what());
    }
}

}  // namespace

std::string ConfigIniPath() {
    return namedConfigIniPath.empty() ? platform::CurrentFolders().Config + "Quorvane.ini"
                                      : namedConfigIniPath;
}

void UseConfigIniPath(std::string path) {
    namedConfigIniPath = std::move(path);
}

bool LoadSections() {
    const std::string path = ConfigIniPath();
    if (!platform::IdentifyFile(path)) {
        // A file named on the command line is never created from the template; its absence ends
        // the load.
        if (!namedConfigIniPath.empty()) {
            WriteLog("The INI file " + path + " named on the command line does not exist");
            return false;
        }
        std::error_code ignored;  // a folder that cannot be made fails the template's write
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        // Stands outside the try below, so the exception for a failed write goes on to the caller.
        config::WriteIniTemplate(path);
        if (RunFromEditor) {
            if (auto* editor = Editor()) {
                editor->ClearPathFields();
            }
        } else {
            WriteLog(MessageTable[2]);
        }
        // The new template has no section header, so there is nothing to load yet.
        return false;
    }
    try {
        ConfigIni = std::make_unique<config::IniFile>(path);
        // ReloadSections reads through ConfigIni, so that is set first. It logs its own failure,
        // hence no second message here.
        if (!ReloadSections()) {
            return false;
        }
        if (auto* editor = Editor()) {
            editor->ShowSectionBox();
        }
    } catch (...) {
        WriteLog(MessageTable[3]);
        ConfigIni.reset();
        return false;
    }
    // Comes after the sections are loaded and cannot turn the result into false through an
    // unusable registry.
    ReadProtocolSwitch();
    return true;
}

bool ReloadSections() {
    try {
        // The old list goes first, so after a failure it holds only the sections added before the
        // error.
        SectionList.clear();
        if (!ConfigIni) {
            // Caught by the handler below, so the caller sees a logged message and false, not an
            // exception.
            throw Exception("No configuration file is open");
        }
        std::unordered_set<std::string> names;
        for (const auto& name : ConfigIni->ReadSections()) {
            auto section = std::make_shared<TSection>(*ConfigIni, name);
            // insert reports false when the folded name is already there: of "Main" and "MAIN",
            // the second is marked as the duplicate.
            section->DuplicateName = !names.insert(config::FoldCase(name)).second;
            SectionList.push_back(std::move(section));
        }
        return true;
    } catch (...) {
        WriteLog(MessageTable[1]);
        return false;
    }
}

void ReportError(const std::string& text) {
    const std::string line = "!!! Error: " + text;
    WriteLog(line);
    if (auto* editor = Editor()) {
        editor->SetStatusText(line);
    }
}

}  // namespace quorvane
