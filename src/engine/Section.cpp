#include "engine/Section.h"

#include "config/DefaultPassword.h"
#include "config/IniFile.h"
#include "config/NumberedLines.h"
#include "data/ado/AdoConnection.h"
#include "data/ado/AdoQuery.h"
#include "data/ib/IbDatabase.h"
#include "data/ib/IbQuery.h"
#include "data/ib/IbTransaction.h"
#include "engine/RunMode.h"
#include "log/Log.h"

namespace quorvane {

TSection::TSection(const config::IniFile& ini, const std::string& name) {
    try {
        Name = name;
        auto iniValues = ini.ReadSectionValues(name);
        const std::string defaultPassword = config::DefaultPassword();
        SourcePath = ini.ReadString(name, "Source Data Path", "");
        TargetPath = ini.ReadString(name, "Target Data Path", "");
        SourceType = ini.ReadString(name, "SourceType", "InterBase");
        TargetType = ini.ReadString(name, "TargetType", "InterBase");
        AutoCommit = ini.ReadBool(name, "Target_AutoCommit", false);
        AutoCommitRecs = ini.ReadInteger(name, "Target_AutoCommitRecs", 1000);
        SourcePassword = ini.ReadString(name, "PasswordSource", defaultPassword);
        SourceUser = ini.ReadString(name, "user_name_Source", "SYSDBA");
        TargetPassword = ini.ReadString(name, "PasswordTarget", defaultPassword);
        TargetUser = ini.ReadString(name, "user_name_Target", "SYSDBA");
        SourceUdl = ini.ReadString(name, "SourceUdl", "");
        TargetUdl = ini.ReadString(name, "TargetUdl", "");
        SourceSQL = config::CollectNumberedLines(iniValues, "SourceSQL");
        TargetSQL = config::CollectNumberedLines(iniValues, "TargetSQL");
        iniValues.clear();
        RunningThread = nullptr;
        SourceLcCtype = ini.ReadString(name, "lc_ctype_Source", "");
        TargetLcCtype = ini.ReadString(name, "lc_ctype_Target", "");
        DoneEvent.Reset();
        if (ElapsedTimerFactory) {
            ElapsedTimer = ElapsedTimerFactory(*this);
        }
        ErrorState = kNoError;
        ListIndex = 0;
        KeepRunning = !RunFromEditor;
    } catch (...) {
        WriteSectionLog(name, "Error: Ошибка при чтении Ini-файла;");
    }
}

TSection::~TSection() {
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
    if (ElapsedTimer) {
        ElapsedTimer->Disable();
        ElapsedTimer.reset();
    }
}

}  // namespace quorvane
