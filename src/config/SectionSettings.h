// What one section of the INI file configures: the keys of the section, its place in the
// progress window and the protocol switch as they were when the settings were taken. The
// engine's TSection runs them; the section writer writes them back. Strings are UTF-8.
#pragma once

#include <string>
#include <vector>

namespace quorvane {

struct SectionSettings {
    std::string Name;
    // An earlier section of the INI file has the same name (letter case aside), so every read
    // of this one finds the earlier one's keys: a run reports it and fails without running.
    bool DuplicateName = false;
    std::string SourcePath;
    std::string TargetPath;
    bool AutoCommit = false;
    int AutoCommitRecs = 0;
    std::string SourceType;
    std::string TargetType;
    std::vector<std::string> SourceSQL;
    std::vector<std::string> TargetSQL;
    std::string SourcePassword;
    std::string SourceUser;
    std::string TargetPassword;
    std::string TargetUser;
    std::string SourceUdl;
    std::string TargetUdl;
    std::string SourceLcCtype;
    std::string TargetLcCtype;
    // The section's row in the progress window.
    int ListIndex = 0;
    // The detailed protocol of connections and transfers is written while this is set.
    bool ProtocolEnabled = false;
};

}  // namespace quorvane
