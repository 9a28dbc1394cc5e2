/*
 * Answers questions about a device from a prepared set of answers and notes the questions, with
 * their outcome, in the services' record. The free functions that take a Device read the same
 * answers, while IsSnmpAllowed reads the configuration instead. IsIPv6Address stands apart: it
 * parses text, asks no device and records nothing.
 */
#include "sdk/device.h"

#include <algorithm>
#include <cwchar>
#include <string_view>

#include "quil/services/stand_in.h"
#include "quil/strings.h"

namespace {

void note(std::string operation, std::wstring subject, std::wstring detail) {
    Quil::StandIn::ServiceCall call;
    call.operation = std::move(operation);
    call.subject = std::move(subject);
    call.detail = std::move(detail);
    Quil::StandIn::record(std::move(call));
}

std::wstring yesNo(bool b) { return b ? L"yes" : L"no"; }
std::wstring number(long long n) { return Quil::widen(std::to_string(n)); }

}  // namespace

Device::Device() = default;

Device::Device(Answers answers) : answers_(std::move(answers)) {}

Device::~Device() = default;

void Device::EnableQueries(bool enabled) {
    queries_ = enabled;
    note("Device.EnableQueries", L"", enabled ? L"on" : L"off");
}

// The refresh flag changes the record only, not the answer.
bool Device::IsNetworkDevice(bool refresh) {
    note("Device.IsNetworkDevice", refresh ? L"refresh" : L"", yesNo(answers_.network));
    return answers_.network;
}

int Device::GetDepartmentCodeSetting() {
    note("Device.GetDepartmentCodeSetting", L"", number(answers_.departmentCodeSetting));
    return answers_.departmentCodeSetting;
}

int Device::GetDepartmentCodeMode() {
    note("Device.GetDepartmentCodeMode", L"", number(answers_.departmentCodeMode));
    return answers_.departmentCodeMode;
}

bool Device::VerifyDepartmentCode(const std::string& code) {
    const bool accepted = answers_.acceptedCodes.count(code) != 0;
    // Which code was asked stays out of the record.
    note("Device.VerifyDepartmentCode", L"", accepted ? L"accepted" : L"rejected");
    return accepted;
}

bool Device::IsEncryptionEnabled() {
    note("Device.IsEncryptionEnabled", L"", yesNo(answers_.encryption));
    return answers_.encryption;
}

// When the object has no prepared answer, value keeps what the caller put in it, so the return
// value must be checked first.
bool Device::SnmpGet(const std::string& objectName, int& value) {
    auto it = answers_.snmp.find(objectName);
    if (it == answers_.snmp.end()) {
        note("Device.SnmpGet", Quil::widen(objectName), L"no answer");
        return false;
    }
    value = it->second;
    note("Device.SnmpGet", Quil::widen(objectName), number(it->second));
    return true;
}

void Device::SetProtocol(const std::string& protocol) {
    protocol_ = protocol;
    note("Device.SetProtocol", L"", Quil::widen(protocol));
}

std::string Device::GetHostAddress() {
    note("Device.GetHostAddress", L"", Quil::widen(answers_.hostAddress));
    return answers_.hostAddress;
}

bool Device::IsIPv6() {
    note("Device.IsIPv6", L"", yesNo(answers_.ipv6));
    return answers_.ipv6;
}

bool GetDeviceModel(Device& device, std::wstring& model) {
    const auto& reported = device.answers().model;
    note("GetDeviceModel", L"", reported ? *reported : L"unknown");
    // An unknown model leaves the caller's string untouched.
    if (!reported) return false;
    model = *reported;
    return true;
}

void GetUserAuthenticationType(Device& device, std::wstring& type, const std::wstring& modelName,
                               const std::wstring& deviceModel) {
    type = device.answers().authenticationType;
    note("GetUserAuthenticationType", modelName + L" / " + deviceModel, type);
}

bool IsSnmpAllowed(const Quil::Properties& config) {
    const Quil::Property* setting = config.find("quillnest.snmp.allowed");
    // A missing setting counts as allowed; only one that is present and false forbids.
    const bool allowed = !setting || setting->toBool();
    note("IsSnmpAllowed", L"", yesNo(allowed));
    return allowed;
}

