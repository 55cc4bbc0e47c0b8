#include "engine/EngineLog.h"

#include "engine/Section.h"
#include "i18n/MessageTable.h"
#include "log/Log.h"

namespace quorvane {

std::string Msg(int number) {
    return MessageTable[static_cast<size_t>(number)];
}

void LogSection(const TSection& section, const std::string& text) {
    section.NoteLoggedLine("[" + section.Name + "] " + text);
    WriteSectionLog(section.Name, text);
}

void Log(const std::string& text) {
    WriteLog(text);
}

}  // namespace quorvane
