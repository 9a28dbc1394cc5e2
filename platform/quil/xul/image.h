#pragma once
// A picture of the driver package, loaded by the toolkit from its address.
#include <string>

#include "quil/base.h"

namespace Quil::XUL {

class QUIL_API Image : public RefCount {
public:
    Image(std::wstring address, std::string bytes);
    ~Image() override;

    // The chrome address the picture was loaded from.
    const std::wstring& getAddress() const { return address_; }
    // The file's bytes as read.
    const std::string& getBytes() const { return bytes_; }
    std::size_t getSize() const { return bytes_.size(); }

private:
    std::wstring address_;
    std::string bytes_;
};

}  // namespace Quil::XUL
