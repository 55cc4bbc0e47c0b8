// What one section of the INI file configures: for each side of the transfer its database
// (kind, path or connection text, credentials, character set) and its statement, the commit
// setting of the target, and, for a run, its place in the progress window and the protocol
// switch as they were when the settings were taken. The engine's TSection runs them; the section
// reader fills them and the section writer writes them back (config/SectionKeys.cpp lists the
// keys). Strings are UTF-8.
#pragma once

#include <string>
#include <vector>

namespace quorvane {

// One side of a transfer: the source or the target.
struct SideSettings {
    // "SourceType" / "TargetType": the database kind (engine/DatabaseKind.h).
    std::string Kind;
    // "Source Data Path" / "Target Data Path".
    std::string Path;
    // "user_name_Source" / "user_name_Target".
    std::string User;
    // "PasswordSource" / "PasswordTarget" (a secret: never logged).
    std::string Password;
    // "SourceUdl" / "TargetUdl": a data link file or a whole connection string.
    std::string Udl;
    // "lc_ctype_Source" / "lc_ctype_Target": the character set of a Firebird connection; empty
    // means the connection's default.
    std::string LcCtype;
    // "SourceSQL1".. / "TargetSQL1"..: the lines of the statement.
    std::vector<std::string> Sql;

    bool operator==(const SideSettings&) const = default;
};

struct SectionSettings {
    std::string Name;
    // An earlier section of the INI file has the same name (letter case aside), so every read
    // of this one finds the earlier one's keys: a run reports it and fails without running.
    bool DuplicateName = false;
    SideSettings Source;
    SideSettings Target;
    // "Target_AutoCommit" and "Target_AutoCommitRecs".
    bool AutoCommit = false;
    int AutoCommitRecs = 0;
    // "Target_WatermarkSQL1"..: the lines of a statement run on the target before the source
    // opens; the one value it reads is bound to the source's parameter :WATERMARK. Empty: none.
    std::vector<std::string> WatermarkSql;
    // "Target_RejectFile": where the rows the target refuses are kept; empty: nowhere, and the
    // first refused row fails the section.
    std::string RejectFile;
    // "Target_MaxErrors": how many refused rows a run rejects before the next one fails it; -1
    // when the key is not set (no limit with a reject file, none rejected without one).
    int MaxErrors = -1;
    // The section's row in the progress window.
    int ListIndex = 0;
    // The detailed protocol of connections and transfers is written while this is set.
    bool ProtocolEnabled = false;

    bool operator==(const SectionSettings&) const = default;
};

}  // namespace quorvane
