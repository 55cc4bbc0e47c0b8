// Appending little-endian integers and doubles to a byte string, as the binary file formats
// (BIFF8 records, the compound file) lay them out.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

namespace quorvane::ado::filedb {

inline void PutU8(std::string& out, std::uint8_t value) {
    out += static_cast<char>(value);
}

inline void PutU16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

inline void PutU32(std::string& out, std::uint32_t value) {
    PutU16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    PutU16(out, static_cast<std::uint16_t>(value >> 16));
}

inline void PutDouble(std::string& out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    PutU32(out, static_cast<std::uint32_t>(bits & 0xFFFFFFFF));
    PutU32(out, static_cast<std::uint32_t>(bits >> 32));
}

// Little-endian integers read at data (the caller checks the bounds).
inline std::uint32_t GetU16(const unsigned char* data) {
    return static_cast<std::uint32_t>(data[0] | (data[1] << 8));
}

inline std::uint32_t GetU32(const unsigned char* data) {
    return GetU16(data) | (GetU16(data + 2) << 16);
}

inline std::uint64_t GetU64(const unsigned char* data) {
    return GetU32(data) | (std::uint64_t{GetU32(data + 4)} << 32);
}

}  // namespace quorvane::ado::filedb
