// The wiring of the Others tab: its connections in order, the conditions
// that make, show or hide them, and where it stands against the other tabs
// on the signals they share.
#include <gtest/gtest.h>

#include <ostream>

#include <map>
#include <set>

#include "basic/basic_plugin.h"
#include "finishing/finishing_plugin.h"
#include "others_fixture.h"
#include "quil/exception.h"
#include "support/test_cases.h"

namespace others_test {
namespace {

using Wiring = OthersFixture;
using P = OthersPlugin;

// The type of an expected handler list. A bare braced list of member pointers has no type of its
// own, so EXPECT_EQ could not compare it with what handlersOf returns.
template <class Arg>
using Handlers = std::vector<void (P::*)(Arg)>;

// The full table of connections for the two modes that show the tab. A test calls allRowsOn first
// and then compares each signal with its expected handlers. Since whole lists are compared, a
// handler connected twice or in the wrong order fails just like an absent one.
struct Table : Wiring {
    // Every control handler of the tab on its signal.
    void expectControlRows() {
        // The signal belongs to profileBox, although the handler is named after the left box.
        EXPECT_EQ(handlersOf(plugin->profileBox.DefaultsClicked(), plugin.get()),
                  Handlers<Quil::EventArg<XUL::Button>>{&P::OnLeftBoxDefaults});

        using Text = SmartPtr<XUL::TextChangeEventArg>;
        auto nick = control<XUL::TextBox>("ePTKWJobAuthentication_NickName");
        auto dept = control<XUL::TextBox>("DepartmentCode");
        EXPECT_EQ(handlersOf(nick->textChanged, plugin.get()), Handlers<Text>{&P::OnNickNameTextChanged});
        // The department code is taken over before it is filtered again.
        EXPECT_EQ(handlersOf(dept->textChanged, plugin.get()),
                  (Handlers<Text>{&P::OnDepartmentCodeTextChanged, &P::FilterDeptCodeText}));
        // An edit only filters the text; taking the code over into the model is left to
        // textChanged, which has both handlers.
        EXPECT_EQ(handlersOf(dept->textEdited, plugin.get()), Handlers<Text>{&P::FilterDeptCodeText});

        using Toggled = Quil::EventArg<XUL::Toggle>;
        // Most boxes share one handler that serves them all; "FastPrint" and the SNMP box have
        // handlers of their own. A one-element list is expected for each, so a second connection
        // on the same box would be noticed.
        const std::map<std::string, void (P::*)(Toggled)> toggles = {
            {"chk_deptmask", &P::OnOptionCheckBoxToggled},      {"ePTKWJobTonerSave", &P::OnOptionCheckBoxToggled},
            {"ePTKWJobNoPrintBlankPages", &P::OnOptionCheckBoxToggled},
            {"ePTKWJobLetterHead", &P::OnOptionCheckBoxToggled}, {"FastPrint", &P::OnFastPrintToggled},
            {"ePTKWJobSNMPCommunication", &P::OnSnmpCommunicationToggled},
            {"IDPrintEnable", &P::OnOptionCheckBoxToggled}};
        for (const auto& [id, handler] : toggles) {
            SCOPED_TRACE(id);
            EXPECT_EQ(handlersOf(control<XUL::CheckBox>(id.c_str())->toggled, plugin.get()), Handlers<Toggled>{handler});
        }

        using Chosen = Quil::EventArg<XUL::ComboBox>;
        // These three lists share one handler, which therefore has to tell from its argument which
        // list was changed.
        for (const char* id : {"LDAP", "cmb_DefMenSet", "JobRetentionPeriod"}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(handlersOf(control<XUL::ComboBox>(id)->selectionChanged, plugin.get()),
                      Handlers<Chosen>{&P::OnComboBoxChanged});
        }

        using Clicked = Quil::EventArg<XUL::Button>;
        // The empty lists are expectations too: "but_selectOutMfp" and "but_addPrinter" must have
        // no handler of this tab, and leaving them out would let a stray connection pass.
        const std::map<std::string, Handlers<Clicked>> clicks = {
            {"but_othSnmpSet", {&P::OnSnmpSettingsButton}},   {"but_CusPapSiz", {&P::OnCustomPaperSizeClicked}},
            {"Import", {&P::OnImportClicked}},                {"Export", {&P::OnExportClicked}},
            {"but_ResAllDef", {&P::OnRestoreAllDefaultsClicked}}, {"but_VerInf", {&P::OnVersionInfoClicked}},
            {"but_IDPrint", {&P::OnIdPrintClicked}},           {"but_selectOutMfp", {}},
            {"but_addPrinter", {}}};
        for (const auto& [id, handlers] : clicks) {
            SCOPED_TRACE(id);
            EXPECT_EQ(handlersOf(control<XUL::Button>(id.c_str())->clicked, plugin.get()), handlers);
        }

        EXPECT_EQ(handlersOf(control<XUL::Label>("txtlnk_DeckVis")->clicked, plugin.get()),
                  Handlers<Quil::EventArg<XUL::Label>>{&P::OnDeckVistaLinkClicked});
        auto page = control<XUL::TabPage>("tab_others");
        EXPECT_EQ(handlersOf(page->preAccept, plugin.get()),
                  Handlers<SmartPtr<XUL::PreAcceptEventArg>>{&P::OnPreAccept});
        EXPECT_EQ(handlersOf(page->shown, plugin.get()), Handlers<Quil::RawPtr<XUL::Visible>>{&P::OnVisible});
        // The tab panel is the root element of the document, so this connection hears a change to
        // any tab and not just to this one.
        EXPECT_EQ(handlersOf(SmartPtr<XUL::TabPanel>(gui->getRootElement())->selectionChanged, plugin.get()),
                  Handlers<Quil::EventArg<XUL::TabPanel>>{&P::OnTabSelected});
        // These last two signals belong to the host and not to the document, which makes them
        // common to all the tabs.
        EXPECT_EQ(handlersOf(host->settingsImported, plugin.get()), Handlers<ImportExportEventArg>{&P::OnSettingsImported});
        EXPECT_EQ(handlersOf(host->settingsExporting, plugin.get()),
                  Handlers<ImportExportEventArg>{&P::OnSettingsExporting});
    }

