/*
 * Holds the table that ties each INI key to a field of SectionSettings, with one function to turn
 * the field into text and one to read it from a document. SideKeys builds the list for the source
 * or the target, using TextKey for plain strings and writing out the target's numeric, boolean and
 * optional keys by hand. SourceKeys and TargetKeys each build their list once and share it
 * afterwards. The remaining functions give the fixed names around the statements and the starting
 * values of a new section.
 */
#include "config/SectionKeys.h"

namespace quorvane::config {
namespace {

using SideField = std::string SideSettings::*;

// Two overloads are needed because Read changes the settings while Text gets them const.
SideSettings& SideOf(SectionSettings& settings, bool source) {
    return source ? settings.Source : settings.Target;
}

const SideSettings& SideOf(const SectionSettings& settings, bool source) {
    return source ? settings.Source : settings.Target;
}

// A text key of one side; its default is `fallback`, or the installation's default password.
SectionKey TextKey(std::string name, bool source, SideField field, std::string fallback,
                   bool defaultPassword = false) {
    // The name is copied into the entry and again into the Read function, which outlives this
    // call; capturing it by reference would leave it dangling.
    return {name, false,
            [source, field](const SectionSettings& settings) {
                return SideOf(settings, source).*field;
            },
            [source, field, fallback, defaultPassword, name](
                SectionSettings& settings, const IniDocument& document, std::string_view section,
                const SectionDefaults& defaults) {
                // The password default is looked up at each read, not stored in the entry, because
                // the table is built once while the defaults come with each call. `fallback` is
                // ignored for such a key.
                SideOf(settings, source).*field = document.ReadString(
                    section, name, defaultPassword ? defaults.Password : fallback);
            }};
}

std::vector<SectionKey> SideKeys(bool source) {
    const std::string side = source ? "Source" : "Target";
    std::vector<SectionKey> keys{
        TextKey(side + " Data Path", source, &SideSettings::Path, ""),
        TextKey(side + "Type", source, &SideSettings::Kind, "InterBase"),
        TextKey("lc_ctype_" + side, source, &SideSettings::LcCtype, ""),
    };
    // These keys are added at this point, not at the end, because list order is writing order:
    // they fall between "lc_ctype_Target" and "user_name_Target".
    if (!source) {
        keys.push_back({"Target_AutoCommit", false,
                        [](const SectionSettings& settings) {
                            return std::string(settings.AutoCommit ? "1" : "0");
                        },
                        [](SectionSettings& settings, const IniDocument& document,
                           std::string_view section, const SectionDefaults&) {
                            settings.AutoCommit =
                                document.ReadBool(section, "Target_AutoCommit", false);
                        }});
        keys.push_back({"Target_AutoCommitRecs", false,
                        [](const SectionSettings& settings) {
                            return std::to_string(settings.AutoCommitRecs);
                        },
                        [](SectionSettings& settings, const IniDocument& document,
                           std::string_view section, const SectionDefaults&) {
                            // The default of 1000 is repeated in NewSectionSettings; change both
                            // together, or a new section and a missing key will disagree.
                            settings.AutoCommitRecs =
                                document.ReadInteger(section, "Target_AutoCommitRecs", 1000);
                        }});
    }
    keys.push_back(TextKey("user_name_" + side, source, &SideSettings::User, "SYSDBA"));
    keys.push_back(TextKey("Password" + side, source, &SideSettings::Password, "", true));
    keys.push_back(TextKey(side + "Udl", source, &SideSettings::Udl, ""));
    if (!source) {
        keys.push_back({"Target_RejectFile", true,
                        [](const SectionSettings& settings) { return settings.RejectFile; },
                        [](SectionSettings& settings, const IniDocument& document,
                           std::string_view section, const SectionDefaults&) {
                            settings.RejectFile =
                                document.ReadString(section, "Target_RejectFile", "");
                        }});
        keys.push_back(
            {"Target_MaxErrors", true,
             [](const SectionSettings& settings) {
                 // A negative count stands for a missing key and gives empty text, which for an
                 // optional key means it is not written. Zero is a real value and gives "0".
                 return settings.MaxErrors < 0 ? std::string() : std::to_string(settings.MaxErrors);
             },
             [](SectionSettings& settings, const IniDocument& document, std::string_view section,
                const SectionDefaults&) {
                 settings.MaxErrors = document.ReadInteger(section, "Target_MaxErrors", -1);
             }});
    }
    return keys;
}

}  // namespace

// The list is built on the first call, and C++ makes that initialization thread-safe. The returned
// reference stays valid until the program's static objects are destroyed.
const std::vector<SectionKey>& SourceKeys() {
    static const std::vector<SectionKey> keys = SideKeys(true);
    return keys;
}

const std::vector<SectionKey>& TargetKeys() {
    static const std::vector<SectionKey> keys = SideKeys(false);
    return keys;
}

std::string_view SqlPrefix(bool source) {
    return source ? "SourceSQL" : "TargetSQL";
}

std::string_view SeparatorKey(bool source) {
    return source ? "/" : "//";
}

std::string_view SeparatorValue(bool source) {
    return source ? "////////////////// Source /////////////////////"
                  : "////////////////// Target /////////////////////";
}

// Only the two kinds are taken from `madeFrom`, which may be null; its paths, users and statements
// are not carried over.
SectionSettings NewSectionSettings(std::string name, const SectionSettings* madeFrom) {
    SectionSettings settings;
    settings.Name = std::move(name);
    settings.Source.Kind = madeFrom != nullptr ? madeFrom->Source.Kind : "InterBase";
    settings.Target.Kind = madeFrom != nullptr ? madeFrom->Target.Kind : "InterBase";
    // One empty line, not an empty list, so the statement starts with a line in it.
    settings.Source.Sql = {""};
    settings.Target.Sql = {""};
    settings.AutoCommitRecs = 1000;
    return settings;
}

}  // namespace quorvane::config
