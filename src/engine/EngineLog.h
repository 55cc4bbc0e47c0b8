// The log and message-table calls of the transfer engine, in one place.
#pragma once

#include <string>

namespace quorvane {

class TSection;

// The text of message number (1..175) of the message table.
std::string Msg(int number);

// "[" + the section's name + "] " + text, through the log.
void LogSection(const TSection& section, const std::string& text);

// One log line as it stands.
void Log(const std::string& text);

}  // namespace quorvane