    // Checks the tab's slots on the model: one per option for changes of its value, and a few for
    // changes of whether it is enabled. The argument says whether the SNMP setting's enable signal
    // should be connected, which depends on the mode.
    void expectModelRows(bool snmpPermission) {
        const std::map<std::string, void (P::*)(ModelSelectionChange&)> options = {
            {"DefMenuSettings", &P::OnDefMenuSettingsChanged},
            {"DeckVistaLink", &P::OnDeckVistaLinkOptionChanged},
            {"TonerSave", &P::OnCheckOptionChanged},
            {"NoPrintBlankPages", &P::OnCheckOptionChanged},
            {"LetterHead", &P::OnCheckOptionChanged},
            {"NickName", &P::OnNickNameChanged},
            {"DepartmentCode", &P::OnDepartmentCodeChanged},
            {"chk_deptmask", &P::OnCheckOptionChanged},
            {"LDAP", &P::OnListOptionChanged},
            {"JobSNMPCommunication", &P::OnJobSnmpCommunicationChanged},
            {"Resolution", &P::OnResolutionChanged},
            {"IDPrintEnable", &P::OnCheckOptionChanged},
            {"JobRetentionPeriod", &P::OnListOptionChanged}};
        for (const auto& [feature, handler] : options) {
            SCOPED_TRACE(feature);
            EXPECT_EQ(handlersOf(model().SelectionChanged(feature), plugin.get()),
                      Handlers<ModelSelectionChange&>{handler});
        }
        // "JobSNMPCommunication" starts with an empty list instead of being left out, so that in
        // PDC the test proves the connection absent rather than not looking at it.
        std::map<std::string, Handlers<ModelEnableChange&>> permissions = {
            {"NoPrintBlankPages", {&P::OnNoPrintBlankPagesEnableChanged}},
            {"LetterHead", {&P::OnLetterHeadEnableChanged}},
            {"Resolution", {&P::OnResolutionEnableChanged}},
            {"JobSNMPCommunication", {}}};
        if (snmpPermission) permissions["JobSNMPCommunication"] = {&P::OnJobSnmpCommunicationEnableChanged};
        for (const auto& [feature, handlers] : permissions) {
            SCOPED_TRACE(feature);
            EXPECT_EQ(handlersOf(model().EnableChanged(feature), plugin.get()), handlers);
        }
    }

