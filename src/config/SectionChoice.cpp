#include "config/SectionChoice.h"

#include <unordered_set>

#include "config/IniText.h"

namespace quorvane {
namespace {

std::unordered_set<std::string> FoldedNames(const std::vector<std::string>& names) {
    std::unordered_set<std::string> folded;
    for (const std::string& name : names) {
        folded.insert(config::FoldCase(name));
    }
    return folded;
}

}  // namespace

std::vector<std::string> UnknownSectionNames(const std::vector<std::string>& known,
                                             const std::vector<std::string>& wanted) {
    const std::unordered_set<std::string> knownNames = FoldedNames(known);
    std::vector<std::string> unknown;
    for (const std::string& name : wanted) {
        if (!knownNames.contains(config::FoldCase(name))) {
            unknown.push_back(name);
        }
    }
    return unknown;
}

void KeepChosenSections(TSectionList& sections, const std::vector<std::string>& wanted) {
    if (wanted.empty()) {
        return;
    }
    const std::unordered_set<std::string> chosen = FoldedNames(wanted);
    std::erase_if(sections, [&](const std::shared_ptr<TSection>& section) {
        return !chosen.contains(config::FoldCase(section->Name));
    });
}

}  // namespace quorvane
