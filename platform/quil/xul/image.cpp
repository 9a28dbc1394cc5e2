#include "quil/xul/image.h"

namespace Quil::XUL {

Image::Image(std::wstring address, std::string bytes) : address_(std::move(address)), bytes_(std::move(bytes)) {}
Image::~Image() = default;

}  // namespace Quil::XUL
