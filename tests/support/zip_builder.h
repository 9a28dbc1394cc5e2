/*
 * Builds the archive in memory in one pass over the entries, then optionally writes it to disk.
 * Two strings grow side by side: one takes each entry's local header, name and data, the other the
 * matching directory record, and the directory is appended once the last entry is out. Names,
 * modes and the name flag are written as given, with no check.
 */
#pragma once
// Builds zip files byte by byte, stored without compression, so that a test
// can make archives no well-behaved writer makes: names with "..", absolute
// names, broken text, links and device files.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "support/little_endian.h"

namespace zip_test {

struct ZipEntry {
    std::string name;         // raw bytes
    std::string data;
    std::uint32_t mode = 0100644;  // Unix mode: file type and permissions
    bool utf8Flag = true;
};

// Bitwise CRC-32 that shifts right, starting from all ones and complementing at the end; an empty
// string gives 0.
inline std::uint32_t crc32(const std::string& s) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : s) {
        c ^= b;
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

inline std::string zipBytes(const std::vector<ZipEntry>& entries) {
    std::string out, central;
    using little_endian::put16;
    using little_endian::put32;
    for (const auto& e : entries) {
        // Must be read before the header is appended, since the directory record points at the
        // header's first byte.
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        const std::uint32_t crc = crc32(e.data);
        const std::uint32_t size = static_cast<std::uint32_t>(e.data.size());
        const std::uint32_t flags = e.utf8Flag ? 0x0800 : 0;
        put32(out, 0x04034b50);
        put16(out, 20), put16(out, flags), put16(out, 0), put16(out, 0), put16(out, 0x21);
        put32(out, crc), put32(out, size), put32(out, size);
        put16(out, static_cast<std::uint32_t>(e.name.size())), put16(out, 0);
        out += e.name;
        out += e.data;

        put32(central, 0x02014b50);
        put16(central, 0x031E), put16(central, 20), put16(central, flags), put16(central, 0);
        put16(central, 0), put16(central, 0x21);
        put32(central, crc), put32(central, size), put32(central, size);
        put16(central, static_cast<std::uint32_t>(e.name.size())), put16(central, 0), put16(central, 0);
        put16(central, 0), put16(central, 0);
        // The Unix mode sits in the upper 16 bits of the external attributes: 0100644 is 0x81A4,
        // stored as 0x81A40000.
        put32(central, e.mode << 16);
        put32(central, offset);
        central += e.name;
    }
    // Taken before the directory is appended, so it is the directory's own start.
    const std::uint32_t centralAt = static_cast<std::uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0), put16(out, 0);
    put16(out, static_cast<std::uint32_t>(entries.size())), put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(central.size())), put32(out, centralAt);
    put16(out, 0);
    return out;
}

inline void writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << zipBytes(entries);
}

}  // namespace zip_test
