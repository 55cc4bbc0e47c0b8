// The log and message-table calls of the transfer engine, in one place.
#pragma once

#include <string>

namespace quorvane {

class TSection;

// The text of message number (1..175) of the message table.
std::string Msg(int number);

// "[" + the section's name + "] " + text, through the log; kept as a line of the run's
// failures.
void LogSection(const TSection& section, const std::string& text);

// A line logged along with a failure (the failing row, the statement, the count): through the
// log as it stands, and kept as a line of the run's failures.
void LogFailureDetail(const TSection& section, const std::string& line);

// A database's message on one line, as a summary shows it: each run of blanks, tabs and line
// breaks becomes one blank, and none is left at either end.
std::string OneLine(const std::string& text);

// One log line as it stands.
void Log(const std::string& text);

}  // namespace quorvane
