#pragma once
// A picture of the driver package, loaded by the toolkit from its address.
// Pictures are Windows bitmaps (".bmp"); an Image is only ever made from a
// file that reads as one.
#include <cstdint>
#include <string>
#include <string_view>

#include "quil/base.h"

namespace Quil::XUL {

// What a bitmap file's headers say, once they have been checked against the
// file: the size in pixels and the bits of one pixel.
struct QUIL_API BitmapInfo {
    std::int32_t width = 0;
    std::int32_t height = 0;  // always positive; bottom-up or top-down rows alike
    std::uint16_t bitsPerPixel = 0;
};

// Reads the headers of a Windows bitmap file: the "BM" file header, an
// information header of a known size, one plane, 1, 4, 8, 16, 24 or 32 bits
// a pixel, no compression (or bit fields for 16 and 32 bits), and pixel rows
// that the file holds in full. Anything else raises Quil::Exception naming
// the fault.
QUIL_API BitmapInfo readBitmap(std::string_view bytes);

class QUIL_API Image : public RefCount {
public:
    // Raises Quil::Exception, naming the address, when the bytes are not a
    // bitmap (readBitmap).
    Image(std::wstring address, std::string bytes);
    ~Image() override;

    // The chrome address the picture was loaded from.
    const std::wstring& getAddress() const { return address_; }
    // The file's bytes as read.
    const std::string& getBytes() const { return bytes_; }
    std::size_t getSize() const { return bytes_.size(); }
    std::int32_t getWidth() const { return info_.width; }
    std::int32_t getHeight() const { return info_.height; }
    std::uint16_t getBitsPerPixel() const { return info_.bitsPerPixel; }

private:
    std::wstring address_;
    std::string bytes_;
    BitmapInfo info_;
};

}  // namespace Quil::XUL
