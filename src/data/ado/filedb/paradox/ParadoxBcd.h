// A Paradox BCD (#) value: 17 bytes, the first holding the sign (0x80 set: not negative), a
// bit always set (0x40) and the number of digits after the point; then 32 digits, one per
// nibble, the last of them after the point. A negative value has every digit's bits inverted.
#pragma once

#include "data/Variant.h"

namespace quorvane::ado::filedb {

inline constexpr int kParadoxBcdSize = 17;

// The exact decimal of a value's kParadoxBcdSize bytes. Raises EConvertError for a nibble that is
// no digit or a scale beyond the 32 digits.
Decimal ParseParadoxBcd(const unsigned char* bytes);

}  // namespace quorvane::ado::filedb
