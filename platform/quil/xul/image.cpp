/*
 * Checks the headers of a Windows bitmap held in memory and keeps the findings next to the bytes.
 * The order inside readBitmap matters: a length test comes before the reads it covers, and the
 * size limits come before the arithmetic that uses them. Faults leave through notBitmap as an
 * Exception, which the Image constructor catches and throws again with the address in front.
 * Pixels are not decoded, only counted against the file's length.
 */
#include "quil/xul/image.h"

#include "quil/exception.h"
#include "quil/strings.h"

namespace Quil::XUL {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;  // the oldest header: 16-bit sizes
constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kCompressionBitFields = 3;
// Far beyond any picture of the package; keeps the row arithmetic in range.
constexpr std::int64_t kMaxSide = 1 << 15;

// Bitmap fields are little-endian, whatever the host. The cast through unsigned char keeps a byte
// such as 0xFF from being sign-extended over the higher bits. The length of b is not tested, so
// callers must do that first.
std::uint32_t u16(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}

std::uint32_t u32(std::string_view b, std::size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

[[noreturn]] void notBitmap(const std::string& why) { throw Exception("not a bitmap: " + why); }

}  // namespace

BitmapInfo readBitmap(std::string_view bytes) {
    // 18 bytes cover the two reads below, at 10 to 13 and at 14 to 17.
    if (bytes.size() < kFileHeaderSize + 4) notBitmap("the file is too short for its headers");
    if (bytes[0] != 'B' || bytes[1] != 'M') notBitmap("the file does not start with \"BM\"");
    const std::uint32_t pixelsAt = u32(bytes, 10);
    const std::uint32_t headerSize = u32(bytes, kFileHeaderSize);
    if (headerSize != kCoreHeaderSize && headerSize != 40 && headerSize != 52 && headerSize != 56 &&
        headerSize != 108 && headerSize != 124)
        notBitmap("unknown information header size " + std::to_string(headerSize));
    if (bytes.size() < kFileHeaderSize + headerSize) notBitmap("the information header is cut short");

    std::int64_t width, height;
    std::uint32_t planes, bits, compression = kCompressionNone;
    const std::size_t h = kFileHeaderSize;
    if (headerSize == kCoreHeaderSize) {
        width = u16(bytes, h + 4);
        height = u16(bytes, h + 6);
        planes = u16(bytes, h + 8);
        bits = u16(bytes, h + 10);
    } else {
        // The cast restores the sign: a negative height means the top row is stored first. Held in
        // 64 bits, even the lowest 32-bit value can be negated without overflow.
        width = static_cast<std::int32_t>(u32(bytes, h + 4));
        height = static_cast<std::int32_t>(u32(bytes, h + 8));
        planes = u16(bytes, h + 12);
        bits = u16(bytes, h + 14);
        compression = u32(bytes, h + 16);
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0) notBitmap("a picture of no pixels");
    if (width > kMaxSide || height > kMaxSide) notBitmap("a picture too large to be a pictogram");
    if (planes != 1) notBitmap(std::to_string(planes) + " colour planes, not 1");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        notBitmap(std::to_string(bits) + " bits a pixel");
    if (compression == kCompressionBitFields ? (bits != 16 && bits != 32) : compression != kCompressionNone)
        notBitmap("compression " + std::to_string(compression) + " is not read");
    if (topDown && headerSize == kCoreHeaderSize) notBitmap("a negative height in the oldest header");
    if (pixelsAt < kFileHeaderSize + headerSize) notBitmap("the pixels start inside the headers");

    // Rows are padded to whole 4-byte words: 3 pixels of 24 bits make 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes. At the largest size allowed, the rows come to 131072 * 32768 bytes,
    // which needs the 64-bit type.
    const std::int64_t rowSize = ((width * bits + 31) / 32) * 4;
    const std::int64_t end = static_cast<std::int64_t>(pixelsAt) + rowSize * height;
    if (end > static_cast<std::int64_t>(bytes.size()))
        notBitmap("the file holds " + std::to_string(bytes.size()) + " bytes, its pixels need " + std::to_string(end));
    BitmapInfo info;
    info.width = static_cast<std::int32_t>(width);
    info.height = static_cast<std::int32_t>(height);
    info.bitsPerPixel = static_cast<std::uint16_t>(bits);
    return info;
}

Image::Image(std::wstring address, std::string bytes) : address_(std::move(address)), bytes_(std::move(bytes)) {
    try {
        // Reads the member, because the parameter has already been moved from.
        info_ = readBitmap(bytes_);
    } catch (const Exception& e) {
        throw Exception(narrow(address_) + ": " + e.message());
    }
}

Image::~Image() = default;

}  // namespace Quil::XUL