    // Every optional row on: ID print, job retention and the LDAP row.
    void allRowsOn(const char* mode) {
        // "2" brings up both the ID print button and its check box; "1" would show the button
        // alone. All these settings come before attachTab because the wiring reads them while the
        // document reports itself loaded.
        host->getConfig()["quillnest.supportss.enable"] = "2";
        host->getConfig()["quillnest.driver.JobRetentionSupport"] = "1";
        set("UserAuthenticationType", "LDAP");
        set("LDAPServerNames", "alpha#beta");
        attachTab(mode);
    }
};

TEST_F(Table, DocPropMakesEveryConnectionOnce) {
    allRowsOn("DocProp");
    expectControlRows();
    expectModelRows(true);
    // And the document's loaded signal, which started the wiring.
    EXPECT_EQ(plugin->connectionCount(), 45u + 1);
}

TEST_F(Table, PDCWiresLikeDocPropButTheSnmpPermission) {
    allRowsOn("PDC");
    expectControlRows();
    expectModelRows(false);
    // One less than in DocProp: the enable signal of "JobSNMPCommunication" is left alone here, so
    // 28 + 13 + 3 = 44.
    EXPECT_EQ(plugin->connectionCount(), 44u + 1);
}

// The maps are filled by what the page contains, not by what is shown. With "1" the ID print box
// is hidden and without job retention support its list is too, yet both are expected in their
// maps.
TEST_F(Wiring, TheMapsHoldTheControlsByTheirIds) {
    host->getConfig()["quillnest.supportss.enable"] = "1";
    set("UserAuthenticationType", "LDAP");
    set("LDAPServerNames", "alpha");
    attachTab();
    // Returns the ids of a map and, on the way, fails for an id that is stored without a control.
    auto keys = [](const OthersPlugin::ControlMap& m) {
        std::set<std::string> out;
        for (const auto& [k, v] : m) {
            EXPECT_TRUE(v) << k;
            out.insert(k);
        }
        return out;
    };
    using Ids = std::set<std::string>;
    EXPECT_EQ(keys(plugin->comboBoxes), (Ids{"LDAP", "cmb_DefMenSet", "JobRetentionPeriod"}));
    EXPECT_EQ(keys(plugin->checkBoxes), (Ids{"chk_deptmask", "ePTKWJobTonerSave", "ePTKWJobNoPrintBlankPages",
                                             "ePTKWJobLetterHead", "FastPrint", "IDPrintEnable"}));
    EXPECT_EQ(keys(plugin->buttons),
              (Ids{"but_ResAllDef", "but_VerInf", "but_selectOutMfp", "but_addPrinter", "but_IDPrint"}));
    EXPECT_EQ(keys(plugin->textBoxes), (Ids{"ePTKWJobAuthentication_NickName", "DepartmentCode"}));
    // The SNMP check box and button are kept in this map of their own, so they do not appear among
    // checkBoxes and buttons above.
    EXPECT_EQ(keys(plugin->snmpControls), (Ids{"but_othSnmpSet", "ePTKWJobSNMPCommunication"}));
    EXPECT_EQ(keys(plugin->links), (Ids{"txtlnk_DeckVis"}));
    // These buttons are reached through their own members and are not in the buttons map. The SNMP
    // button is held twice, here and in snmpControls.
    EXPECT_EQ(plugin->importButton, control<XUL::Button>("Import"));
    EXPECT_EQ(plugin->exportButton, control<XUL::Button>("Export"));
    EXPECT_EQ(plugin->customPaperButton, control<XUL::Button>("but_CusPapSiz"));
    EXPECT_EQ(plugin->snmpSettingsButton, control<XUL::Button>("but_othSnmpSet"));
    EXPECT_TRUE(plugin->leftBox.isAttached());
    EXPECT_TRUE(plugin->profileBox.isAttached());
    EXPECT_EQ(plugin->leftBox.getPaneId(), L"others_common_leftbox");
    // Always disabled; "but_selectOutMfp" is kept but has no handler.
    EXPECT_FALSE(control("but_addPrinter")->isEnabled());
    EXPECT_TRUE(control("but_selectOutMfp")->isEnabled());
}

struct IdPrintCase {
    const char* value;  // null: not configured
    bool buttonVisible, boxVisible, connected;
};
[[maybe_unused]] void PrintTo(const IdPrintCase& c, std::ostream* os) { *os << (c.value ? c.value : "(none)"); }

// The value is compared as a whole: "12" switches everything off although it begins with "1". For
// "1" the box is hidden but still connected, so visibility and connection are separate columns.
const IdPrintCase kIdPrintCases[] = {
    {"2", true, true, true},   {"1", true, false, true},  {"0", false, false, false},
    {"3", false, false, false}, {"12", false, false, false}, {nullptr, false, false, false},
};

using WiringIdPrint = WithCases<Wiring, IdPrintCase>;

TEST_P(WiringIdPrint, IdPrintFollowsTheSupportSetting) {
    const auto& c = GetParam();
    // For the null case the key is left out altogether, which has to give the same result as "0".
    if (c.value) host->getConfig()["quillnest.supportss.enable"] = c.value;
    attachTab();
    EXPECT_EQ(control("but_IDPrint")->isVisible(), c.buttonVisible);
    EXPECT_EQ(control("IDPrintEnable")->isVisible(), c.boxVisible);
    const std::size_t rows = c.connected ? 1 : 0;
    EXPECT_EQ(handlersOf(control<XUL::Button>("but_IDPrint")->clicked, plugin.get()).size(), rows);
    EXPECT_EQ(handlersOf(control<XUL::CheckBox>("IDPrintEnable")->toggled, plugin.get()).size(), rows);
    EXPECT_EQ(handlersOf(model().SelectionChanged("IDPrintEnable"), plugin.get()).size(), rows);
}

INSTANTIATE_TEST_SUITE_P(Table, WiringIdPrint, ::testing::ValuesIn(kIdPrintCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.value ? c.value : "(none)");
});

struct RetentionCase {
    const char* support;  // null: not configured
    const char* pdl;
    bool on;
};
[[maybe_unused]] void PrintTo(const RetentionCase& c, std::ostream* os) {
    *os << (c.support ? c.support : "(none)") << " " << c.pdl;
}

// Both conditions have to hold: XPS turns the row off in spite of the support setting, and PS does
// not help without it. An absent setting counts as no support.
const RetentionCase kRetentionCases[] = {
    {"1", "PS", true}, {"1", "PCLXL", true}, {"1", "XPS", false}, {"0", "PS", false}, {nullptr, "PS", false},
};

using WiringRetention = WithCases<Wiring, RetentionCase>;

TEST_P(WiringRetention, JobRetentionNeedsSupportAndAJobThatIsNotXps) {
    const auto& c = GetParam();
    if (c.support) host->getConfig()["quillnest.driver.JobRetentionSupport"] = c.support;
    set("OutputPDL", c.pdl);
    attachTab();
    EXPECT_EQ(control("JobRetentionPeriod")->isVisible(), c.on);
    EXPECT_EQ(control("lbl_JobRetentionPeriod")->isVisible(), c.on);
    const std::size_t rows = c.on ? 1 : 0;
    EXPECT_EQ(handlersOf(control<XUL::ComboBox>("JobRetentionPeriod")->selectionChanged, plugin.get()).size(), rows);
    EXPECT_EQ(handlersOf(model().SelectionChanged("JobRetentionPeriod"), plugin.get()).size(), rows);
}

INSTANTIATE_TEST_SUITE_P(Table, WiringRetention, ::testing::ValuesIn(kRetentionCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, std::string(c.support ? c.support : "(none)") + " " + c.pdl);
});

