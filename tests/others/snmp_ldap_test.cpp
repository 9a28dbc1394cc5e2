// The wiring steps that shape the tab: the LDAP row, the SNMP default, and
// the default menu and LDAP server lists.
#include <gtest/gtest.h>

#include "others_fixture.h"
#include "support/test_cases.h"

namespace others_test {
namespace {

const char kCustomModelSelection[] = R"(<entry name="ModelSelection" value="EX-PERO"/>)";
const char kCustomUniversal[] = R"(<entry name="ModelSelection" value="Universal"/>)";

struct Steps : OthersFixture {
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
    bool nothingSelected(const char* id) {
        auto data = control<XUL::ComboBox>(id)->getData();
        return data->getSelectedIndex() >= data->getCount();
    }
};

struct LdapRowCase {
    const char* name;
    bool customUniversal;
    const char* modelSelection;
    const char* kR3Model;
    const char* authentication;
    const char* names;
    bool rowShown;      // hbx_LDAP visible and enabled
    bool listEnabled;   // the combo box and its label
    bool connected;
    const char* ldapAfter;
    std::vector<std::string> listed;
};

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

TEST_P(StepsLdapRow, LdapRowRule) {
    const auto& c = GetParam();
    if (c.customUniversal) useModel(defaultModelWith({{kCustomModelSelection, kCustomUniversal}}));
    set("ModelSelection", c.modelSelection);
    set("kR3Model", c.kR3Model);
    set("UserAuthenticationType", c.authentication);
    set("LDAPServerNames", c.names);
    set("LDAP", "alpha");
    attachTab();
    auto row = control("hbx_LDAP");
    EXPECT_EQ(row->isVisible(), c.rowShown);
    EXPECT_EQ(row->isEnabled(), c.rowShown);
    EXPECT_EQ(control("LDAP")->isEnabled(), c.listEnabled);
    EXPECT_EQ(control("LDAPServerNamesLabel")->isEnabled(), c.listEnabled);
    EXPECT_EQ(handlersOf(control<XUL::ComboBox>("LDAP")->selectionChanged, plugin.get()).size(),
              c.connected ? 1u : 0u);
    EXPECT_EQ(option("LDAP"), c.ldapAfter);
    EXPECT_EQ(items("LDAP"), c.listed);
    EXPECT_TRUE(nothingSelected("LDAP"));
    EXPECT_EQ(plugin->comboBoxes.count("LDAP"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, StepsLdapRow, ::testing::ValuesIn(kLdapRowCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

TEST_F(Steps, LdapWithoutServersNeitherShowsNorHidesTheRow) {
    set("UserAuthenticationType", "LDAP");
    attachTab();
    auto row = control("hbx_LDAP");
    for (bool shown : {false, true}) {
        row->setVisible(shown);
        row->setEnabled(shown);
        plugin->ApplyLdapRowRule();
        EXPECT_EQ(row->isVisible(), shown);
        EXPECT_EQ(row->isEnabled(), shown);
    }
    // With servers the row is shown and enabled again.
    set("LDAPServerNames", "alpha");
    plugin->ApplyLdapRowRule();
    EXPECT_TRUE(row->isVisible());
    EXPECT_TRUE(row->isEnabled());
}

TEST_F(Steps, LdapServerListKeepsThePagesItemsAndDropsEmptyNames) {
    set("UserAuthenticationType", "LDAP");
    set("LDAPServerNames", "#alpha##beta gamma#");
    gui->addOverlay(L"chrome://base/content/main.xul");
    gui->addOverlay(L"chrome://base/content/tab_others.xul");
    SmartPtr<XUL::DefaultListData>(control<XUL::ComboBox>("LDAP")->getData())->pushBack(L"From the page", L"page");
    host->getConfig()["UIMode"] = "DocProp";
    plugin = make();
    plugin->gui = gui;
    plugin->OnGUILoaded(gui);
    EXPECT_EQ(items("LDAP"), (std::vector<std::string>{"page|From the page", "alpha|alpha", "beta gamma|beta gamma"}));
}

TEST_F(Steps, LdapServerListIsReadFromTheHostsMainDocument) {
    set("UserAuthenticationType", "LDAP");
    set("LDAPServerNames", "alpha");
    host->setGUI(nullptr);
    attachTab();
    EXPECT_TRUE(items("LDAP").empty());
}

struct SnmpCase {
    const char* name;
    const char* xmlCustomisation;
    const char* snmpSupported;  // null: the customisation has no such entry
    const char* explicitXml;
    const char* explicitJob;
    const char* before;
    const char* after;
};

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

TEST_P(StepsSnmp, SnmpDefault) {
    const auto& c = GetParam();
    const std::string supported = R"(<entry name="SNMPSupported" value="True"/>)";
    useModel(defaultModelWith(
        {{supported, c.snmpSupported ? R"(<entry name="SNMPSupported" value=")" + std::string(c.snmpSupported) +
                                           R"("/>)"
                                     : std::string()}}));
    set("XMLCustomisation", c.xmlCustomisation);
    set("ExplicitXMLJobSNMPCommunication", c.explicitXml);
    set("ExplicitJobSNMPCommunication", c.explicitJob);
    set("JobSNMPCommunication", c.before);
    attachTab();
    EXPECT_EQ(option("JobSNMPCommunication"), c.after);
}

INSTANTIATE_TEST_SUITE_P(Table, StepsSnmp, ::testing::ValuesIn(kSnmpCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

TEST_F(Steps, TheWiringsChangesAreAppliedAtOnceEachAsOneTransition) {
    set("LDAP", "stale");
    set("DefMenuSettings", "cmb_DefMenSet_tab_gone");
    host->clearTransitionLog();
    attachTab();
    std::vector<std::string> applied;
    for (const auto& r : host->transitionLog()) {
        EXPECT_FALSE(r.announceAll);
        EXPECT_TRUE(r.applyRules);
        EXPECT_FALSE(r.posted);
        ASSERT_EQ(r.pairs.size(), 1u);
        applied.push_back(r.pairs[0].first + "=" + r.pairs[0].second.text());
    }
    EXPECT_EQ(applied, (std::vector<std::string>{"LDAP=", "JobSNMPCommunication=SNMPCommunication",
                                                 "DefMenuSettings=cmb_DefMenSet_tab_basic"}));
}

TEST_F(Steps, DefaultMenuListsTheTabsOfTheMainDocument) {
    set("DefMenuSettings", "cmb_DefMenSet_tab_others");
    attachTab();
    EXPECT_EQ(items("cmb_DefMenSet"), (std::vector<std::string>{"cmb_DefMenSet_tab_basic|$IDS_TAB_BASIC;",
                                                                "cmb_DefMenSet_tab_finishing|$IDS_TAB_FINISHING;",
                                                                "cmb_DefMenSet_tab_others|$IDS_TAB_OTHERS;"}));
    EXPECT_TRUE(nothingSelected("cmb_DefMenSet"));
    EXPECT_EQ(option("DefMenuSettings"), "cmb_DefMenSet_tab_others");
    // Filling again appends: the list is not emptied first.
    plugin->PopulateDefMenuSettings();
    EXPECT_EQ(items("cmb_DefMenSet").size(), 6u);
}

struct DefMenuCase {
    const char* name;
    const char* current;
    bool mainDocument;
    const char* after;
};

const DefMenuCase kDefMenuCases[] = {
    {"a tab of the document", "cmb_DefMenSet_tab_finishing", true, "cmb_DefMenSet_tab_finishing"},
    {"a tab the document lacks", "cmb_DefMenSet_tab_gone", true, "cmb_DefMenSet_tab_basic"},
    {"no main document", "cmb_DefMenSet_tab_finishing", false, "cmb_DefMenSet_tab_basic"},
};

using StepsDefMenu = WithCases<Steps, DefMenuCase>;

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

}  // namespace
}  // namespace others_test
