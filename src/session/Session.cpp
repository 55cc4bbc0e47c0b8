#include "session/Session.h"

#include <filesystem>
#include <unordered_set>

#include "config/DefaultPassword.h"
#include "config/IniTemplate.h"
#include "config/IniText.h"
#include "config/ProtocolSwitch.h"
#include "config/SectionWriter.h"
#include "data/Errors.h"
#include "i18n/MessageTable.h"
#include "log/Log.h"
#include "platform/DirectoryPath.h"
#include "platform/WholeFile.h"

namespace quorvane {

Session::Session() : DefaultPassword(config::DefaultPassword()) {}

Session::~Session() {
    Runs.StopAll();
    Runs.JoinAll();
}

Session::Load Session::LoadSections() {
    DefaultPassword = config::DefaultPassword();
    const std::string path = IniPath();
    if (!platform::IdentifyFile(path)) {
        if (!namedIniPath_.empty()) {
            WriteLog("The INI file " + path + " named on the command line does not exist");
            return Load::Failed;
        }
        // A folder that cannot be made fails the template's write.
        platform::CreateDirectoryPath(std::filesystem::path(path).parent_path().string());
        config::WriteIniTemplate(path);
        return Load::TemplateWritten;
    }
    try {
        ConfigIni = std::make_unique<config::IniFile>(path);
        if (!ReloadSections()) {
            return Load::Failed;
        }
    } catch (...) {
        WriteLog(MessageTable[3]);
        ConfigIni.reset();
        return Load::Failed;
    }
    if (const auto enabled = ReadProtocolSwitch()) {
        ProtocolEnabled = *enabled;
    }
    return Load::Loaded;
}

bool Session::ReloadSections() {
    try {
        SectionList.clear();
        if (!ConfigIni) {
            throw Exception("No configuration file is open");
        }
        std::unordered_set<std::string> names;
        for (const auto& name : ConfigIni->ReadSections()) {
            auto section = std::make_shared<TSection>(*ConfigIni, name, DefaultPassword);
            section->DuplicateName = !names.insert(config::FoldCase(name)).second;
            SectionList.push_back(std::move(section));
        }
        return true;
    } catch (...) {
        WriteLog(MessageTable[1]);
        return false;
    }
}

std::shared_ptr<TSection> Session::AddSection(const std::string& name) {
    if (!ConfigIni) {
        ConfigIni = std::make_unique<config::IniFile>(IniPath());
    }
    config::AddNewSection(*ConfigIni, name);
    auto section = std::make_shared<TSection>(*ConfigIni, name, DefaultPassword);
    SectionList.push_back(section);
    return section;
}

std::string Session::IniPath() const {
    return namedIniPath_.empty() ? config::ConfigIniPath() : namedIniPath_;
}

void Session::UseNamedIni(std::string path) {
    namedIniPath_ = std::move(path);
}

void Session::SetObserver(RunObserver* observer) {
    observer_ = observer != nullptr ? observer : &silent_;
}

bool Session::StartRun(const std::shared_ptr<TSection>& section) {
    return Runs.Start(section, *observer_, ProtocolEnabled);
}

}  // namespace quorvane
