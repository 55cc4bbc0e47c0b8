/*
 * Turns a packed decimal into an unscaled integer and a scale, with no floating point in between.
 * The first byte gives sign and scale, then the nibbles are read high half first and gathered from
 * the most significant digit down.
 */
#include "data/ado/filedb/paradox/ParadoxBcd.h"

#include "data/Errors.h"

namespace quorvane::ado::filedb {
namespace {

constexpr int kDigits = 32;
constexpr unsigned char kPositive = 0x80;
constexpr unsigned char kScaleBits = 0x3F;

}  // namespace

Decimal ParseParadoxBcd(const unsigned char* bytes) {
    const bool negative = (bytes[0] & kPositive) == 0;
    const int scale = bytes[0] & kScaleBits;
    if (scale > kDigits) {
        throw EConvertError("a BCD value with " + std::to_string(scale) +
                            " digits after the point, of 32 digits");
    }
    const unsigned char invert = negative ? 0x0F : 0x00;
    Int128 unscaled = 0;
    for (int i = 0; i < kDigits; ++i) {
        const unsigned char byte = bytes[1 + i / 2];
        // In a negative value the nibble 0xC stands for 0xC ^ 0xF = 3.
        const int digit = ((i % 2 == 0 ? byte >> 4 : byte) & 0x0F) ^ invert;
        if (digit > 9) {
            throw EConvertError("a BCD value holds the nibble " + std::to_string(digit) +
                                ", which is no digit");
        }
        // 32 digits stay below 10^32, which 128 bits hold.
        unscaled = unscaled * 10 + digit;
    }
    return Decimal{negative ? -unscaled : unscaled, scale};
}

}  // namespace quorvane::ado::filedb