TEST_F(Wiring, ModelKRVHidesExactlyItsSixteenControls) {
    // Without this the ID print button would be hidden for the normal model as well, and the check
    // that it is visible there would fail.
    host->getConfig()["quillnest.supportss.enable"] = "2";
    // Each model number on a model, a document and a tab of its own.
    auto visibility = [&](const char* modelNumber) {
        // This comes first because it drops the old plugin and replaces the model; a model number
        // set earlier would be lost with the old model.
        useModel(Model::load(QUIL_PACKAGE_DIR "/models/default.xml"));
        gui = XUL::GUI::create(toolkit);
        host->setGUI(gui);
        set("ModelNumber", modelNumber);
        attachTab();
        std::map<std::wstring, bool> out;
        // Controls without an id cannot be paired between the two runs, so they are left out.
        for (const auto& c : gui->getControls())
            if (!c->getId().empty()) out[c->getId()] = c->isVisible();
        return out;
    };
    // Each call hands back a plain copy of the visibilities, so the second one may replace the
    // document that the first one looked at.
    const auto normal = visibility("P4020");
    const auto krv = visibility("KRV");
    const std::set<std::wstring> hidden = {
        L"txtlnk_DeckVis", L"ePTKWJobTonerSave", L"ePTKWJobNoPrintBlankPages", L"ePTKWJobLetterHead",
        L"ePTKWJobSNMPCommunication", L"but_othSnmpSet", L"but_addPrinter", L"lblNickName",
        L"ePTKWJobAuthentication_NickName", L"but_IDPrint", L"lblDepartmentCode", L"DepartmentCode", L"chk_deptmask",
        L"sepOthers1", L"sepOthers2", L"sepOthers3"};
    // Equal sizes, together with finding each normal id in the other map below, mean that both
    // documents have exactly the same ids.
    ASSERT_EQ(normal.size(), krv.size());
    for (const auto& [id, shown] : normal) {
        SCOPED_TRACE(Quil::narrow(id));
        if (hidden.count(id)) {
            // A control that was hidden anyway would prove nothing, so each of the sixteen has to
            // be visible for the normal model first.
            EXPECT_TRUE(shown);
            EXPECT_FALSE(krv.at(id));
        } else {
            // Everything else must stay as it was, shown or hidden, which is what makes the list
            // of sixteen exact.
            EXPECT_EQ(krv.at(id), shown);
        }
    }
}

