/*
 * Handles two clicks on the tab: one opens the version dialog, the other opens the device's web
 * page in the browser. For the web page, the host is found by SNMP resolution, from a discovery
 * address or from the device itself, depending on the job's SNMP option. Whatever the source, the
 * text goes through webPageOf, which checks its form before an address is built, and an empty
 * result ends the click without opening anything.
 */
#include <cwchar>
#include <string>

#include "others/others_plugin.h"
#include "quil/services/system.h"
#include "quil/strings.h"
#include "sdk/device.h"

namespace {

using Quil::SmartPtr;
namespace XUL = Quil::XUL;

const char* const kVersionPage = "chrome://base/content/dlg_versionInfo.xul";
constexpr std::size_t kBuffer = kDeviceAddressBufferLength;

// Copies text into a buffer of the SDK's size, cut to fit, always ended.
void copyInto(wchar_t (&buffer)[kBuffer], const std::wstring& text) {
    // One place is kept for the terminator: text of kBuffer - 1 characters or more is cut to
    // kBuffer - 1, which leaves the last index free for the zero.
    const std::size_t n = text.size() < kBuffer - 1 ? text.size() : kBuffer - 1;
    text.copy(buffer, n);
    buffer[n] = L'\0';
}

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool isAlnum(wchar_t c) { return isDigit(c) || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// A host name (labels of letters, digits and inner hyphens, at most 63
// each and 253 in all) or a dotted IPv4 address, which has the same form.
bool isHostName(const std::wstring& host) {
    if (host.empty() || host.size() > 253) return false;
    // Counts the characters of the current label and goes back to 0 at each dot. A dot that finds
    // 0 means an empty label, as in "a..b" or a leading dot.
    std::size_t label = 0;
    for (std::size_t i = 0; i < host.size(); ++i) {
        const wchar_t c = host[i];
        if (c == L'.') {
            if (label == 0 || host[i - 1] == L'-') return false;
            label = 0;
            continue;
        }
        // A hyphen needs a character before it in the same label, so "-a" fails here; "a-.b" fails
        // at the dot and "a-" at the final return.
        if (!isAlnum(c) && !(c == L'-' && label > 0)) return false;
        if (++label > 63) return false;
    }
    return label > 0 && host.back() != L'-';
}

// The device's web page at that host; empty when the host is no host name
// or address, so that nothing else can reach the browser.
std::wstring webPageOf(const std::wstring& host, bool ipv6) {
    if (ipv6 || IsIPv6Address(host)) {
        // The caller's flag alone is not enough: a host flagged as IPv6 whose text does not parse
        // as such gives no page.
        if (!IsIPv6Address(host)) return {};
        std::wstring inUrl;
        // A zone is written "%25" inside an address of a URL.
        for (wchar_t c : host) inUrl += c == L'%' ? std::wstring(L"%25") : std::wstring(1, c);
        // IPv6 needs the brackets, since its own colons would otherwise run into the port. A zone
        // ending in "%4" has become "%254" by now.
        return L"http://[" + inUrl + L"]:8080/?MAIN=DEVICE";
    }
    if (!isHostName(host)) return {};
    return L"http://" + host + L":8080/?MAIN=DEVICE";
}

}  // namespace

void OthersPlugin::OnVersionInfoClicked(Quil::EventArg<Quil::XUL::Button>) {
    UIHost& host = uiHost();
    SmartPtr<XUL::GUI> main = host.getGUI();
    SmartPtr<XUL::GUI> page = main ? main->openDialog(kVersionPage) : nullptr;
    if (!page) return;
    if (SmartPtr<XUL::Label> version{page->findControl(L"lblDriverVersion")}) {
        if (host.GetModel()->GetOption("Product").text() != "WEX") {
            version->setLabel(Quil::widen(configText("quillnest.driver.name")));
        } else {
            const std::string tech = configText("quillnest.driver.tech");
            // Product "WEX" names the driver by its technology. An unrecognised technology gives
            // null, and the label keeps the text it has in the dialog document.
            const wchar_t* text = tech == "UNIDRV"    ? L"$IDS_VARN_PD;"
                                  : tech == "PSCRIPT" ? L"$IDS_VARN_PD_PS;"
                                  : tech == "XPS"     ? L"$IDS_VARN_PD_XPS;"
                                                      : nullptr;
            if (text) version->setLabel(text);
        }
    }
    if (SmartPtr<XUL::Visible> plugins = page->findControl(L"pluginsVer")) {
        plugins->hide();
        // The container is hidden as well as the plug-in versions themselves.
        if (SmartPtr<XUL::Visible> container = plugins->getParentContainer()) container->hide();
    }
    page->show();
}

void OthersPlugin::OnDeckVistaLinkClicked(Quil::EventArg<Quil::XUL::Label> e) {
    UIHost& host = uiHost();
    const Model& m = *host.GetModel();
    if (m.GetOption("DeckVistaLink").text() == "False") return;
    // The click is checked against the link's own state too, as OnDeckVistaLinkOptionChanged may
    // have disabled it for a device not on the network.
    if (!e.sender || !e.sender->isEnabled()) return;
    SmartPtr<Device> device = host.GetDevice();
    if (!device) return;

    wchar_t hostBuffer[kBuffer] = {};
    bool ipv6 = false;
    if (m.GetOption("JobSNMPCommunication").text() == "SNMPCommunication") {
        wchar_t printer[kBuffer];
        copyInto(printer, Quil::widen(configText("quillnest.printer.name")));
        bool second = false;
        const int found = ResolveDeviceAddress(printer, 0, hostBuffer, ipv6, second, true, device.get());
        // A result of 0 ends the click; results other than 0 and 10 use the host and IPv6 flag
        // that the call filled in.
        if (found == 0) return;
        if (found == 10) {
            // The model's discovery address comes first and the customisation's entry is the
            // fallback. If both are empty, the empty host is refused further down and no page
            // opens.
            std::wstring address = m.GetOption("LocalDiscoveryIP").wtext();
            if (address.empty()) {
                const Quil::Properties customisation = host.GetCustomisation();
                if (const Quil::Property* given = customisation.find("LocalDiscoveryIP")) address = given->wtext();
            }
            if (!address.empty()) device->SetProtocol("TCPIP");
            copyInto(hostBuffer, address);
            // The flag is worked out again because the buffer now holds a different address from
            // the one the resolution reported on.
            ipv6 = IsIPv6Address(hostBuffer);
        }
    } else {
        copyInto(hostBuffer, Quil::widen(device->GetHostAddress()));
        ipv6 = device->IsIPv6();
    }
    // The length is bounded by the buffer size, so the read stays inside the array even without a
    // terminator.
    const std::wstring address = webPageOf(std::wstring(hostBuffer, wcsnlen(hostBuffer, kBuffer)), ipv6);
    if (address.empty()) return;
    ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, 1);
}
