/*
 * Builds sections from the INI file or from ready settings, copies them for a run, keeps the lines
 * a run's summary needs and releases everything at the end. The database headers are included
 * because the destructor is defined here: the unique_ptr members point to classes that Section.h
 * only declares, and deleting them needs the full types.
 */
#include "engine/Section.h"

#include "config/DefaultPassword.h"
#include "config/IniFile.h"
#include "config/NumberedLines.h"
#include "data/ado/AdoConnection.h"
#include "data/ado/AdoQuery.h"
#include "data/ib/IbDatabase.h"
#include "data/ib/IbQuery.h"
#include "data/ib/IbTransaction.h"
#include "log/Log.h"

namespace quorvane {

TSection::TSection(const config::IniFile& ini, const std::string& name)
    : TSection(ini, name, config::DefaultPassword()) {}

// Copies the settings only; the run state keeps the initial values of its members.
TSection::TSection(const SectionSettings& settings) : SectionSettings(settings) {}

TSection::TSection(const config::IniFile& ini, const std::string& name,
                   const std::string& defaultPassword) {
    try {
        Name = name;
        auto iniValues = ini.ReadSectionValues(name);
        SourcePath = ini.ReadString(name, "Source Data Path", "");
        TargetPath = ini.ReadString(name, "Target Data Path", "");
        SourceType = ini.ReadString(name, "SourceType", "InterBase");
        TargetType = ini.ReadString(name, "TargetType", "InterBase");
        AutoCommit = ini.ReadBool(name, "Target_AutoCommit", false);
        AutoCommitRecs = ini.ReadInteger(name, "Target_AutoCommitRecs", 1000);
        // The default password stands in only where the section gives none of its own.
        SourcePassword = ini.ReadString(name, "PasswordSource", defaultPassword);
        SourceUser = ini.ReadString(name, "user_name_Source", "SYSDBA");
        TargetPassword = ini.ReadString(name, "PasswordTarget", defaultPassword);
        TargetUser = ini.ReadString(name, "user_name_Target", "SYSDBA");
        SourceUdl = ini.ReadString(name, "SourceUdl", "");
        TargetUdl = ini.ReadString(name, "TargetUdl", "");
        SourceSQL = config::CollectNumberedLines(iniValues, "SourceSQL");
        TargetSQL = config::CollectNumberedLines(iniValues, "TargetSQL");
        iniValues.clear();
        SourceLcCtype = ini.ReadString(name, "lc_ctype_Source", "");
        TargetLcCtype = ini.ReadString(name, "lc_ctype_Target", "");
        ErrorState = kNoError;
        ListIndex = 0;
    } catch (...) {
        // The object still exists after a failed read, so the cleared flag is what keeps the
        // transfer loops from going on with half-read settings.
        KeepRunning = false;
        WriteSectionLog(name, "Error: Ошибка при чтении Ini-файла;");
    }
}

std::shared_ptr<TSection> TSection::Snapshot() const {
    // The cast picks the constructor from settings, so database objects, counters, ErrorState and
    // noted lines are not carried over.
    auto copy = std::make_shared<TSection>(static_cast<const SectionSettings&>(*this));
    // Carried over so that a section already stopped, or one that could not be read, does not
    // become runnable through its copy.
    copy->KeepRunning = KeepRunning.load();
    return copy;
}

// Const, with mutable fields behind it, because the logging calls get the section as const. Only
// the first text stays; later ones are ignored.
void TSection::NoteLoggedLine(const std::string& text) const {
    if (firstLoggedLine_.empty()) {
        firstLoggedLine_ = text;
    }
}

void TSection::NoteFailureLine(const std::string& line) const {
    if (failureLines_.size() < kMaxFailureLines) {
        failureLines_.push_back(line);
    }
}

TSection::~TSection() {
    // An exception leaving a destructor ends the program, so releasing errors stop here and are
    // logged.
    try {
        Release();
    } catch (...) {
        WriteSectionLog(Name, "Except-> Destroy TSection");
        ErrorState = kExceptionCaught;
    }
}

void TSection::Release() {
    FreeConnections();
    SourceSQL.clear();
    TargetSQL.clear();
}

}  // namespace quorvane
