// The "CharSet" value of a language file's "Common" section: the character-set number given to
// each translated window's font.
#pragma once

#include <QString>

namespace quorvane {

// The character set used when "CharSet" is missing or not a number: the system's default.
constexpr int kDefaultCharSet = 1;

// Reads an integer written in decimal, or in hexadecimal after "0x", "0X" or "$", with an
// optional sign; anything else gives kDefaultCharSet.
int ParseCharSet(const QString& text);

}  // namespace quorvane