TEST_F(Wiring, ACorvinaHasNoLetterheadButTheBoxStaysConnected) {
    useModel(defaultModelWith({{R"(<entry name="ModelSelection" value="EX-PERO"/>)",
                                R"(<entry name="ModelSelection" value="EX-CORVINA"/>)"}}));
    attachTab();
    auto letterHead = control<XUL::CheckBox>("ePTKWJobLetterHead");
    // Hidden, so out of reach; the permissions told at opening enable it.
    EXPECT_FALSE(letterHead->isVisible());
    EXPECT_TRUE(letterHead->isEnabled());
    EXPECT_EQ(handlersOf(letterHead->toggled, plugin.get()).size(), 1u);
    EXPECT_TRUE(control("ePTKWJobTonerSave")->isVisible());
}

// The counterpart of the Corvina case: with the default model the wiring has to leave the box both
// visible and enabled.
TEST_F(Wiring, ALetterheadDisabledByThePageIsEnabledForOtherModels) {
    attachTab();
    EXPECT_TRUE(control("ePTKWJobLetterHead")->isVisible());
    EXPECT_TRUE(control("ePTKWJobLetterHead")->isEnabled());
}

TEST_F(Wiring, AMissingControlIsSkippedAndTheRestIsWired) {
    host->getConfig()["UIMode"] = "DocProp";
    host->getConfig()["quillnest.supportss.enable"] = "2";
    host->getConfig()["quillnest.driver.JobRetentionSupport"] = "1";
    // A page with a few of the tab's controls, one of them of another class,
    // and an LDAP row without its combo box.
    gui->addOverlayText(R"(<tabpanel id="preferences"><tabpage id="tab_others">
        <vbox id="others_common_leftbox"/>
        <textbox id="DepartmentCode"/>
        <button id="FastPrint"/>
        <hbox id="hbx_LDAP"/>
        <button id="Import"/>
      </tabpage></tabpanel>)",
                        L"small.xul");
    set("LDAP", "srv");
    // The GUI is set by hand and the handler called directly, because AttachGUI in this mode would
    // add the full page of the package. It also means that the document's loaded signal is not
    // connected and does not count below.
    plugin = make();
    plugin->gui = gui;
    ASSERT_NO_THROW(plugin->OnGUILoaded(gui));
    EXPECT_EQ(plugin->textBoxes.size(), 1u);
    EXPECT_TRUE(plugin->checkBoxes.empty());  // "FastPrint" is no check box here
    EXPECT_TRUE(plugin->comboBoxes.empty());
    EXPECT_TRUE(plugin->importButton);
    EXPECT_FALSE(plugin->exportButton);
    // Compare the wiring of the full page, where an LDAP value is cleared when there is no LDAP
    // authentication. Here the list is absent, so the rule leaves both the value and the row
    // alone.
    EXPECT_EQ(option("LDAP"), "srv");  // the LDAP rule needs both the row and its list
    EXPECT_TRUE(control("hbx_LDAP")->isVisible());
    // 14 model rows and the permission of the SNMP setting, the left pane,
    // three department code rows, the import button, the tab page's two, the
    // panel, ID print's option and job retention's option, the host's two.
    EXPECT_EQ(plugin->connectionCount(), 15u + 1 + 3 + 1 + 2 + 1 + 1 + 1 + 2);
}

