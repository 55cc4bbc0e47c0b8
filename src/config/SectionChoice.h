// The sections a batch or a check runs when the command line names some (--section NAME):
// names compare without regard to letter case, and the chosen sections keep the order of the
// INI file, whatever the order of the names.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quorvane {

// A set of section names that compare without regard to letter case.
class SectionNames {
  public:
    explicit SectionNames(const std::vector<std::string>& names);
    bool Contains(std::string_view name) const;

  private:
    std::unordered_set<std::string> folded_;
};

// The names among `wanted` that no name of `known` matches, in the order given.
std::vector<std::string> UnknownSectionNames(const std::vector<std::string>& known,
                                             const std::vector<std::string>& wanted);

// Keeps in `sections` only those named in `wanted`; all of them when `wanted` is empty.
template <typename Section>
void KeepChosenSections(std::vector<std::shared_ptr<Section>>& sections,
                        const std::vector<std::string>& wanted) {
    if (wanted.empty()) {
        return;
    }
    const SectionNames chosen(wanted);
    std::erase_if(sections, [&](const std::shared_ptr<Section>& section) {
        return !chosen.Contains(section->Name);
    });
}

}  // namespace quorvane
