// The version dialog and the device's web page link of the Others tab.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "others_fixture.h"
#include "quil/services/system.h"

namespace others_test {
namespace {

const wchar_t kVersionPage[] = L"chrome://base/content/dlg_versionInfo.xul";

// Holds what was read from the dialog while it was open. Both flags start as true, so a dialog
// that never ran its script fails the checks that expect false.
struct VersionInfo : OthersFixture {
    std::wstring label;
    bool pluginsShown = true, containerShown = true;

    // The script is registered before the click, because the click opens the dialog and the values
    // have to be read while its controls exist. The step captures `this` and writes straight into
    // the members.
    void open() {
        script(kVersionPage,
               {XUL::ScriptStep::run([this](XUL::UserAgent& user) {
                   XUL::GUI& d = *user.getGUI();
                   label = SmartPtr<XUL::Label>(d.findControl(L"lblDriverVersion"))->getAttribute(L"label");
                   SmartPtr<XUL::Visible> plugins = d.findControl(L"pluginsVer");
                   pluginsShown = plugins->isVisible();
                   // The container is asked separately, since a visible box around hidden content
                   // would still take its place in the dialog.
                   containerShown = plugins->getParentContainer()->isVisible();
               })},
               true);
        XUL::UserAgent(gui).click(L"but_VerInf");
    }
};

// An empty `tech` leaves the configuration key unset, which is a different case from a technology
// the dialog does not know.
struct LabelCase {
    const char* name;
    const char* product;
    std::optional<std::string> tech;
    const wchar_t* label;
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

struct VersionLabel : VersionInfo, ::testing::WithParamInterface<LabelCase> {};

// The driver name is configured for every row, so the WEX rows also show that it is passed over
// for that product. Name and technology are set before the tab is attached, the product afterwards
// but before the dialog opens.
TEST_P(VersionLabel, NamesTheDriverAndHidesThePlugins) {
    const LabelCase& c = GetParam();
    host->getConfig()["quillnest.driver.name"] = "Quill Driver 2.1";
    if (c.tech) host->getConfig()["quillnest.driver.tech"] = *c.tech;
    attachTab();
    model().GetSettings()["Product"] = c.product;
    open();
    EXPECT_EQ(label, c.label);
    EXPECT_FALSE(pluginsShown);
    EXPECT_FALSE(containerShown);
}

// "STD" shows the configured driver name whatever the technology. For "WEX" the technology picks a
// text key, and the match is case-sensitive: "PSCRIPT" gives the PostScript key, while "pscript"
// is treated like an absent one. UNIDRV expects the same key as those two.
INSTANTIATE_TEST_SUITE_P(
    Products, VersionLabel,
    ::testing::Values(LabelCase{"standard", "STD", "PSCRIPT", L"Quill Driver 2.1"},
                      LabelCase{"wex_unidrv", "WEX", "UNIDRV", L"$IDS_VARN_PD;"},
                      LabelCase{"wex_pscript", "WEX", "PSCRIPT", L"$IDS_VARN_PD_PS;"},
                      LabelCase{"wex_xps", "WEX", "XPS", L"$IDS_VARN_PD_XPS;"},
                      // Another technology leaves the page's own text.
                      LabelCase{"wex_other", "WEX", "pscript", L"$IDS_VARN_PD;"},
                      LabelCase{"wex_none", "WEX", std::nullopt, L"$IDS_VARN_PD;"}),
    [](const auto& info) { return std::string(info.param.name); });

// The label read from the dialog is still the key, as in the "wex_pscript" row. The toolkit has to
// turn it into the readable text.
TEST_F(VersionInfo, TheShownLabelIsLocalised) {
    host->getConfig()["quillnest.driver.tech"] = "PSCRIPT";
    attachTab();
    model().GetSettings()["Product"] = "WEX";
    open();
    EXPECT_EQ(toolkit->localize(label), L"PostScript printer driver");
}

// --- The device's web page ---

struct LinkCase {
    const char* name;
    bool snmp;                          // "JobSNMPCommunication" "SNMPCommunication"
    // In the rows below 1 stands for an address found, 0 for none, and 10 makes the link use the
    // discovery address instead of the device's host.
    int resolve;                        // the lookup's answer
    const char* hostAddress;            // the device's host (lookup and port)
    bool ipv6;                          // its IPv6 flag
    // Matters for the rows where the lookup answers 10; the others leave it empty.
    const char* discovery;              // "LocalDiscoveryIP" option
    std::optional<std::wstring> opened;  // none: nothing opened
    // It becomes "TCPIP" when a discovery address is taken, even if that address is then refused,
    // and is empty otherwise.
    const char* protocol;               // the device's protocol afterwards
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

struct DeviceLink : OthersFixture, ::testing::WithParamInterface<LinkCase> {};

// Calls the click handler directly with a link enabled by hand, because a disabled link opens
// nothing. The device's answers and the model's options have to be set before that call, as the
// address is worked out during it.
TEST_P(DeviceLink, OpensTheDevicePageAtItsAddress) {
    const LinkCase& c = GetParam();
    attachTab();
    auto device = addDevice();
    device->answers().resolveResult = c.resolve;
    device->answers().hostAddress = c.hostAddress;
    device->answers().ipv6 = c.ipv6;
    // "SNMPCommunication" sends the handler through the lookup; with "None" it takes the address
    // of the device's port and `resolve` plays no part in the expected result.
    model().GetSettings()["JobSNMPCommunication"] = c.snmp ? "SNMPCommunication" : "None";
    model().GetSettings()["LocalDiscoveryIP"] = c.discovery;
    SmartPtr<XUL::Label> link = control<XUL::Label>("txtlnk_DeckVis");
    link->enable();
    plugin->OnDeckVistaLinkClicked(Quil::EventArg<XUL::Label>(link));
    const auto opened = Quil::StandIn::openedAddresses();
    if (c.opened) {
        // Comparing the whole list also proves that the page was opened once and not twice.
        EXPECT_EQ(opened, std::vector<std::wstring>{*c.opened});
        EXPECT_EQ(calls("ShellExecuteW"), Lines{"ShellExecuteW " + Quil::narrow(*c.opened) + ": open 1"});
    } else {
        EXPECT_TRUE(opened.empty());
    }
    // Checked whether or not a page was opened, since the protocol can change without one.
    EXPECT_EQ(device->getProtocol(), c.protocol);
}

// An IPv6 address is put in brackets so that its colons cannot be mistaken for the port's, and the
// zone's "%" is written "%25": "fe80::1%eth0" becomes "[fe80::1%25eth0]". In "snmp_discovery_ipv6"
// the device's flag is false, so there the brackets follow from the text itself. An empty
// discovery address leaves the protocol alone, while "host/../x" sets it to "TCPIP" and is refused
// afterwards.
INSTANTIATE_TEST_SUITE_P(
    Addresses, DeviceLink,
    ::testing::Values(
        LinkCase{"port_ipv4", false, 1, "192.168.1.20", false, "", L"http://192.168.1.20:8080/?MAIN=DEVICE", ""},
        LinkCase{"port_host_name", false, 1, "printer-3.office.example", false, "",
                 L"http://printer-3.office.example:8080/?MAIN=DEVICE", ""},
        LinkCase{"port_ipv6", false, 1, "fe80::1", true, "", L"http://[fe80::1]:8080/?MAIN=DEVICE", ""},
        LinkCase{"port_ipv6_zone_written_for_a_url", false, 1, "fe80::1%eth0", true, "",
                 L"http://[fe80::1%25eth0]:8080/?MAIN=DEVICE", ""},
        LinkCase{"snmp_lookup", true, 1, "10.0.0.7", false, "", L"http://10.0.0.7:8080/?MAIN=DEVICE", ""},
        LinkCase{"snmp_lookup_ipv6", true, 1, "2001:db8::7", true, "", L"http://[2001:db8::7]:8080/?MAIN=DEVICE", ""},
        LinkCase{"snmp_no_address", true, 0, "10.0.0.7", false, "", std::nullopt, ""},
        LinkCase{"snmp_discovery_address", true, 10, "10.0.0.7", false, "172.16.0.9",
                 L"http://172.16.0.9:8080/?MAIN=DEVICE", "TCPIP"},
        LinkCase{"snmp_discovery_ipv6", true, 10, "", false, "2001:db8::9", L"http://[2001:db8::9]:8080/?MAIN=DEVICE",
                 "TCPIP"},
        // No address at all: nothing to open (and the protocol stays).
        LinkCase{"snmp_discovery_empty", true, 10, "10.0.0.7", false, "", std::nullopt, ""},
        // Text that is no host cannot reach the browser.
        LinkCase{"port_not_a_host", false, 1, "evil.example/?x=", false, "", std::nullopt, ""},
        LinkCase{"port_command_text", false, 1, "a b & calc", false, "", std::nullopt, ""},
        LinkCase{"port_ipv6_flag_on_no_address", false, 1, "not-an-address", true, "", std::nullopt, ""},
        LinkCase{"discovery_with_a_path", true, 10, "", false, "host/../x", std::nullopt, "TCPIP"},
        LinkCase{"discovery_too_long_is_cut_and_refused", true, 10, "", false,
                 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                 std::nullopt, "TCPIP"}),
    [](const auto& info) { return std::string(info.param.name); });

// The job's own discovery option is not set here, so the answer 10 has to find its address in the
// customisation. The altered model must be in use before the tab is attached.
TEST_F(OthersFixture, TheDiscoveryAddressFallsBackToTheCustomisation) {
    useModel(defaultModelWith({{"<entry name=\"LocalDiscoveryIP\" value=\"\"/>",
                                "<entry name=\"LocalDiscoveryIP\" value=\"172.16.0.1\"/>"}}));
    attachTab();
    auto device = addDevice();
    device->answers().resolveResult = 10;
    model().GetSettings()["JobSNMPCommunication"] = "SNMPCommunication";
    SmartPtr<XUL::Label> link = control<XUL::Label>("txtlnk_DeckVis");
    link->enable();
    plugin->OnDeckVistaLinkClicked(Quil::EventArg<XUL::Label>(link));
    EXPECT_EQ(Quil::StandIn::openedAddresses(), std::vector<std::wstring>{L"http://172.16.0.1:8080/?MAIN=DEVICE"});
}

// Each of the first three clicks lacks one condition while the others hold: a device, the option,
// an enabled link.
TEST_F(OthersFixture, TheLinkOpensNothingWhenOffDisabledOrWithoutADevice) {
    attachTab();
    SmartPtr<XUL::Label> link = control<XUL::Label>("txtlnk_DeckVis");
    const auto click = [&] { plugin->OnDeckVistaLinkClicked(Quil::EventArg<XUL::Label>(link)); };
    link->enable();
    click();  // no device
    auto device = addDevice();
    device->answers().hostAddress = "10.0.0.1";
    model().GetSettings()["DeckVistaLink"] = "False";
    click();
    model().GetSettings()["DeckVistaLink"] = "True";
    link->disable();
    click();
    // One look is enough for all three clicks, because the list of opened addresses adds up over
    // the test.
    EXPECT_TRUE(Quil::StandIn::openedAddresses().empty());
    // With all conditions met the same click opens a page, which shows that the silence before did
    // not come from the test's set-up.
    link->enable();
    click();
    EXPECT_EQ(Quil::StandIn::openedAddresses().size(), 1u);
}

}  // namespace
}  // namespace others_test
