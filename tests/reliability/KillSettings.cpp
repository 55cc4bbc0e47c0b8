#include "KillSettings.h"

#include <cstdlib>
#include <iostream>
#include <random>

namespace quorvane::test {

int KillRounds(int normal) {
    const char* text = std::getenv("QUORVANE_KILL_ROUNDS");
    const int rounds = text != nullptr ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : normal;
}

unsigned KillSeed() {
    static const unsigned seed = [] {
        const char* text = std::getenv("QUORVANE_KILL_SEED");
        const unsigned chosen = text != nullptr
                                    ? static_cast<unsigned>(std::strtoul(text, nullptr, 10))
                                    : std::random_device{}();
        std::cout << "QUORVANE_KILL_SEED=" << chosen << "\n";
        return chosen;
    }();
    return seed;
}

}  // namespace quorvane::test
