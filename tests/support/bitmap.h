#pragma once
// Bitmap files made by a test: headers as a picture of the package has them,
// with the fields a case wants to break passed in.
#include <algorithm>
#include <cstdint>
#include <string>

#include "support/little_endian.h"

namespace testbitmap {

struct Fields {
    std::int32_t width = 4;
    std::int32_t height = 3;
    std::uint16_t bits = 24;
    std::uint32_t headerSize = 40;
    std::uint32_t compression = 0;
    std::uint16_t planes = 1;
    std::int64_t pixelsAtShift = 0;  // added to where the pixels start
    std::int64_t sizeShift = 0;      // bytes added to (or cut from) the end
};

using little_endian::put16;
using little_endian::put32;

inline std::string make(const Fields& f = {}) {
    const std::uint32_t pixelsAt = static_cast<std::uint32_t>(14 + f.headerSize + f.pixelsAtShift);
    const std::int64_t height = f.height < 0 ? -static_cast<std::int64_t>(f.height) : f.height;
    const std::int64_t rowSize = ((static_cast<std::int64_t>(f.width) * f.bits + 31) / 32) * 4;
    const std::int64_t pixels = rowSize * height;
    std::string s = "BM";
    put32(s, static_cast<std::uint32_t>(pixelsAt + pixels));
    put32(s, 0);
    put32(s, pixelsAt);
    put32(s, f.headerSize);
    if (f.headerSize == 12) {
        put16(s, static_cast<std::uint32_t>(f.width));
        put16(s, static_cast<std::uint32_t>(f.height));
        put16(s, f.planes);
        put16(s, f.bits);
    } else {
        put32(s, static_cast<std::uint32_t>(f.width));
        put32(s, static_cast<std::uint32_t>(f.height));
        put16(s, f.planes);
        put16(s, f.bits);
        put32(s, f.compression);
        while (s.size() < 14 + f.headerSize) s += '\0';
    }
    // The file ends where the pixels do (moved by sizeShift); pixels that
    // start inside the headers still leave the headers whole.
    const std::int64_t end = std::max<std::int64_t>(pixelsAt + pixels + f.sizeShift, 14 + f.headerSize);
    s.resize(std::max(s.size(), static_cast<std::size_t>(pixelsAt)), '\0');
    s.resize(static_cast<std::size_t>(end), '\x7F');
    return s;
}

}  // namespace testbitmap
