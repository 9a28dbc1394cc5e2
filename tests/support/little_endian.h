#pragma once
// Little-endian fields appended to a byte string, for the test files built
// by hand (pictures, archives).
#include <cstdint>
#include <string>

namespace little_endian {

inline void put16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

inline void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

}  // namespace little_endian
