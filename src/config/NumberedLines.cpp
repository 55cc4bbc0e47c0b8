#include "config/NumberedLines.h"

#include <unordered_map>

namespace quorvane::config {

std::vector<std::string> CollectNumberedLines(const std::vector<IniKeyValue>& lines,
                                              std::string_view prefix) {
    // The first line of each key, so a long statement is collected in one pass.
    std::unordered_map<std::string, const std::string*> firstValue;
    for (const auto& line : lines) {
        firstValue.try_emplace(FoldCase(line.Key), &line.Value);
    }
    const std::string foldedPrefix = FoldCase(prefix);
    std::vector<std::string> collected;
    for (std::size_t number = 1;; ++number) {
        const auto found = firstValue.find(foldedPrefix + std::to_string(number));
        if (found == firstValue.end()) {
            return collected;
        }
        collected.push_back(*found->second);
    }
}

}  // namespace quorvane::config
