/*
 * Turns section settings into INI keys. Both a full save and a new section gather their values
 * into one SectionValues and pass it to WriteValues, which alone fixes the key names and their
 * order. The functions that take an IniDocument only change that document; SaveSections and
 * AddNewSection run them inside IniFile::Update.
 */
#include "config/SectionWriter.h"

#include <string>

namespace quorvane::config {
namespace {

constexpr std::string_view kSourceSeparator = "////////////////// Source /////////////////////";
constexpr std::string_view kTargetSeparator = "////////////////// Target /////////////////////";

// The values of one section in the order they are written.
struct SectionValues {
    // The string views borrow the caller's strings, so a SectionValues must not outlive the
    // settings it was filled from; the SQL lines are copied.
    std::string_view SourcePath, SourceType, SourceLcCtype, SourceUser, SourcePassword, SourceUdl;
    std::vector<std::string> SourceSQL;
    std::string_view TargetPath, TargetType, TargetLcCtype;
    bool AutoCommit = false;
    int AutoCommitRecs = 0;
    std::string_view TargetUser, TargetPassword, TargetUdl;
    std::vector<std::string> TargetSQL;
};

// Numbers the keys from 1: two lines under "SourceSQL" become SourceSQL1 and SourceSQL2. An empty
// list writes no key, and higher-numbered keys already in the section are not removed here.
void WriteLines(IniDocument& document, std::string_view section, std::string_view prefix,
                const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        document.WriteString(section, std::string(prefix) + std::to_string(i + 1), lines[i]);
    }
}

void WriteValues(IniDocument& document, std::string_view name, const SectionValues& values) {
    document.WriteString(name, "/", kSourceSeparator);
    document.WriteString(name, "Source Data Path", values.SourcePath);
    document.WriteString(name, "SourceType", values.SourceType);
    document.WriteString(name, "lc_ctype_Source", values.SourceLcCtype);
    document.WriteString(name, "user_name_Source", values.SourceUser);
    document.WriteString(name, "PasswordSource", values.SourcePassword);
    document.WriteString(name, "SourceUdl", values.SourceUdl);
    WriteLines(document, name, "SourceSQL", values.SourceSQL);
    document.WriteString(name, "//", kTargetSeparator);
    document.WriteString(name, "Target Data Path", values.TargetPath);
    document.WriteString(name, "TargetType", values.TargetType);
    document.WriteString(name, "lc_ctype_Target", values.TargetLcCtype);
    document.WriteBool(name, "Target_AutoCommit", values.AutoCommit);
    document.WriteInteger(name, "Target_AutoCommitRecs", values.AutoCommitRecs);
    document.WriteString(name, "user_name_Target", values.TargetUser);
    document.WriteString(name, "PasswordTarget", values.TargetPassword);
    document.WriteString(name, "TargetUdl", values.TargetUdl);
    WriteLines(document, name, "TargetSQL", values.TargetSQL);
}

}  // namespace

void WriteWholeSection(IniDocument& document, const SectionSettings& section) {
    // The braces fill SectionValues by position, so their order must match its declaration. Two
    // swapped strings would still compile and land under each other's keys.
    WriteValues(
        document, section.Name,
        {section.SourcePath, section.SourceType, section.SourceLcCtype, section.SourceUser,
         section.SourcePassword, section.SourceUdl, section.SourceSQL, section.TargetPath,
         section.TargetType, section.TargetLcCtype, section.AutoCommit, section.AutoCommitRecs,
         section.TargetUser, section.TargetPassword, section.TargetUdl, section.TargetSQL});
}

void WriteNewSection(IniDocument& document, std::string_view name) {
    // The one-element lists make WriteLines write SourceSQL1 and TargetSQL1, so a new section has
    // both keys.
    WriteValues(document, name,
                {"",
                 "Access 2000",
                 "win1251",
                 "",
                 "",
                 "",
                 {""},
                 "",
                 "Access 2000",
                 "win1251",
                 false,
                 1000,
                 "",
                 "",
                 "",
                 {""}});
}

void SaveSections(IniFile& ini, const std::vector<const SectionSettings*>& sections) {
    ini.Update([&](IniDocument& document) {
        // Erasing first drops sections that were removed or renamed, along with keys WriteValues
        // does not write. The pointers are dereferenced as they come, so none may be null.
        document.EraseSections(document.ReadSections());
        for (const auto* section : sections) {
            WriteWholeSection(document, *section);
        }
    });
}

void AddNewSection(IniFile& ini, std::string_view name) {
    ini.Update([&](IniDocument& document) { WriteNewSection(document, name); });
}

}  // namespace quorvane::config
