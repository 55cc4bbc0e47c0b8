// The numbered user texts: 175 messages, message N at MessageTable[N] (entry 0 is unused).
// Built in, every message is empty except message 1, "Hello, World?"; the language file
// replaces them at start-up. Written only on the user-interface thread before other threads
// run; read from every thread without a lock.
#pragma once

#include <array>
#include <string>

namespace quorvane {

constexpr int kMessageCount = 175;

extern std::array<std::string, kMessageCount + 1> MessageTable;

// Puts the built-in contents back.
void ResetMessageTable();

}  // namespace quorvane
