/*
 * Matching runs in two stages: Compile turns the pattern into a list of steps, each consuming one
 * character or, for a star, a run, and JetLikeMatches walks the text against them. Literals and
 * list bounds are folded to lower case during compilation and the text is folded before the walk,
 * so MatchesOne compares characters directly. An empty pattern matches only an empty value.
 */
#include "data/ado/filedb/jet/JetLike.h"

#include <string>
#include <utility>
#include <vector>

#include "data/Errors.h"
#include "data/ado/filedb/jet/JetText.h"

namespace quorvane::ado::filedb {
namespace {

enum class StepKind { AnyRun, OneCharacter, Digit, List, Literal };

struct Step {
    StepKind Kind = StepKind::Literal;
    char32_t Character = 0;                             // Literal, folded
    std::vector<std::pair<char32_t, char32_t>> Ranges;  // List, folded
    bool Negated = false;                               // List
};

std::vector<Step> Compile(const std::u32string& pattern, std::string_view written) {
    std::vector<Step> steps;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char32_t c = pattern[i];
        Step step;
        if (c == U'*' || c == U'%') {
            step.Kind = StepKind::AnyRun;
        } else if (c == U'?' || c == U'_') {
            step.Kind = StepKind::OneCharacter;
        } else if (c == U'#') {
            step.Kind = StepKind::Digit;
        } else if (c == U'[') {
            // The first ] ends the list, so a list cannot hold that character.
            const size_t end = pattern.find(U']', i + 1);
            if (end == std::u32string::npos) {
                throw EOleException("Invalid pattern string in LIKE: '" + std::string(written) +
                                    "' opens a bracket it does not close");
            }
            step.Kind = StepKind::List;
            size_t j = i + 1;
            if (j < end && pattern[j] == U'!') {
                step.Negated = true;
                ++j;
            }
            for (; j < end; ++j) {
                const char32_t low = LowerCase(pattern[j]);
                // A hyphen makes a range only with a character on both sides inside the brackets:
                // [a-f0] gives a to f and 0, while [a-] gives a and the hyphen as single
                // characters.
                if (j + 2 < end && pattern[j + 1] == U'-') {
                    step.Ranges.emplace_back(low, LowerCase(pattern[j + 2]));
                    j += 2;
                } else {
                    step.Ranges.emplace_back(low, low);
                }
            }
            i = end;
        } else {
            step.Character = LowerCase(c);
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

bool MatchesOne(const Step& step, char32_t c) {
    switch (step.Kind) {
        case StepKind::OneCharacter:
            return true;
        case StepKind::Digit:
            return c >= U'0' && c <= U'9';
        case StepKind::List: {
            bool found = false;
            for (const auto& [low, high] : step.Ranges) {
                found = found || (c >= low && c <= high);
            }
            return found != step.Negated;
        }
        case StepKind::Literal:
            return c == step.Character;
        case StepKind::AnyRun:
            break;
    }
    return false;
}

}  // namespace

bool JetLikeMatches(std::string_view value, std::string_view pattern) {
    const std::vector<Step> steps = Compile(DecodeUtf8(pattern), pattern);
    const std::u32string text = LowerCase(DecodeUtf8(value));
    // Greedy matching that returns to the last * when a later step fails.
    size_t s = 0;
    size_t t = 0;
    size_t starStep = std::u32string::npos;
    size_t starText = 0;
    while (t < text.size()) {
        if (s < steps.size() && steps[s].Kind == StepKind::AnyRun) {
            starStep = s++;
            starText = t;
        } else if (s < steps.size() && MatchesOne(steps[s], text[t])) {
            ++s;
            ++t;
        } else if (starStep != std::u32string::npos) {
            // Let the last star take one more character and retry the steps after it. For *ab
            // against aab, the b step fails on the second a, so the star takes the first a and ab
            // matches the rest. Earlier stars need no retry, since a later star can absorb
            // whatever they would.
            s = starStep + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // Stars left over at the end of the text match an empty run, so abc* accepts abc.
    while (s < steps.size() && steps[s].Kind == StepKind::AnyRun) {
        ++s;
    }
    return s == steps.size();
}

}  // namespace quorvane::ado::filedb
