// The Others plugin's activation per mode and the print-time prompts it
// connects.
#include <gtest/gtest.h>

#include "others_fixture.h"
#include "quil/exception.h"

namespace others_test {
namespace {

using Activation = OthersFixture;
using LoadedHandler = void (OthersPlugin::*)(SmartPtr<XUL::GUI>);

// A newly made plugin starts blank, with no GUI, pane, flag or connection, so whatever the other
// tests find there was put in by AttachGUI or a later call.
TEST_F(Activation, TheFactoryMakesTheOthersPlugin) {
    auto p = make();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetName(), "others");
    EXPECT_FALSE(p->gui);
    EXPECT_TRUE(p->importPath.empty());
    EXPECT_FALSE(p->formsList);
    EXPECT_FALSE(p->leftBox.isAttached());
    EXPECT_FALSE(p->profileBox.isAttached());
    EXPECT_FALSE(p->restoreConfirmed || p->overwriteConfirmed || p->canAdminister);
    EXPECT_EQ(p->connectionCount(), 0u);
}

// One row of the table: the host settings in force when AttachGUI runs, then whether the tab's
// page is added and which loaded handlers are connected, in calling order.
struct ModeCase {
    const char* mode;  // null: no "UIMode" at all
    const char* cancelJob;
    bool deptFlag, ldapFlag;
    bool page;
    std::vector<LoadedHandler> loaded;
};

TEST_F(Activation, AttachGUIPerMode) {
    const LoadedHandler wire = &OthersPlugin::OnGUILoaded;
    const LoadedHandler dept = &OthersPlugin::RunDeptCodePopup;
    const LoadedHandler ldap = &OthersPlugin::RunLdapServerPopup;
    // Mode names are matched exactly, so "docprop" gets neither page nor handler. The two popup
    // flags count in PrePrint alone, and there CancelJob "True" overrides both.
    const ModeCase cases[] = {
        {"DocProp", "False", false, false, true, {wire}},
        {"PDC", "False", true, true, true, {wire}},
        {"PrePrint", "False", true, true, false, {dept, ldap}},
        {"PrePrint", "False", true, false, false, {dept}},
        {"PrePrint", "False", false, true, false, {ldap}},
        {"PrePrint", "False", false, false, false, {}},
        {"PrePrint", "True", true, true, false, {}},
        {"docprop", "False", true, true, false, {}},
        {"Other", "False", true, true, false, {}},
        {nullptr, "False", true, true, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode ? c.mode : "(none)") + " CancelJob=" + c.cancelJob +
                     (c.deptFlag ? " dept" : "") + (c.ldapFlag ? " ldap" : ""));
        // Each row gets its own document; on a shared one the pages added by earlier rows would
        // still be listed.
        gui = XUL::GUI::create(toolkit);
        gui->addOverlay(L"chrome://base/content/main.xul");
        // The host's configuration outlives a row, so without this the null case would run with
        // the "Other" left by the row before it.
        host->getConfig().remove("UIMode");
        if (c.mode) host->getConfig()["UIMode"] = c.mode;
        host->getConfig()["PopupDeptCode"] = c.deptFlag;
        host->getConfig()["PopupLDAPServersList"] = c.ldapFlag;
        set("CancelJob", c.cancelJob);
        auto p = make();
        p->AttachGUI(gui);
        EXPECT_EQ(p->gui.get(), gui.get());
        std::vector<std::wstring> pages{L"chrome://base/content/main.xul"};
        if (c.page) pages.push_back(L"chrome://base/content/tab_others.xul");
        EXPECT_EQ(gui->getPages(), pages);
        EXPECT_EQ(handlersOf(gui->loaded, p.get()), c.loaded);
        // handlersOf lists this plugin's slots; the total shows that nobody else is connected.
        EXPECT_EQ(gui->loaded.slotCount(), c.loaded.size());
        p = nullptr;
        EXPECT_EQ(gui->loaded.slotCount(), 0u);  // destruction detaches every slot
    }
}

TEST_F(Activation, ASecondAttachKeepsOnlyTheNewGUI) {
    host->getConfig()["UIMode"] = "Other";
    auto p = make();
    auto first = XUL::GUI::create(toolkit);
    p->AttachGUI(first);
    // One reference is the test's and one the plugin's; the second AttachGUI has to give the
    // plugin's back.
    EXPECT_EQ(first->refCount(), 2);
    p->AttachGUI(gui);
    EXPECT_EQ(first->refCount(), 1);
    EXPECT_EQ(p->gui.get(), gui.get());
}

TEST_F(Activation, AttachingNoGUIInAModeThatNeedsOneIsAClearError) {
    auto p = make();
    host->getConfig()["UIMode"] = "Other";
    // This mode adds no page and connects nothing, so it can do without a GUI.
    EXPECT_NO_THROW(p->AttachGUI(nullptr));
    for (const char* mode : {"DocProp", "PDC", "PrePrint"}) {
        SCOPED_TRACE(mode);
        host->getConfig()["UIMode"] = mode;
        EXPECT_THROW(p->AttachGUI(nullptr), Quil::Exception);
    }
}

TEST_F(Activation, NotAUIHostRaisesBadCast) {
    // The plugin can be made on a plain host; the bad cast shows up when these two methods run.
    Quil::Host plain;
    plain.addRef();  // held on the stack; never released to zero
    SmartPtr<UIPlugin> p(createPlugin(&plain, Quil::Properties(), "others", nullptr, nullptr));
    EXPECT_THROW(p->AttachGUI(gui), std::bad_cast);
    EXPECT_THROW(p->CheckPrePrintPopups(), std::bad_cast);
}

}  // namespace
}  // namespace others_test
