/*
 * Builds a section from the INI file or from ready settings, copies it for a run, and keeps the
 * first logged text and a limited list of failure lines. Run clears both before its steps and
 * moves them into the summary afterwards. Destruction frees the connections first, then the
 * statements.
 */
#include "engine/Section.h"

#include <filesystem>

#include "config/DefaultPassword.h"
#include "config/IniFile.h"
#include "config/SectionReader.h"
#include "data/ado/AdoConnection.h"
#include "data/ado/AdoQuery.h"
#include "data/ib/IbDatabase.h"
#include "data/ib/IbQuery.h"
#include "data/ib/IbTransaction.h"
#include "log/Log.h"

namespace quorvane {

TSection::TSection(const config::IniFile& ini, const std::string& name)
    : TSection(ini, name, config::DefaultPassword()) {}

TSection::TSection(const SectionSettings& settings) : SectionSettings(settings) {}

TSection::TSection(const config::IniFile& ini, const std::string& name,
                   const std::string& defaultPassword) {
    // Set before the read, because a throwing ReadSection assigns nothing and the section would be
    // left without a name.
    Name = name;
    try {
        static_cast<SectionSettings&>(*this) = config::ReadSection(ini, name, {defaultPassword});
        IniFolder = std::filesystem::path(ini.FileName()).parent_path().string();
    } catch (...) {
        KeepRunning = false;
        WriteSectionLog(name, "Error: Ошибка при чтении Ini-файла;");
    }
}

std::shared_ptr<TSection> TSection::Snapshot() const {
    auto copy = std::make_shared<TSection>(static_cast<const SectionSettings&>(*this));
    // The settings constructor starts with true; copying the flag keeps a section that could not
    // be read from looking runnable.
    copy->KeepRunning = KeepRunning.load();
    copy->IniFolder = IniFolder;
    return copy;
}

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
    // An exception leaving a destructor would end the process.
    try {
        Release();
    } catch (...) {
        WriteSectionLog(Name, "Except-> Destroy TSection");
        ErrorState = RunError::ExceptionCaught;
    }
}

void TSection::Release() {
    FreeConnections();
    Source.Sql.clear();
    Target.Sql.clear();
}

}  // namespace quorvane
