// The run state of the program, in one object that main creates and hands to the windows: the
// open INI file (ConfigIni), its sections as the file holds them (SectionList, what runs are
// made from) and as the editor has changed them (Edits, written by SaveSections), the protocol
// switch (ProtocolEnabled), the default password, where runs report, and every section run with
// its thread. It uses no window toolkit; the windows observe runs through RunObserver.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/IniFile.h"
#include "engine/RunObserver.h"
#include "engine/Section.h"
#include "session/SectionEdits.h"
#include "session/SectionRuns.h"

namespace quorvane {

// The sections of the INI file in file order, as the session lists them.
using TSectionList = std::vector<std::shared_ptr<TSection>>;

class Session {
  public:
    enum class Load {
        Loaded,           // the file exists and its sections are listed
        TemplateWritten,  // the file was missing: the template is written, nothing listed
        Failed,           // the file could not be read; the reason is logged
    };

    Session();
    // Stops every run and waits for its thread before the state it reads is freed.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens the INI file (writing the template and its folders when the usual file is
    // missing), lists its sections and reads the registry value "Protocol". A file named with
    // UseNamedIni is never replaced by the template: when it is missing the load fails. Raises
    // quorvane::Exception when the template for a missing file cannot be written.
    Load LoadSections();
    // Rebuilds SectionList from ConfigIni; false when an error interrupted it (logged). A
    // section whose name an earlier section already has (letter case aside) is listed with
    // DuplicateName set.
    bool ReloadSections();
    // Writes into the INI file what Edits changes (opening the file when none is open), then
    // SectionList and the saved list of Edits are the edited sections. Raises
    // quorvane::Exception when the file cannot be written; nothing has changed then.
    void SaveSections();
    // The entry of SectionList that the saved section of that id is, or none.
    std::shared_ptr<TSection> SavedSection(SectionEdits::Id id) const;

    // The INI file this session works on: the one named on the command line, else
    // "Quorvane.ini" in the configuration folder.
    std::string IniPath() const;
    // Makes `path` the INI file of this session; set before the first load.
    void UseNamedIni(std::string path);

    // Where runs report from now on; null: nowhere. Set before any run starts.
    void SetObserver(RunObserver* observer);

    // Runs the section on a thread of its own; false when it is running already.
    bool StartRun(const std::shared_ptr<TSection>& section);

    // The list holds shared pointers: a section dropped by a reload stays alive as long as a
    // thread still runs it.
    TSectionList SectionList;
    // The sections as the editor has them, saved or not.
    SectionEdits Edits;
    // The open INI file, or none.
    std::unique_ptr<config::IniFile> ConfigIni;
    // The detailed protocol of connections and transfers is written while this is set; a run
    // takes its value when it starts.
    std::atomic<bool> ProtocolEnabled{false};
    // The password of a section without a password key (a secret: never logged).
    std::string DefaultPassword;

  private:
    // SectionList becomes the saved list of Edits; an entry of an id it had stays the same
    // object (a run in progress is still found by it).
    void ListSavedSections();

    std::string namedIniPath_;
    // The saved sections by id, as ListSavedSections last listed them.
    std::unordered_map<SectionEdits::Id, std::shared_ptr<TSection>> listed_;
    SilentRunObserver silent_;
    RunObserver* observer_ = &silent_;

  public:
    // Declared last, so that its threads are joined before anything above is freed.
    SectionRuns Runs;
};

}  // namespace quorvane
