// What the Others tab offers by the user's rights each time it is shown,
// the tab's selection told to the framework, and the device link's state.
#include <gtest/gtest.h>

#include "others_fixture.h"

namespace others_test {
namespace {

// The helpers switch tabs through XUL::UserAgent instead of calling the plugin's handler, so
// whatever the plugin ties to a tab being shown runs as it would for a user.
struct Availability : OthersFixture {
    void showOthers() { XUL::UserAgent(gui).selectTab(L"tab_others"); }
    void showBasic() { XUL::UserAgent(gui).selectTab(L"tab_basic"); }
    bool enabled(const char* id) { return control(id)->isEnabled(); }
};

// One row of rights and model options, with the button states expected after the tab is shown.
// `mode` is handed to attachTab, and `checks` is the exact sequence of rights questions, so an
// extra or missing question fails too.
struct RightsCase {
    const char* name;
    bool admin;
    bool manages;
    const char* mode;
    const char* modelSelection;
    const char* modelNumber;
    bool printerButtons;  // "Import", "Export"
    bool customPaper;     // "but_CusPapSiz"
    bool snmpSettings;    // "but_othSnmpSet"
    Lines checks;
};

void PrintTo(const RightsCase& c, std::ostream* os) { *os << c.name; }

struct RightsPerButton : Availability, ::testing::WithParamInterface<RightsCase> {};

// Rights and model options are put in place before the tab is attached, and the buttons are read
// after Others has been selected.
TEST_P(RightsPerButton, OnEveryShowingOfTheTab) {
    const RightsCase& c = GetParam();
    SdkStandIn::setAdminRights(c.admin);
    SdkStandIn::setCanManagePrinter(L"P1", c.manages);
    set("ModelSelection", c.modelSelection);
    set("ModelNumber", c.modelNumber);
    attachTab(c.mode);
    // The result is dropped on purpose: reading the log clears it, so what attaching logged does
    // not count among the questions compared below.
    calls();
    showOthers();
    EXPECT_EQ(enabled("Import"), c.printerButtons);
    EXPECT_EQ(enabled("Export"), c.printerButtons);
    EXPECT_EQ(enabled("but_CusPapSiz"), c.customPaper);
    EXPECT_EQ(enabled("but_othSnmpSet"), c.snmpSettings);
    // The flag follows the administrator right alone. In "printer_refused" it is expected true
    // although all four buttons are off.
    EXPECT_EQ(plugin->canAdminister, c.admin);
    // "C" takes in both the CheckAdminRights and the CanManagePrinter lines, so their order is
    // compared as well.
    EXPECT_EQ(calls("C"), c.checks);
}

const Lines kBoth{"CheckAdminRights Import: yes", "CanManagePrinter [P1]: yes"};
const Lines kRefused{"CheckAdminRights Import: yes", "CanManagePrinter [P1]: no"};
// There is no CanManagePrinter line here: once the first check says no, the printer is not asked.
// "no_rights" shows it, since P1 would have answered yes.
const Lines kNoAdmin{"CheckAdminRights Import: no"};

// Import and Export need both answers to be yes. The custom paper button also goes off for
// "Universal", unless the model number is "KRV", and even then it needs the rights. In "PDC" mode
// the SNMP button stays on without rights, where "DocProp" turns it off.
INSTANTIATE_TEST_SUITE_P(
    Others, RightsPerButton,
    ::testing::Values(
        RightsCase{"administrator", true, true, "DocProp", "EX-PERO", "P4020", true, true, true, kBoth},
        RightsCase{"no_rights", false, true, "DocProp", "EX-PERO", "P4020", false, false, false, kNoAdmin},
        RightsCase{"printer_refused", true, false, "DocProp", "EX-PERO", "P4020", false, false, false, kRefused},
        RightsCase{"no_rights_in_pdc", false, false, "PDC", "EX-PERO", "P4020", false, false, true, kNoAdmin},
        RightsCase{"universal_administrator", true, true, "DocProp", "Universal", "P4020", true, false, true, kBoth},
        RightsCase{"universal_krv_administrator", true, true, "DocProp", "Universal", "KRV", true, true, true, kBoth},
        RightsCase{"universal_krv_no_rights", false, true, "DocProp", "Universal", "KRV", false, false, false,
                   kNoAdmin}),
    [](const auto& info) { return std::string(info.param.name); });

// The rights go yes, no, yes over three showings. Import, Export and the custom paper button
// follow each answer, while the SNMP button is switched off by the refusal and not switched on
// again by a later showing.
TEST_F(Availability, RightsAreCheckedAgainAtEachShowingButTheSnmpButtonStaysOff) {
    attachTab();
    showOthers();
    EXPECT_TRUE(enabled("Import"));
    SdkStandIn::setAdminRights(false);
    // Leaving for the Basic tab first makes the next call a new selection of Others.
    showBasic();
    showOthers();
    EXPECT_FALSE(enabled("Import"));
    EXPECT_FALSE(enabled("but_othSnmpSet"));
    SdkStandIn::setAdminRights(true);
    showBasic();
    showOthers();
    for (const char* id : {"Import", "Export", "but_CusPapSiz"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(enabled(id));
    }
    EXPECT_FALSE(enabled("but_othSnmpSet"));
}

// The interface is put together by hand here, because attachTab would bring the usual tab content.
// The overlay adds an Others tab with nothing in it, so the check has no Import button to be tied
// to and is logged as "(no control)".
TEST_F(Availability, WithoutThePrinterButtonsTheRightsAreStillAsked) {
    gui->addOverlay(L"chrome://base/content/main.xul");
    gui->addOverlayText(R"(<overlay><tabpage id="tab_others" label="Others"/></overlay>)", L"bare.xul");
    host->getConfig()["UIMode"] = "DocProp";
    plugin = make();
    plugin->gui = gui;
    plugin->OnGUILoaded(gui);
    gui->notifyLoaded();
    gui->show();
    calls();
    showOthers();
    EXPECT_EQ(calls("CheckAdminRights"), Lines{"CheckAdminRights (no control): yes"});
}

// Four selections are made and two of them are Others, so both the plugin's own counter and the
// host's list must show 2. Counting each selection would give 4.
TEST_F(Availability, OnlySelectingTheOthersTabTellsTheFramework) {
    attachTab();
    const auto others = [&] {
        int n = 0;
        // The comparison adds 1 for an entry of this plugin and 0 for another's.
        for (const Quil::IPlugin* p : host->tabSelections()) n += p == plugin.get();
        return n;
    };
    for (const wchar_t* page : {L"tab_finishing", L"tab_others", L"tab_basic", L"tab_others"})
        XUL::UserAgent(gui).selectTab(page);
    EXPECT_EQ(plugin->tabSelectedCount(), 2);
    EXPECT_EQ(others(), 2);
}

// `before` is the link's state forced just ahead of the option change, and `after` the state
// expected once the change was handled.
struct LinkCase {
    const char* name;
    const char* option;
    const char* device;  // "network", "local" or "none"
    bool before;
    bool after;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

struct DeviceLinkState : Availability, ::testing::WithParamInterface<LinkCase> {};

// The option is first set to its opposite, so that the second set is a real change. The link is
// forced to `before` between the two, which wipes out what the first set did to it.
TEST_P(DeviceLinkState, FollowsTheOptionAndTheDevice) {
    const LinkCase& c = GetParam();
    attachTab();
    // For "none" no device is added at all, which is not the same case as a device that is not on
    // the network.
    if (std::string(c.device) != "none") addDevice()->answers().network = std::string(c.device) == "network";
    set("DeckVistaLink", c.option == std::string("False") ? "True" : "False");
    auto link = control("txtlnk_DeckVis");
    link->setEnabled(c.before);
    set("DeckVistaLink", c.option);
    EXPECT_EQ(link->isEnabled(), c.after);
    EXPECT_TRUE(link->isVisible());
}

// "False" disables the link even for a network device, and "True" enables it for a network device
// and disables it for a local one. Without a device "True" leaves the link as it was, which takes
// two rows to show: on stays on, off stays off.
INSTANTIATE_TEST_SUITE_P(Others, DeviceLinkState,
                         ::testing::Values(LinkCase{"off", "False", "network", true, false},
                                           LinkCase{"on_a_network_device", "True", "network", false, true},
                                           LinkCase{"on_a_local_device", "True", "local", true, false},
                                           LinkCase{"on_without_a_device_enabled", "True", "none", true, true},
                                           LinkCase{"on_without_a_device_disabled", "True", "none", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace others_test