// The case: whether the loaded signal's argument is another document with
// the tab's page of its own (else none).
using WiringLoadedArgument = WithCases<Wiring, bool>;

TEST_P(WiringLoadedArgument, TheAttachedDocumentIsWiredWhateverTheLoadedArgument) {
    SmartPtr<XUL::GUI> argument;
    if (GetParam()) {
        argument = XUL::GUI::create(toolkit);
        argument->addOverlay(L"chrome://base/content/main.xul");
        argument->addOverlay(L"chrome://base/content/tab_others.xul");
        // A precondition: the other document really has a box that could be wired by mistake.
        ASSERT_TRUE(SmartPtr<XUL::CheckBox>(argument->findControl("ePTKWJobTonerSave")));
    }
    host->getConfig()["UIMode"] = "DocProp";
    gui->addOverlay(L"chrome://base/content/main.xul");
    plugin = make();
    plugin->AttachGUI(gui);
    // Called directly instead of through notifyLoaded, so that the test can choose the argument.
    plugin->OnGUILoaded(argument);
    EXPECT_EQ(plugin->gui.get(), gui.get());
    // The connection is on the attached document, where control looks up its ids, and it is there
    // once.
    EXPECT_EQ(handlersOf(control<XUL::CheckBox>("ePTKWJobTonerSave")->toggled, plugin.get()).size(), 1u);
    EXPECT_EQ(plugin->textBoxes.count("DepartmentCode"), 1u);
    if (argument) {
        // The argument is neither kept nor wired.
        plugin = nullptr;
        EXPECT_EQ(argument->refCount(), 1);
        EXPECT_EQ(SmartPtr<XUL::CheckBox>(argument->findControl("ePTKWJobTonerSave"))->toggled.slotCount(), 0u);
        EXPECT_EQ(SmartPtr<XUL::TextBox>(argument->findControl("DepartmentCode"))->textChanged.slotCount(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WiringLoadedArgument, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "another_document" : "no_document");
});

TEST_F(Wiring, ALoadedSignalWithoutAGUIIsAClearError) {
    plugin = make();
    // The plugin works on the GUI it was attached to. Passing a good one as the argument does not
    // replace the AttachGUI call that was skipped.
    EXPECT_THROW(plugin->OnGUILoaded(gui), Quil::Exception);
}

// A slot put on a feature before the tab is wired: it checks, when the
// wiring changes the feature, that the tab's own slot is already there.
struct EarlyWatcher : Quil::SignalTarget {
    // Both pointers are borrowed and have to be set before the first change arrives, since
    // onChange looks up the plugin's slot through the model.
    Model* model = nullptr;
    const OthersPlugin* plugin = nullptr;
    std::vector<std::string> seen;
    // The lookup happens during the change itself, so it shows the connections as they were at
    // that moment. An empty new value gives an entry such as "LDAP= (tab connected)".
    void onChange(ModelSelectionChange& e) {
        seen.push_back(e.feature + "=" + e.newOption.text() +
                       (placeOf(model->SelectionChanged(e.feature), plugin) >= 0 ? " (tab connected)" : " (too early)"));
    }
};

TEST_F(Wiring, TheModelRowsAreConnectedBeforeTheWiringChangesTheModel) {
    set("LDAP", "stale");  // cleared by the LDAP rule: no LDAP authentication
    host->getConfig()["UIMode"] = "DocProp";
    gui->addOverlay(L"chrome://base/content/main.xul");
    plugin = make();
    EarlyWatcher watcher;
    watcher.model = &model();
    watcher.plugin = plugin.get();
    // The watcher joins after "LDAP" was set to "stale", so that first change is not recorded, but
    // before the wiring, so that it hears what the wiring does.
    for (const char* f : {"LDAP", "JobSNMPCommunication", "DefMenuSettings"})
        model().SelectionChanged(f).connect(&watcher, &EarlyWatcher::onChange);
    set("DefMenuSettings", "cmb_DefMenSet_tab_gone");  // no such tab: the wiring falls back
    // Drops what was noted for the fallback value set just above, when the tab had no connection
    // yet.
    watcher.seen.clear();
    plugin->AttachGUI(gui);
    gui->notifyLoaded();
    // The order of the entries is part of the expectation: first the stale LDAP value becomes
    // empty, then the SNMP option is set, and last the unknown tab gives way to the basic one.
    EXPECT_EQ(watcher.seen, (std::vector<std::string>{"LDAP= (tab connected)",
                                                      "JobSNMPCommunication=SNMPCommunication (tab connected)",
                                                      "DefMenuSettings=cmb_DefMenSet_tab_basic (tab connected)"}));
}

// A tab wired after the Others tab, with slots on the shared signals.
struct LaterTab : Quil::SignalTarget {
    // The handlers are empty because only the places of their slots are compared; neither signal
    // is raised in these tests.
    void onImported(ImportExportEventArg) {}
    void onClicked(Quil::EventArg<XUL::Button>) {}
};

// Attaches the real Basic and Finishing tabs next to this one, to compare the places of their
// slots on shared signals. A lower place means an earlier call.
struct WithTheOtherTabs : Wiring {
    SmartPtr<BasicPlugin> basic;
    SmartPtr<XUL::FinishingPlugin> finishing;
    LaterTab later;

    void attachAll() {
        host->getConfig()["UIMode"] = "DocProp";
        basic = SmartPtr<BasicPlugin>(SmartPtr<UIPlugin>(createPlugin(host.get(), {}, "basic", nullptr, nullptr)));
        finishing = SmartPtr<XUL::FinishingPlugin>(
            SmartPtr<UIPlugin>(createPlugin(host.get(), {}, "finishing", nullptr, nullptr)));
        plugin = make();
        // The host's order: the Others tab comes last.
        for (UIPlugin* p : {static_cast<UIPlugin*>(basic.get()), static_cast<UIPlugin*>(finishing.get()),
                            static_cast<UIPlugin*>(plugin.get())})
            p->AttachGUI(gui);
        // The tabs are wired here. The two connections of the later tab follow afterwards, so they
        // stand for anything that joins once the wiring is over.
        gui->notifyLoaded();
        gui->show();
        host->settingsImported.connect(&later, &LaterTab::onImported);
        control<XUL::Button>("but_ResAllDef")->clicked.connect(&later, &LaterTab::onClicked);
    }
    // The two extra tabs are let go before the base fixture releases its own plugin and cleans up.
    void TearDown() override {
        basic = nullptr;
        finishing = nullptr;
        Wiring::TearDown();
    }
};

TEST_F(WithTheOtherTabs, TheImportHandlerRunsBeforeTheBasicTabRebuildsItsLists) {
    attachAll();
    const auto& imported = host->settingsImported;
    // Although this tab is attached last, its import handler stands first, so it is put at the
    // front rather than appended.
    EXPECT_EQ(placeOf(imported, plugin.get()), 0);
    EXPECT_EQ(handlersOf(imported, plugin.get()), Handlers<ImportExportEventArg>{&P::OnSettingsImported});
    const int basicPlace = placeOf(imported, basic.get());
    // Being above 0 also rules out -1, the answer for a tab with no slot at all, so the Basic tab
    // is known to be connected.
    EXPECT_GT(basicPlace, 0) << "the Basic tab rebuilds its custom paper entries on an import";
    EXPECT_GT(placeOf(imported, &later), basicPlace);
}

TEST_F(WithTheOtherTabs, TheRestoreConfirmationRunsBeforeTheFinishingTabsSlot) {
    attachAll();
    const auto& clicked = control<XUL::Button>("but_ResAllDef")->clicked;
    // The same front place as for the import: the confirmation has to be through before another
    // tab acts on the button.
    EXPECT_EQ(placeOf(clicked, plugin.get()), 0);
    EXPECT_EQ(handlersOf(clicked, plugin.get()), Handlers<Quil::EventArg<XUL::Button>>{&P::OnRestoreAllDefaultsClicked});
    // With the check on the later tab the full order is this tab, then Finishing, then whatever
    // connects afterwards.
    const int finishingPlace = placeOf(clicked, finishing.get());
    EXPECT_GT(finishingPlace, 0) << "the Finishing tab re-applies its defaults on this button";
    EXPECT_GT(placeOf(clicked, &later), finishingPlace);
    // The exporting broadcast has no such order: the Others slot is appended.
    EXPECT_EQ(placeOf(host->settingsExporting, plugin.get()), static_cast<int>(host->settingsExporting.slotCount()) - 1);
}

}  // namespace
}  // namespace others_test
