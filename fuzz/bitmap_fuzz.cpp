// Any bytes read as a picture: either a bitmap whose pixel rows the file
// holds in full, or Quil::Exception; nothing else, and no read outside them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "quil/exception.h"
#include "quil/xul/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const Quil::XUL::BitmapInfo info = Quil::XUL::readBitmap(bytes);
        const std::int64_t row = ((static_cast<std::int64_t>(info.width) * info.bitsPerPixel + 31) / 32) * 4;
        if (info.width <= 0 || info.height <= 0 || row * info.height > static_cast<std::int64_t>(size))
            __builtin_trap();
    } catch (const Quil::Exception&) {
    }
    return 0;
}
