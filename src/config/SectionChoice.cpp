/*
 * Folds each name once into a hash set and folds the name asked for in the same way, so one lookup
 * decides a match.
 */
#include "config/SectionChoice.h"

#include "config/IniText.h"

namespace quorvane {

SectionNames::SectionNames(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        folded_.insert(config::FoldCase(name));
    }
}

bool SectionNames::Contains(std::string_view name) const {
    return folded_.contains(config::FoldCase(name));
}

std::vector<std::string> UnknownSectionNames(const std::vector<std::string>& known,
                                             const std::vector<std::string>& wanted) {
    const SectionNames knownNames(known);
    std::vector<std::string> unknown;
    // An unknown name given twice is returned twice.
    for (const std::string& name : wanted) {
        if (!knownNames.Contains(name)) {
            unknown.push_back(name);
        }
    }
    return unknown;
}

}  // namespace quorvane
