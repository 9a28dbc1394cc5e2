// The Others plugin's activation per mode and the print-time prompts it
// connects.
#include <gtest/gtest.h>

#include "others_fixture.h"
#include "quil/exception.h"
#include "support/test_cases.h"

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

struct ModeCase {
    const char* name;
    const char* mode;  // null: no "UIMode" at all
    const char* cancelJob;
    bool deptFlag, ldapFlag;
    bool page;
    std::vector<LoadedHandler> loaded;
};
CASE_PRINTS_ITS_NAME(ModeCase)

const LoadedHandler kWire = &OthersPlugin::OnGUILoaded;
const LoadedHandler kDept = &OthersPlugin::RunDeptCodePopup;
const LoadedHandler kLdap = &OthersPlugin::RunLdapServerPopup;

const ModeCase kModeCases[] = {
    {"DocProp", "DocProp", "False", false, false, true, {kWire}},
    {"PDC with both prompts asked", "PDC", "False", true, true, true, {kWire}},
    {"PrePrint with both prompts", "PrePrint", "False", true, true, false, {kDept, kLdap}},
    {"PrePrint with the code prompt", "PrePrint", "False", true, false, false, {kDept}},
    {"PrePrint with the server prompt", "PrePrint", "False", false, true, false, {kLdap}},
    {"PrePrint without prompts", "PrePrint", "False", false, false, false, {}},
    {"PrePrint of a cancelled job", "PrePrint", "True", true, true, false, {}},
    {"letter case differs", "docprop", "False", true, true, false, {}},
    {"another mode", "Other", "False", true, true, false, {}},
    {"no mode", nullptr, "False", true, true, false, {}},
};

using ActivationMode = WithCases<OthersFixture, ModeCase>;

TEST_P(ActivationMode, AttachGUIPerMode) {
    const ModeCase& c = GetParam();
    gui = XUL::GUI::create(toolkit);
    gui->addOverlay(L"chrome://base/content/main.xul");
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
    EXPECT_EQ(gui->loaded.slotCount(), c.loaded.size());
    p = nullptr;
    EXPECT_EQ(gui->loaded.slotCount(), 0u);  // destruction detaches every slot
}

INSTANTIATE_TEST_SUITE_P(Table, ActivationMode, ::testing::ValuesIn(kModeCases), CaseName<ModeCase>);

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
