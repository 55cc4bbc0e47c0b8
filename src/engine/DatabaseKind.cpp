/*
 * Lets a section's database kind pass when it is empty or listed in kNamedKinds, and otherwise
 * raises an error that lists the choices.
 */
#include "engine/DatabaseKind.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "data/Errors.h"

namespace quorvane {
namespace {

// Both the check and the error text read this list; a kind added here gets JetSettingsFor's
// default settings unless it is also named there.
constexpr std::array<std::string_view, 8> kNamedKinds = {
    kInterBase,  "Access 2000", "Excel 8.0", "Paradox 7.x",
    "dBase 5.0", "Text",        kUdl,        "Excel 12.0 Xml",
};

}  // namespace

void CheckDatabaseKind(const std::string& key, const std::string& kind) {
    if (kind.empty() ||
        std::find(kNamedKinds.begin(), kNamedKinds.end(), kind) != kNamedKinds.end()) {
        return;
    }
    std::string known;
    for (const std::string_view name : kNamedKinds) {
        known.append(name).append(", ");
    }
    throw Exception("Unknown database kind " + key + "=" + kind +
                    " (letter case counts); the known kinds are " + known + "or empty for Access");
}

}  // namespace quorvane
