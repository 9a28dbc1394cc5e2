// The wiring steps that shape the tab: the LDAP row, the SNMP default, and
// the default menu and LDAP server lists.
#include <gtest/gtest.h>

#include "others_fixture.h"
#include "support/test_cases.h"

namespace others_test {
namespace {

// The first text is looked for in the default model and the second put in its place, so the model
// is customised as Universal while the ModelSelection option can still say something else.
const char kCustomModelSelection[] = R"(<entry name="ModelSelection" value="EX-PERO"/>)";
const char kCustomUniversal[] = R"(<entry name="ModelSelection" value="Universal"/>)";

struct Steps : OthersFixture {
    // Flattens the list to one "value|text" string per item, in list order, so a single comparison
    // checks count, order, values and texts together. An item with value "page" and text "From the
    // page" comes out as "page|From the page".
    std::vector<std::string> items(const char* id) {
        std::vector<std::string> out;
        SmartPtr<XUL::ComboBox> list = control<XUL::ComboBox>(id);
        auto data = list->getData();
        for (std::size_t i = 0; i < data->getCount(); ++i) {
            auto& item = data->getItem(i);
            out.push_back(Quil::narrow(item.getValue()) + "|" + Quil::narrow(item.getText()));
        }
        return out;
    }
    // An index at or past the item count stands for no selection. In an empty list every index is
    // past the end, so the check holds there too.
    bool nothingSelected(const char* id) {
        auto data = control<XUL::ComboBox>(id)->getData();
        return data->getSelectedIndex() >= data->getCount();
    }
};

// One row of the table: the first five settings are the input, the rest is what the tab must look
// like once it is wired. The model's customisation and the ModelSelection option are separate
// columns because the row and the list each follow a different one.
struct LdapRowCase {
    const char* name;
    // Replaces the entry in the model itself; modelSelection below sets the option of the same
    // name.
    bool customUniversal;
    const char* modelSelection;
    const char* kR3Model;
    const char* authentication;
    // Server names joined by "#", so "alpha#beta" stands for two servers.
    const char* names;
    bool rowShown;      // hbx_LDAP visible and enabled
    bool listEnabled;   // the combo box and its label
    bool connected;
    // The test sets the option to "alpha" beforehand, so an empty text here means that the wiring
    // cleared it.
    const char* ldapAfter;
    // The expected items as items() writes them, value before text.
    std::vector<std::string> listed;
};
CASE_PRINTS_ITS_NAME(LdapRowCase)

const LdapRowCase kLdapRowCases[] = {
    {"LDAP with servers", false, "EX-PERO", "False", "LDAP", "alpha#beta", true, true, true, "alpha",
     {"alpha|alpha", "beta|beta"}},
    {"LDAP without servers", false, "EX-PERO", "False", "LDAP", "", true, false, false, "", {}},
    {"local authentication", false, "EX-PERO", "False", "Local", "alpha#beta", false, true, false, "", {}},
    {"no authentication", false, "EX-PERO", "False", "Off", "alpha", false, true, false, "", {}},
    {"kR3 model", false, "EX-PERO", "True", "LDAP", "alpha#beta", false, true, false, "", {}},
    // The row follows the customisation, the list the model's option.
    {"customised as Universal", true, "EX-PERO", "False", "LDAP", "alpha#beta", false, true, false, "",
     {"alpha|alpha", "beta|beta"}},
    {"model option Universal", false, "Universal", "False", "LDAP", "alpha#beta", true, true, true, "alpha", {}},
};

using StepsLdapRow = WithCases<Steps, LdapRowCase>;

// Runs the wiring on each row of the table and checks the row, the list, the handler and the
// option separately, because they do not move together. With LDAP and no servers, for example, the
// row stays shown while the list and its label are disabled.
TEST_P(StepsLdapRow, LdapRowRule) {
    const auto& c = GetParam();
    // The model is put in place before the options, so that the values below are set on the model
    // the tab will work with.
    if (c.customUniversal) useModel(defaultModelWith({{kCustomModelSelection, kCustomUniversal}}));
    set("ModelSelection", c.modelSelection);
    set("kR3Model", c.kR3Model);
    set("UserAuthenticationType", c.authentication);
    set("LDAPServerNames", c.names);
    set("LDAP", "alpha");
    attachTab("DocProp", false);
    auto row = control("hbx_LDAP");
    // The row is shown and enabled as one, so a single column serves both checks. The list inside
    // has its own enabled state and can be enabled while the row around it is not.
    EXPECT_EQ(row->isVisible(), c.rowShown);
    EXPECT_EQ(row->isEnabled(), c.rowShown);
    EXPECT_EQ(control("LDAP")->isEnabled(), c.listEnabled);
    EXPECT_EQ(control("LDAPServerNamesLabel")->isEnabled(), c.listEnabled);
    // Counts just the plugin's own handlers on the list. A hidden row or an empty server setting
    // must leave none, and a connected list must have exactly one, as a second would run each
    // selection twice.
    EXPECT_EQ(handlersOf(control<XUL::ComboBox>("LDAP")->selectionChanged, plugin.get()).size(),
              c.connected ? 1u : 0u);
    // "alpha" survives in just the two connected rows of the table; in the others the wiring
    // leaves the option empty.
    EXPECT_EQ(option("LDAP"), c.ldapAfter);
    EXPECT_EQ(items("LDAP"), c.listed);
    // Filling the list must not select an item, not even where the option already names one of the
    // listed servers.
    EXPECT_TRUE(nothingSelected("LDAP"));
    // The combo box is registered with the plugin whatever the row's outcome, also when it has no
    // handler and no items.
    EXPECT_EQ(plugin->comboBoxes.count("LDAP"), 1u);
}

// Test names may hold only letters, digits and underscores, while the case names contain blanks,
// so they pass through CaseLabel together with their index.
INSTANTIATE_TEST_SUITE_P(Table, StepsLdapRow, ::testing::ValuesIn(kLdapRowCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

// LDAP authentication without server names is the one state in which the rule leaves the row as it
// finds it. Both starting states are tried, since a rule that forced the row either way would
// still pass with one of them.
TEST_F(Steps, LdapWithoutServersNeitherShowsNorHidesTheRow) {
    set("UserAuthenticationType", "LDAP");
    // No server names are set up to here, so the wiring has already met the undecided state once.
    attachTab();
    auto row = control("hbx_LDAP");
    for (bool shown : {false, true}) {
        row->setVisible(shown);
        row->setEnabled(shown);
        // Called directly, because the row has to be put into a known state after the wiring and
        // before the rule runs.
        plugin->ApplyLdapRowRule();
        EXPECT_EQ(row->isVisible(), shown);
        EXPECT_EQ(row->isEnabled(), shown);
    }
    // With servers the row is shown and enabled again.
    set("LDAPServerNames", "alpha");
    // The loop ends with the row shown, so these last checks prove that the rule does not hide a
    // row that has servers.
    plugin->ApplyLdapRowRule();
    EXPECT_TRUE(row->isVisible());
    EXPECT_TRUE(row->isEnabled());
}

// The names are split at "#", and the leading, doubled and trailing separators in "#alpha##beta
// gamma#" would each give an empty name. Just "alpha" and "beta gamma" are left; the blank inside
// a name does not split it.
TEST_F(Steps, LdapServerListKeepsThePagesItemsAndDropsEmptyNames) {
    set("UserAuthenticationType", "LDAP");
    set("LDAPServerNames", "#alpha##beta gamma#");
    // The page is loaded by hand instead of through attachTab, because an item has to be in the
    // list before the plugin fills it.
    gui->addOverlay(L"chrome://base/content/main.xul");
    gui->addOverlay(L"chrome://base/content/tab_others.xul");
    // pushBack takes the text first and the value second, the reverse of the order in which
    // items() prints them.
    SmartPtr<XUL::DefaultListData>(control<XUL::ComboBox>("LDAP")->getData())->pushBack(L"From the page", L"page");
    host->getConfig()["UIMode"] = "DocProp";
    plugin = make();
    plugin->gui = gui;
    // This call does the wiring. It must come after the item was added, or the test would not show
    // that existing items are kept and the servers appended behind them.
    plugin->OnGUILoaded(gui);
    EXPECT_EQ(items("LDAP"), (std::vector<std::string>{"page|From the page", "alpha|alpha", "beta gamma|beta gamma"}));
}

// The settings alone would give one item. With the host's main document taken away the list stays
// empty, although the tab's own document is there.
TEST_F(Steps, LdapServerListIsReadFromTheHostsMainDocument) {
    set("UserAuthenticationType", "LDAP");
    set("LDAPServerNames", "alpha");
    // Must happen before the tab is attached, since the list is filled during the wiring.
    host->setGUI(nullptr);
    attachTab();
    EXPECT_TRUE(items("LDAP").empty());
}

// One row of the table for the SNMP default. Which explicit value counts depends on
// xmlCustomisation: "true" looks at explicitXml, "false" at explicitJob. The rows give the two
// different values where it matters, so that reading the wrong one shows.
struct SnmpCase {
    const char* name;
    // Compared exactly. With "TRUE" neither branch applies and the option keeps its value: the row
    // starts at "None" and ends there, although explicitJob says "SNMPCommunication".
    const char* xmlCustomisation;
    const char* snmpSupported;  // null: the customisation has no such entry
    // An explicit value wins even where SNMP is unsupported. If it is empty, a supporting model
    // switches SNMP on and a model without support leaves the option alone.
    const char* explicitXml;
    const char* explicitJob;
    // Chosen to differ from the expected result wherever the wiring has to write; where both are
    // equal the row shows that nothing was changed.
    const char* before;
    const char* after;
};
CASE_PRINTS_ITS_NAME(SnmpCase)

const SnmpCase kSnmpCases[] = {
    {"customised, supported, no explicit value", "true", "True", "", "None", "None", "SNMPCommunication"},
    {"customised, explicit None", "true", "True", "None", "SNMPCommunication", "SNMPCommunication", "None"},
    {"customised, explicit None, unsupported", "true", "False", "None", "None", "SNMPCommunication", "None"},
    {"customised, explicit on, unsupported", "true", "False", "SNMPCommunication", "None", "None",
     "SNMPCommunication"},
    {"customised, unsupported, no explicit value", "true", "False", "", "None", "SNMPCommunication",
     "SNMPCommunication"},
    {"customised without the entry", "true", nullptr, "SNMPCommunication", "SNMPCommunication", "None", "None"},
    {"not customised", "false", "True", "None", "SNMPCommunication", "None", "SNMPCommunication"},
    {"not customised, explicit None", "false", "True", "SNMPCommunication", "None", "SNMPCommunication", "None"},
    {"another value", "TRUE", "True", "", "SNMPCommunication", "None", "None"},
};

using StepsSnmp = WithCases<Steps, SnmpCase>;

// Builds the model and the options of one row, lets the wiring run and reads the option back.
TEST_P(StepsSnmp, SnmpDefault) {
    const auto& c = GetParam();
    // The entry as it stands in the default model; it is the text to be replaced, so it has to
    // match the model's own spelling.
    const std::string supported = R"(<entry name="SNMPSupported" value="True"/>)";
    // A null value replaces the entry with nothing and so removes it. That differs from "False":
    // without the entry even an explicit value is not taken over.
    useModel(defaultModelWith(
        {{supported, c.snmpSupported ? R"(<entry name="SNMPSupported" value=")" + std::string(c.snmpSupported) +
                                           R"("/>)"
                                     : std::string()}}));
    set("XMLCustomisation", c.xmlCustomisation);
    set("ExplicitXMLJobSNMPCommunication", c.explicitXml);
    set("ExplicitJobSNMPCommunication", c.explicitJob);
    set("JobSNMPCommunication", c.before);
    // The wiring run by this call is what turns the "before" value into the "after" value.
    attachTab();
    EXPECT_EQ(option("JobSNMPCommunication"), c.after);
}

INSTANTIATE_TEST_SUITE_P(Table, StepsSnmp, ::testing::ValuesIn(kSnmpCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

// Each of the three options starts with a value the wiring must change, so each leaves one record.
// The test pins both the way a change is applied and the order of the three steps.
TEST_F(Steps, TheWiringsChangesAreAppliedAtOnceEachAsOneTransition) {
    set("LDAP", "stale");
    set("DefMenuSettings", "cmb_DefMenSet_tab_gone");
    // Drops the records of the settings made above, so the log holds just what the wiring does.
    host->clearTransitionLog();
    attachTab("DocProp", false);
    std::vector<std::string> applied;
    for (const auto& r : host->transitionLog()) {
        EXPECT_FALSE(r.announceAll);
        EXPECT_TRUE(r.applyRules);
        EXPECT_FALSE(r.posted);
        // Stops the test if it fails, because the next line reads the first pair. One pair per
        // record means that the three changes are not bundled into one transition.
        ASSERT_EQ(r.pairs.size(), 1u);
        applied.push_back(r.pairs[0].first + "=" + r.pairs[0].second.text());
    }
    // Order matters in this comparison: the LDAP row, then the SNMP default, then the default
    // menu.
    EXPECT_EQ(applied, (std::vector<std::string>{"LDAP=", "JobSNMPCommunication=SNMPCommunication",
                                                 "DefMenuSettings=cmb_DefMenSet_tab_basic"}));
}

// Each tab of the main document becomes an item whose value is the tab's id behind
// "cmb_DefMenSet_" and whose text is the tab's label, still an unresolved string reference. The
// option names a listed tab, so it is kept, but the list does not select it.
TEST_F(Steps, DefaultMenuListsTheTabsOfTheMainDocument) {
    set("DefMenuSettings", "cmb_DefMenSet_tab_others");
    attachTab("DocProp", false);
    EXPECT_EQ(items("cmb_DefMenSet"), (std::vector<std::string>{"cmb_DefMenSet_tab_basic|$IDS_TAB_BASIC;",
                                                                "cmb_DefMenSet_tab_finishing|$IDS_TAB_FINISHING;",
                                                                "cmb_DefMenSet_tab_others|$IDS_TAB_OTHERS;"}));
    EXPECT_TRUE(nothingSelected("cmb_DefMenSet"));
    EXPECT_EQ(option("DefMenuSettings"), "cmb_DefMenSet_tab_others");
    // Filling again appends: the list is not emptied first.
    plugin->PopulateDefMenuSettings();
    // Three tabs from the wiring and the same three from the second call.
    EXPECT_EQ(items("cmb_DefMenSet").size(), 6u);
}

// One row of the table for the option that names the default menu: its value before the wiring,
// whether the host has a main document, and its value after.
struct DefMenuCase {
    const char* name;
    const char* current;
    // False takes the host's document away. There are then no tabs to match, so even the name of a
    // real tab falls back to the basic one.
    bool mainDocument;
    const char* after;
};
CASE_PRINTS_ITS_NAME(DefMenuCase)

const DefMenuCase kDefMenuCases[] = {
    {"a tab of the document", "cmb_DefMenSet_tab_finishing", true, "cmb_DefMenSet_tab_finishing"},
    {"a tab the document lacks", "cmb_DefMenSet_tab_gone", true, "cmb_DefMenSet_tab_basic"},
    {"no main document", "cmb_DefMenSet_tab_finishing", false, "cmb_DefMenSet_tab_basic"},
};

using StepsDefMenu = WithCases<Steps, DefMenuCase>;

// The option is kept when it names a tab found in the main document and is otherwise reset to the
// basic tab.
TEST_P(StepsDefMenu, DefaultMenuFallsBackToTheBasicTab) {
    const auto& c = GetParam();
    if (!c.mainDocument) host->setGUI(nullptr);
    set("DefMenuSettings", c.current);
    attachTab();
    EXPECT_EQ(option("DefMenuSettings"), c.after);
}

INSTANTIATE_TEST_SUITE_P(Table, StepsDefMenu, ::testing::ValuesIn(kDefMenuCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

// The SNMP check box, its permission and the network settings button.
struct Snmp : OthersFixture {
    // Clicks through the user agent, so the control's own handling and the connected handlers both
    // run.
    void click(const char* id) { XUL::UserAgent(gui).click(Quil::widen(id)); }
    // A model where toner saving forbids talking to the device by SNMP.
    void useSnmpRule() {
        // The closing tag is replaced by the rule followed by the same tag, which adds the rule at
        // the end of the model's permissions. Setting TonerSave to "True" then forbids the option
        // and "False" allows it again.
        useModel(defaultModelWith({{"</permissions>", R"(<forbid feature="JobSNMPCommunication" option="SNMPCommunication">
      <when feature="TonerSave" option="True"/>
    </forbid></permissions>)"}}));
    }
};

// One click must give one transition carrying all three settings. Written one after the other,
// they would show up as three lines and be out of step in between.
TEST_F(Snmp, TheBoxWritesTheJobAndBothExplicitSettingsInOneStep) {
    attachTab();
    auto box = control<XUL::CheckBox>("ePTKWJobSNMPCommunication");
    // Both values are worked out before the first click. A box that starts checked gives "None"
    // and then "SNMPCommunication", an unchecked one the reverse, so the test does not depend on
    // the starting state.
    for (const char* value : {box->isChecked() ? "None" : "SNMPCommunication",
                              box->isChecked() ? "SNMPCommunication" : "None"}) {
        SCOPED_TRACE(value);
        host->clearTransitionLog();
        click("ePTKWJobSNMPCommunication");
        const std::string v = value;
        EXPECT_EQ(transitions(), Lines{"JobSNMPCommunication=" + v + " ExplicitJobSNMPCommunication=" + v +
                                       " ExplicitXMLJobSNMPCommunication=" + v});
        EXPECT_EQ(box->isChecked(), v == "SNMPCommunication");
    }
}

// The opposite direction to the click: a change of the option from elsewhere must reach the box.
TEST_F(Snmp, TheOptionChecksTheBox) {
    attachTab();
    auto box = control<XUL::CheckBox>("ePTKWJobSNMPCommunication");
    set("JobSNMPCommunication", "SNMPCommunication");
    EXPECT_TRUE(box->isChecked());
    set("JobSNMPCommunication", "None");
    EXPECT_FALSE(box->isChecked());
}

// The two controls are not symmetrical. Forbidding the option disables both, but allowing it again
// enables just the box; the button stays disabled.
TEST_F(Snmp, ForbiddenItDisablesTheBoxAndTheButtonAllowedAgainOnlyTheBox) {
    useSnmpRule();
    attachTab();
    auto box = control("ePTKWJobSNMPCommunication");
    auto button = control("but_othSnmpSet");
    set("TonerSave", "True");
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    set("TonerSave", "False");
    EXPECT_TRUE(box->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    // Events for the other option change nothing.
    ModelEnableChange other{"JobSNMPCommunication", Quil::Property("None"), false};
    // The event says that "None" became unavailable. The handler reacts to the "SNMPCommunication"
    // value, so a box that is enabled must stay so.
    plugin->OnJobSnmpCommunicationEnableChanged(other);
    EXPECT_TRUE(box->isEnabled());
}

// The same rule and the same change as in the test before, but in PDC mode both controls stay
// enabled.
TEST_F(Snmp, InPdcModeThePermissionLeavesTheControlsAlone) {
    useSnmpRule();
    attachTab("PDC");
    set("TonerSave", "True");
    EXPECT_TRUE(control("ePTKWJobSNMPCommunication")->isEnabled());
    EXPECT_TRUE(control("but_othSnmpSet")->isEnabled());
}

// An object with nothing but a count: the test needs to know whether a store was passed on, not
// what is in it.
struct Store : Quil::RefCount {};

TEST_F(Snmp, TheSettingsButtonRunsTheSdksNetworkSettingsOverTheTab) {
    attachTab();
    // Reading the recorded calls also empties them, so what attaching the tab recorded does not
    // mix with the click.
    calls();
    click("but_othSnmpSet");
    EXPECT_EQ(calls("NetworkSettingsDialog"), (Lines{"NetworkSettingsDialog chrome://base/content/main.xul: no store"}));
    // With the store the host handed to the plugin.
    plugin = SmartPtr<OthersPlugin>(SmartPtr<UIPlugin>(
        createPlugin(host.get(), Quil::Properties(), "others", nullptr, Quil::makeObject<Store>())));
    // This plugin has not been through OnGUILoaded, so it needs the document set by hand, and its
    // handler is called directly instead of through a click.
    plugin->gui = gui;
    plugin->OnSnmpSettingsButton(Quil::EventArg<XUL::Button>(control<XUL::Button>("but_othSnmpSet")));
    EXPECT_EQ(calls("NetworkSettingsDialog"), (Lines{"NetworkSettingsDialog chrome://base/content/main.xul: store"}));
    // The tab must leave the dialog to the SDK and show none of its own in either run.
    EXPECT_TRUE(dialogsShown().empty());
}

}  // namespace
}  // namespace others_test
