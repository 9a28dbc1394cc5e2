#pragma once
// Framework exception types.
#include <exception>
#include <string>

#include "quil/base.h"

namespace Quil {

// Thrown by a slot to end a signal emission silently.
class QUIL_API SuppressSignal : public std::exception {
public:
    SuppressSignal() = default;
    ~SuppressSignal() override;
    const char* what() const noexcept override;
};

// A failure with a message (UTF-8).
class QUIL_API Exception : public std::exception {
public:
    explicit Exception(std::string message);
    explicit Exception(const std::wstring& message);
    ~Exception() override;
    const char* what() const noexcept override;
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

// A registry value that could not be read.
class QUIL_API RegistryError : public Exception {
public:
    using Exception::Exception;
    ~RegistryError() override;
};

namespace Services {
// A resource address that could not be resolved or read.
class QUIL_API URLException : public Exception {
public:
    using Exception::Exception;
    ~URLException() override;
};
// A settings archive that could not be written, read or unpacked.
class QUIL_API ArchiveError : public Exception {
public:
    using Exception::Exception;
    ~ArchiveError() override;
};
}  // namespace Services

namespace XUL {
// A list key that is not there.
class QUIL_API KeyError : public Exception {
public:
    explicit KeyError(const std::string& key);
    explicit KeyError(const std::wstring& key);
    ~KeyError() override;
    const std::string& key() const { return key_; }

private:
    std::string key_;
};
}  // namespace XUL

}  // namespace Quil
