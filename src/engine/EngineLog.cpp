/*
 * Writes the engine's log lines and lets the section note those that concern it. LogSection passes
 * through LogFailureDetail, so the section sees its text twice: bare, then with the name in front.
 */
#include "engine/EngineLog.h"

#include "engine/Section.h"
#include "i18n/MessageTable.h"
#include "log/Log.h"

namespace quorvane {

std::string Msg(int number) {
    return MessageTable[static_cast<size_t>(number)];
}

void LogSection(const TSection& section, const std::string& text) {
    section.NoteLoggedLine(text);
    LogFailureDetail(section, "[" + section.Name + "] " + text);
}

void LogFailureDetail(const TSection& section, const std::string& line) {
    section.NoteFailureLine(line);
    WriteLog(line);
}

// Blanks at both ends vanish and inner runs shrink to one: " a\r\n b " gives "a b".
std::string OneLine(const std::string& text) {
    std::string line;
    bool pendingBlank = false;
    for (const char c : text) {
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t') {
            pendingBlank = true;
            continue;
        }
        if (pendingBlank && !line.empty()) {
            line += ' ';
        }
        pendingBlank = false;
        line += c;
    }
    return line;
}

void Log(const std::string& text) {
    WriteLog(text);
}

}  // namespace quorvane
