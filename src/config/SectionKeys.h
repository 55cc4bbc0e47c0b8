// The keys of a section of the INI file, in the order a new section is written: each key's name,
// its default (the value a missing key reads as) and how its value is taken from and put into
// the settings. The section reader and the section writer both work from this one table, so a
// new key is one more entry here and one more field in SectionSettings.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/IniDocument.h"
#include "config/SectionSettings.h"

namespace quorvane::config {

// What a missing key reads as where the table's own default depends on the installation.
struct SectionDefaults {
    std::string Password;
};

struct SectionKey {
    std::string Name;
    // A key a new section writes only when it holds a value, and that is erased when the value
    // is emptied.
    bool Optional = false;
    // The value as it is written.
    std::function<std::string(const SectionSettings&)> Text;
    // Reads the key of the section into the settings; a missing key reads as its default.
    std::function<void(SectionSettings&, const IniDocument&, std::string_view section,
                       const SectionDefaults&)>
        Read;
};

// The keys of one side, then of the section, each list in the order a new section writes them.
// The statement lines ("SourceSQL1".., "TargetSQL1"..) and the separators "/" and "//" are not
// among them: they are written after the keys of their side.
const std::vector<SectionKey>& SourceKeys();
const std::vector<SectionKey>& TargetKeys();

// The numbered keys of a side's statement: "SourceSQL" or "TargetSQL".
std::string_view SqlPrefix(bool source);
// The numbered keys of the target's watermark statement.
constexpr std::string_view kWatermarkPrefix = "Target_WatermarkSQL";
// The separator lines a new section starts each side with: key "/" or "//" and its value.
std::string_view SeparatorKey(bool source);
std::string_view SeparatorValue(bool source);

// The settings of a section the user adds: the kinds of the section it is made from (Firebird on
// both sides when there is none), every path, user, password, connection text and character set
// empty, each statement one empty line, no commits in between with 1000 rows between them.
SectionSettings NewSectionSettings(std::string name, const SectionSettings* madeFrom);

}  // namespace quorvane::config
