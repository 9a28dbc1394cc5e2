#pragma once
// What the host (a test, the host program) sets up for the in-memory
// printer and machine services, and the record of what the library asked
// of them.
//
// Everything here is process-wide. reset() puts every service back to its
// starting state and empties the record: no registry values, no printer
// data or forms, no spooler forms, no arranged failures, OS version 10.0,
// code page 1252, a metric region, user name "User", application name
// "quilhost", no default printer name.
//
// Setting things up here is not recorded; only the calls the library makes
// through the services are.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quil/base.h"

namespace Quil::StandIn {

// One call of the library into a service.
struct QUIL_API ServiceCall {
    // "PrinterValue.read", "PrinterValue.exists", "PrinterValue.write",
    // "PrinterValue.remove", "PrinterKey.getData", "Spooler.EnumForms",
    // "Form.Add", "Form.Update", "Form.Delete", "GetCustomPapers",
    // "GetVersionExW", "GetACP", "isInchRegion", "getUserName", "SetFocus",
    // and the SDK stand-in's "GetApplicationName" and "ShowBypassSettings".
    std::string operation;
    // The printer addressed, for printer services; for a default key the
    // default printer's name at the time.
    std::wstring printer;
    bool defaultPrinter = false;
    // The call addressed a printer (even one with an empty name).
    bool printerCall = false;
    // The value or form name, when there is one.
    std::wstring subject;
    // What was written or answered, and how it ended ("missing", "failed").
    // The printer's stored department code ("DEPTCODE") shows as stars.
    std::wstring detail;

    // One line: operation, printer in brackets ("[*]" for the default key),
    // subject and detail, e.g. `PrinterValue.remove [P1] VarnNupPapers: missing`.
    std::string line() const;
};

QUIL_API void reset();

// The addresses handed to ShellExecuteW since the last reset, oldest first.
QUIL_API std::vector<std::wstring> openedAddresses();

// The record, oldest first: its latest entries (Quil::RecordLog).
QUIL_API std::vector<ServiceCall> calls();
// The record as lines, only the calls whose operation begins with `prefix`.
QUIL_API std::vector<std::string> callLines(std::string_view prefix = {});
QUIL_API void clearCalls();
// Adds to the record; for the SDK stand-in's own printer operations.
QUIL_API void record(ServiceCall call);

// Name of the printer a default-made key addresses.
QUIL_API void setDefaultPrinter(std::wstring_view name);
QUIL_API std::wstring defaultPrinter();

// Registry values. Printer names exact, value names without regard to the
// case of A-Z.
QUIL_API void setRegistryValue(std::wstring_view printer, std::wstring_view name, std::wstring_view value);
QUIL_API void setRegistryValue(std::string_view printer, std::string_view name, std::string_view value);
QUIL_API bool removeRegistryValue(std::wstring_view printer, std::wstring_view name);
QUIL_API bool removeRegistryValue(std::string_view printer, std::string_view name);
QUIL_API std::optional<std::wstring> registryValue(std::wstring_view printer, std::wstring_view name);
QUIL_API std::optional<std::wstring> registryValue(std::string_view printer, std::string_view name);

// Driver data of a printer (what PrinterKey::getData reads).
QUIL_API void setPrinterData(std::wstring_view printer, std::vector<unsigned char> data);
QUIL_API void clearPrinterData(std::wstring_view printer);

// The printer's custom paper forms, in order (the SDK's forms read and
// change them).
struct PrinterForm {
    std::wstring name;
    std::int32_t width = 0;   // micrometres
    std::int32_t height = 0;  // micrometres
    bool operator==(const PrinterForm& o) const {
        return name == o.name && width == o.width && height == o.height;
    }
};
QUIL_API void setPrinterForms(std::wstring_view printer, std::vector<PrinterForm> forms);
QUIL_API std::vector<PrinterForm> printerForms(std::wstring_view printer);
// Adds one form after the others, in place (a printer may have thousands).
QUIL_API void addPrinterForm(std::wstring_view printer, PrinterForm form);
// In place, by name (the first form of that name), each at once: adds a form
// unless one of its name is there, changes a form's size, removes a form.
// False when nothing was done.
QUIL_API bool addNewPrinterForm(std::wstring_view printer, PrinterForm form);
QUIL_API bool updatePrinterForm(std::wstring_view printer, std::wstring_view name, std::int32_t width,
                                std::int32_t height);
QUIL_API bool removePrinterForm(std::wstring_view printer, std::wstring_view name);

// The spooler's forms of a printer, as EnumForms lists them.
struct SpoolerForm {
    std::wstring name;
    std::int32_t width = 0;   // thousandths of a millimetre
    std::int32_t height = 0;
    std::uint32_t flags = 1;  // built-in
    // Imageable area; all zero means the whole sheet.
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};
QUIL_API void setSpoolerForms(std::wstring_view printer, std::vector<SpoolerForm> forms);
QUIL_API std::vector<SpoolerForm> spoolerForms(std::wstring_view printer);
// After `succeedFirst` more EnumForms calls have run normally, the next
// `count` calls fail.
QUIL_API void failEnumForms(unsigned succeedFirst, unsigned count = 1);

// The OS version query.
QUIL_API void setOsVersion(std::uint32_t major, std::uint32_t minor, std::uint32_t build = 0);
QUIL_API void setOsVersionFails(bool fails);

QUIL_API void setCodePage(unsigned codePage);
QUIL_API void setInchRegion(bool inches);
QUIL_API void setUserName(std::wstring_view name);
// The name the SDK gives the running application (sdk/application.h). Any
// text is taken, so that tests can hand the library a name that is no plain
// file name.
QUIL_API void setApplicationName(std::wstring_view name);
QUIL_API std::wstring applicationName();

}  // namespace Quil::StandIn
