#include "session/Session.h"

#include <filesystem>
#include <unordered_set>

#include "config/DefaultPassword.h"
#include "config/IniTemplate.h"
#include "config/IniText.h"
#include "config/ProtocolSwitch.h"
#include "config/SectionWriter.h"
#include "data/Errors.h"
#include "engine/Section.h"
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
    std::vector<SectionSettings> sections;
    bool read = true;
    try {
        if (!ConfigIni) {
            throw Exception("No configuration file is open");
        }
        std::unordered_set<std::string> names;
        for (const auto& name : ConfigIni->ReadSections()) {
            const TSection section(*ConfigIni, name, DefaultPassword);
            sections.push_back(section);
            sections.back().DuplicateName = !names.insert(config::FoldCase(name)).second;
        }
    } catch (...) {
        WriteLog(MessageTable[1]);
        read = false;
    }
    SectionList.clear();
    listed_.clear();
    Edits.Reset(std::move(sections));
    ListSavedSections();
    return read;
}

void Session::SaveSections() {
    if (!ConfigIni) {
        ConfigIni = std::make_unique<config::IniFile>(IniPath());
    }
    config::SaveChanges(*ConfigIni, Edits.Saved(), Edits.ForWriting());
    Edits.MarkSaved();
    ListSavedSections();
}

void Session::ListSavedSections() {
    TSectionList list;
    std::unordered_map<SectionEdits::Id, std::shared_ptr<TSection>> listed;
    for (std::size_t i = 0; i < Edits.Saved().size(); ++i) {
        const SectionEdits::Id id = Edits.SavedId(i);
        const SectionSettings& settings = Edits.Saved()[i];
        std::shared_ptr<TSection> section = SavedSection(id);
        if (section) {
            static_cast<SectionSettings&>(*section) = settings;
        } else {
            section = std::make_shared<TSection>(settings);
        }
        section->IniFolder = std::filesystem::path(ConfigIni->FileName()).parent_path().string();
        listed.emplace(id, section);
        list.push_back(std::move(section));
    }
    SectionList = std::move(list);
    listed_ = std::move(listed);
}

std::shared_ptr<TSection> Session::SavedSection(SectionEdits::Id id) const {
    const auto found = listed_.find(id);
    return found != listed_.end() ? found->second : nullptr;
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
