#pragma once
// The printer's registry values, addressed by a printer key.
//
// A key made from a printer name addresses that printer; a default-made key
// addresses the default printer (the host names it, see stand_in.h), and
// says so with isDefault. Value names are compared without regard to the
// case of A-Z, as the registry does; printer names exactly.
//
// Values are held in memory by the stand-in and set by the host; every read,
// test, write and removal the library makes is recorded (stand_in.h).
#include <string>
#include <string_view>
#include <vector>

#include "quil/base.h"

namespace Quil {

class QUIL_API PrinterKey {
public:
    // The default printer.
    PrinterKey();
    explicit PrinterKey(std::wstring printerName);
    explicit PrinterKey(std::string_view printerName);
    explicit PrinterKey(const char* printerName) : PrinterKey(std::string_view(printerName ? printerName : "")) {}
    explicit PrinterKey(const wchar_t* printerName) : PrinterKey(std::wstring(printerName ? printerName : L"")) {}

    // Name of the printer addressed; for the default key, the default
    // printer's name as the host set it (empty when it set none).
    std::wstring getPrinterName() const;
    bool isDefault() const { return default_; }

    // The printer's driver data. Returns 0 and fills `data` when the printer
    // has data; 2 (not found) otherwise, leaving `data` empty. `flags` is
    // recorded, not interpreted.
    int getData(std::vector<unsigned char>& data, int flags) const;

    bool operator==(const PrinterKey& o) const { return default_ == o.default_ && name_ == o.name_; }
    bool operator!=(const PrinterKey& o) const { return !(*this == o); }

private:
    bool default_;
    std::wstring name_;
};

class QUIL_API PrinterValue {
public:
    PrinterValue(const PrinterKey& key, std::wstring_view name);
    PrinterValue(const PrinterKey& key, std::string_view name);
    PrinterValue(const PrinterKey& key, const char* name) : PrinterValue(key, std::string_view(name)) {}
    PrinterValue(const PrinterKey& key, const wchar_t* name) : PrinterValue(key, std::wstring_view(name)) {}

    const PrinterKey& key() const { return key_; }
    const std::wstring& name() const { return name_; }

    bool exists() const;
    // The value as text; raises Quil::RegistryError naming the printer and
    // the value when there is none.
    std::wstring getString() const;
    std::string getNarrowString() const;
    // Creates or replaces the value.
    void setString(std::wstring_view value) const;
    void setString(std::string_view value) const;
    void setString(const char* value) const { setString(std::string_view(value)); }
    void setString(const wchar_t* value) const { setString(std::wstring_view(value)); }
    // Removes the value; a missing value is not an error. True when there was one.
    bool remove() const;

    // Removes a value of a printer; a missing value is not an error.
    static bool remove(PrinterKey key, std::wstring_view name);
    static bool remove(PrinterKey key, std::string_view name);
    static bool remove(PrinterKey key, const char* name) { return remove(std::move(key), std::string_view(name)); }
    static bool remove(PrinterKey key, const wchar_t* name) { return remove(std::move(key), std::wstring_view(name)); }

private:
    PrinterKey key_;
    std::wstring name_;
};

}  // namespace Quil
