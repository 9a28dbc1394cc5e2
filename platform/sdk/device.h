#pragma once
// Device: the printer itself as the driver SDK reaches it, over the network
// or a local port. The plugins ask it, before a job prints, whether it
// enforces department codes, whether it accepts a code and how it stores
// codes, which user authentication it runs and what it answers by SNMP; and
// they ask where its web page is.
//
// The stand-in answers what a test or a scenario sets (Device::Answers);
// setting answers is not recorded. Every query the library makes is recorded
// with the services' record (quil/services/stand_in.h), as
// "Device.<operation>" for the device's own operations and under the SDK's
// names for the free functions below ("GetDeviceModel", "IsSnmpAllowed",
// ...). A host holds at most one device (UIHost::GetDevice, null when the
// printer has none).
//
// Department codes reach the device in the clear, as it needs them; the
// record says only whether a code was accepted, never which code.
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "quil/base.h"
#include "quil/property.h"
#include "quil/smart_ptr.h"

class QUIL_API Device : public Quil::RefCount {
public:
    // What the device answers.
    struct Answers {
        // IsNetworkDevice: reached over the network (else a local port).
        bool network = true;
        // GetDepartmentCodeSetting: 1 = the device enforces department codes.
        int departmentCodeSetting = 0;
        // GetDepartmentCodeMode: 3 = monochrome jobs need no department code.
        int departmentCodeMode = 0;
        // VerifyDepartmentCode accepts exactly these codes.
        std::set<std::string> acceptedCodes;
        // IsEncryptionEnabled: codes are kept coded in the settings.
        bool encryption = false;
        // GetDeviceModel: the model the device reports; none when unknown.
        std::optional<std::wstring> model;
        // GetUserAuthenticationType: the user authentication the device runs
        // ("Off" for none).
        std::wstring authenticationType = L"Off";
        // SnmpGet: the integer objects by name; an object not here is not
        // answered.
        std::map<std::string, int> snmp;
        // GetHostAddress and IsIPv6: the host part of the printer's port.
        std::string hostAddress;
        bool ipv6 = false;
        // ResolveDeviceAddress: its result (0 = no address, 10 = use the
        // discovery address, anything else = the host address was filled).
        int resolveResult = 1;
    };

    Device();
    explicit Device(Answers answers);
    ~Device() override;

    // The answers, for a test or a scenario to set.
    Answers& answers() { return answers_; }
    const Answers& answers() const { return answers_; }

    // Queries need no switching on in the stand-in; the call and its flag
    // are recorded so that the order of calls can be checked.
    void EnableQueries(bool enabled);
    bool queriesEnabled() const { return queries_; }

    bool IsNetworkDevice(bool refresh);
    int GetDepartmentCodeSetting();
    int GetDepartmentCodeMode();
    bool VerifyDepartmentCode(const std::string& code);
    bool IsEncryptionEnabled();
    // Fills value and answers true for an object the device knows; leaves
    // value alone and answers false otherwise.
    bool SnmpGet(const std::string& objectName, int& value);
    // The protocol used to reach the device ("TCPIP"); empty until set.
    void SetProtocol(const std::string& protocol);
    const std::string& getProtocol() const { return protocol_; }
    std::string GetHostAddress();
    bool IsIPv6();

private:
    Answers answers_;
    bool queries_ = false;
    std::string protocol_;
};

// Fills model with the model the device reports; false (model unchanged)
// when the device does not report one.
QUIL_API bool GetDeviceModel(Device& device, std::wstring& model);

// Fills type with the device's user authentication type. The model name
// (the settings' model, or "Universal") and the device's model are recorded.
QUIL_API void GetUserAuthenticationType(Device& device, std::wstring& type, const std::wstring& modelName,
                                        const std::wstring& deviceModel);

// Whether the host's configuration lets the driver query the device by
// SNMP: yes unless "quillnest.snmp.allowed" is there and does not read as
// true.
QUIL_API bool IsSnmpAllowed(const Quil::Properties& config);

// Length, in characters, of the name and address buffers of
// ResolveDeviceAddress, the terminating zero included.
inline constexpr std::size_t kDeviceAddressBufferLength = 260;

// Looks up where the printer's device is reached. Answers the device's
// resolveResult; for a result other than 0 and 10 the host buffer holds the
// device's host address (cut to fit, always zero-terminated) and ipv6 its
// IPv6 flag. With result 0 or 10, or without a device (result 0), the
// buffers and flags are left alone. `reserved` and `refresh` are recorded;
// `second` is set to false whenever the host buffer is filled.
QUIL_API int ResolveDeviceAddress(const wchar_t (&printerName)[kDeviceAddressBufferLength], int reserved,
                                  wchar_t (&host)[kDeviceAddressBufferLength], bool& ipv6, bool& second,
                                  bool refresh, Device* device);

// Whether the text is an IPv6 address as written in a URL's host once
// bracketed: eight groups of one to four hexadecimal digits separated by ':',
// one "::" standing for one or more groups of zeros, the last two groups
// possibly written as a dotted IPv4 address, and an optional zone after '%'
// (letters, digits, '.', '_', '-').
QUIL_API bool IsIPv6Address(const std::wstring& host);
