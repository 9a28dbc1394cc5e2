/*
 * Defines the framework's exceptions out of line, which gives each class one home for its vtable
 * and type information; text passed as wide characters is narrowed once, on construction.
 */
#include "quil/exception.h"

#include "quil/strings.h"

namespace Quil {

SuppressSignal::~SuppressSignal() = default;
const char* SuppressSignal::what() const noexcept { return "signal suppressed"; }

Exception::Exception(std::string message) : message_(std::move(message)) {}
Exception::Exception(const std::wstring& message) : message_(narrow(message)) {}
Exception::~Exception() = default;
const char* Exception::what() const noexcept { return message_.c_str(); }

RegistryError::~RegistryError() = default;

namespace Services {
URLException::~URLException() = default;
ArchiveError::~ArchiveError() = default;
}  // namespace Services

namespace XUL {
// key_ holds the bare key, so a handler need not parse it out of the message.
KeyError::KeyError(const std::string& key) : Exception("no list item with key \"" + key + "\""), key_(key) {}
KeyError::KeyError(const std::wstring& key) : KeyError(narrow(key)) {}
KeyError::~KeyError() = default;
}  // namespace XUL

}  // namespace Quil
