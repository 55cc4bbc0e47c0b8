// The check of a section before any row moves (the command line's --check). Both databases
// are opened, the watermark statement (when the section has one) is run on the target and its
// value bound to the source, the source statement is opened reading at most one row, every :NAME
// parameter and %NAME% field macro of the target statement is matched to a source field, and the
// target statement is prepared without being executed. Nothing is written to a target, no
// transaction on it is committed, and the INI file is left as it is.
#pragma once

#include <string>
#include <vector>

namespace quorvane {

class TSection;

struct SectionCheckResult {
    std::string Name;
    bool Ok = false;
    std::string Reason;                 // why it failed: the parameter, field or database message
    std::vector<std::string> Warnings;  // values the databases on the way cannot keep
    std::string Watermark;              // the value the watermark statement read; empty without one
};

// Checks one loaded section; never raises. Passwords never appear in the result.
SectionCheckResult CheckSection(TSection& section);

// "NAME: ok" or "NAME: FAILED: reason", then "  watermark: value" when one was read, then one
// "  warning: ..." line per warning.
std::vector<std::string> CheckReportLines(const SectionCheckResult& result);

}  // namespace quorvane