// Taking arrays by reference makes the compiler enforce the buffer length. The outputs host, ipv6
// and second are written only when an address is given; with a null device, or a result of 0 or
// 10, they keep their old contents.
int ResolveDeviceAddress(const wchar_t (&printerName)[kDeviceAddressBufferLength], int reserved,
                         wchar_t (&host)[kDeviceAddressBufferLength], bool& ipv6, bool& second, bool refresh,
                         Device* device) {
    Quil::StandIn::ServiceCall call;
    call.operation = "ResolveDeviceAddress";
    call.printerCall = true;
    // The bounded length stops at the buffer's end even if the name fills it without a terminator.
    call.printer.assign(printerName, wcsnlen(printerName, kDeviceAddressBufferLength));
    call.subject = number(reserved) + (refresh ? L" refresh" : L"");
    if (!device) {
        call.detail = L"0 (no device)";
        Quil::StandIn::record(std::move(call));
        return 0;
    }
    const Device::Answers& a = device->answers();
    const int result = a.resolveResult;
    call.detail = number(result);
    if (result != 0 && result != 10) {
        const std::wstring address = Quil::widen(a.hostAddress);
        // One place is kept for the terminator, which copy does not write; a longer address is cut
        // to fit, and the record shows the cut form.
        const std::size_t n = std::min(address.size(), kDeviceAddressBufferLength - 1);
        address.copy(host, n);
        host[n] = L'\0';
        ipv6 = a.ipv6;
        second = false;
        call.detail += L" " + address.substr(0, n) + (a.ipv6 ? L" ipv6" : L"");
    }
    Quil::StandIn::record(std::move(call));
    return result;
}

namespace {

bool isHexDigit(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }

// A dotted IPv4 address: four decimal numbers 0..255 without leading zeros.
bool isDottedIPv4(std::wstring_view s) {
    int parts = 0;
    std::size_t i = 0;
    while (true) {
        std::size_t start = i;
        unsigned value = 0;
        while (i < s.size() && s[i] >= L'0' && s[i] <= L'9' && i - start < 3) value = value * 10 + (s[i++] - L'0');
        const std::size_t digits = i - start;
        // At most three digits are read, so value cannot exceed 999. "0" passes, "256" fails the
        // range and "01" the leading zero; in "1234" the fourth digit is then found where a dot is
        // due.
        if (digits == 0 || value > 255 || (digits > 1 && s[start] == L'0')) return false;
        ++parts;
        // "1.2.3" ends here with 3 parts and fails; "1.2.3.4.5" fails on the next line, at the dot
        // after the fourth part.
        if (i == s.size()) return parts == 4;
        if (s[i] != L'.' || parts == 4) return false;
        ++i;
    }
}

}  // namespace

bool IsIPv6Address(const std::wstring& host) {
    std::wstring_view s(host);
    const std::size_t zone = s.find(L'%');
    // A zone is checked and cut off before the address is parsed: "fe80::1%eth0" goes on as
    // "fe80::1", while "fe80::1%" is refused for its empty zone.
    if (zone != std::wstring_view::npos) {
        const std::wstring_view id = s.substr(zone + 1);
        if (id.empty()) return false;
        for (wchar_t c : id)
            if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'.' ||
                  c == L'_' || c == L'-'))
                return false;
        s = s.substr(0, zone);
    }
    // The shortest address is "::".
    if (s.size() < 2) return false;
    const std::size_t gap = s.find(L"::");
    // Searching from gap + 1 refuses ":::" as well as "1::2::3".
    if (gap != std::wstring_view::npos && s.find(L"::", gap + 1) != std::wstring_view::npos) return false;
    // Groups on either side of the gap (or all of them without one).
    int groups = 0;
    // Adds the groups of one part to the total and returns false if the part is malformed. The
    // flag last marks the part that ends the address, where alone a dotted IPv4 tail may stand.
    const auto countGroups = [&](std::wstring_view part, bool last) {
        // Nothing beside the gap is valid, as on the left of "::1".
        if (part.empty()) return true;
        std::size_t i = 0;
        while (true) {
            const std::size_t end = part.find(L':', i);
            const std::wstring_view g = part.substr(i, end == std::wstring_view::npos ? std::wstring_view::npos : end - i);
            if (last && end == std::wstring_view::npos && g.find(L'.') != std::wstring_view::npos) {
                if (!isDottedIPv4(g)) return false;
                // An IPv4 tail fills 32 bits, the room of two 16-bit groups.
                groups += 2;
                return true;
            }
            // An empty group comes from a stray colon, as in "1:" or ":1".
            if (g.empty() || g.size() > 4) return false;
            for (wchar_t c : g)
                if (!isHexDigit(c)) return false;
            ++groups;
            if (end == std::wstring_view::npos) return true;
            i = end + 1;
        }
    };
    if (gap == std::wstring_view::npos) return countGroups(s, true) && groups == 8;
    if (!countGroups(s.substr(0, gap), false) || !countGroups(s.substr(gap + 2), true)) return false;
    return groups <= 7;
}
