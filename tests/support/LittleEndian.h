#pragma once

#include <cstdint>
#include <string>

namespace morvel::test {

// Appends a number in little-endian order, as bitmap and TIFF files store them.
inline void Put16(std::string& out, uint32_t value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

inline void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

} // namespace morvel::test
