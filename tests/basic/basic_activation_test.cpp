/*
 * Runs the Basic plugin, made through createPlugin, against a fixture host and checks what its
 * activation does in each "UIMode". AttachGUI acts on the mode and may load pages or connect to
 * the GUI's loaded signal; notifyLoaded then fires that signal, which can open the private-print
 * prompt. Dialog scripts queued on the toolkit beforehand play the user, and the outcome is read
 * from the model and the toolkit's records. Tables of cases drive most of the checks.
 */
#include <gtest/gtest.h>

#include "basic/basic_plugin.h"
#include "entry/plugin_factory.h"
#include "quil/exception.h"
#include "quil/services/coders.h"
#include "quil/strings.h"
#include "support/plugin_fixture.h"
#include "support/test_cases.h"

namespace {

using Quil::SmartPtr;

// Scripts are queued under the page address, so this has to equal the address the plugin opens;
// otherwise the script stays pending.
const wchar_t kPrivatePrintPage[] = L"chrome://base/content/dlg_privateprint.xul";

struct BasicActivation : PluginFixture {
    SmartPtr<BasicPlugin> make() {
        return SmartPtr<BasicPlugin>(
            SmartPtr<UIPlugin>(createPlugin(host.get(), Quil::Properties(), "basic", nullptr, nullptr)));
    }
    // Addresses of the dialogs shown so far, in order, leaving out records of any other kind.
    std::vector<std::wstring> dialogsShown() const {
        std::vector<std::wstring> out;
        for (const auto& r : toolkit->getShown())
            if (r.kind == Quil::XUL::ShownRecord::Dialog) out.push_back(r.address);
        return out;
    }
};

struct ModeCase {
    const char* name;
    const char* mode;  // null: no "UIMode" at all
    const char* cancelJob;
    bool pages;
    // Slots on the GUI's loaded signal after AttachGUI. In "PrePrint" a job that is already
    // cancelled connects none.
    std::size_t loadedSlots;
};
CASE_PRINTS_ITS_NAME(ModeCase)

const ModeCase kModeCases[] = {
    {"DocProp", "DocProp", "False", true, 1},
    {"PDC", "PDC", "False", true, 1},
    {"PrePrint", "PrePrint", "False", false, 1},
    {"PrePrint of a cancelled job", "PrePrint", "True", false, 0},
    {"letter case differs", "docprop", "False", false, 0},
    {"another mode", "Other", "False", false, 0},
    {"no mode", nullptr, "False", false, 0},
};

using BasicActivationMode = WithCases<BasicActivation, ModeCase>;

TEST_P(BasicActivationMode, AttachGUIPerMode) {
    const ModeCase& c = GetParam();
    // A fresh GUI, so that the pages and slots counted below come from this plugin alone.
    gui = Quil::XUL::GUI::create(toolkit);
    // The key is removed rather than emptied, so the case with a null mode runs without any
    // "UIMode" entry.
    host->getConfig().remove("UIMode");
    if (c.mode) host->getConfig()["UIMode"] = c.mode;
    set("CancelJob", c.cancelJob);
    auto plugin = make();
    plugin->AttachGUI(gui);
    // The GUI is kept in every mode, also in those that load and connect nothing.
    EXPECT_EQ(plugin->gui.get(), gui.get());
    if (c.pages) {
        EXPECT_EQ(gui->getPages(), (std::vector<std::wstring>{L"chrome://base/content/main.xul",
                                                              L"chrome://base/content/tab_basic.xul"}));
    } else {
        EXPECT_TRUE(gui->getPages().empty());
    }
    EXPECT_EQ(gui->loaded.slotCount(), c.loadedSlots);
    plugin = nullptr;
    EXPECT_EQ(gui->loaded.slotCount(), 0u);  // destruction detaches every slot
}

INSTANTIATE_TEST_SUITE_P(Table, BasicActivationMode, ::testing::ValuesIn(kModeCases), CaseName<ModeCase>);

TEST_F(BasicActivation, ASecondAttachKeepsOnlyTheNewGUI) {
    // This mode connects no slot and loads no page, so the reference counts below show just the
    // plugin's own hold on the GUI.
    host->getConfig()["UIMode"] = "Other";
    auto plugin = make();
    auto first = Quil::XUL::GUI::create(toolkit);
    plugin->AttachGUI(first);
    // One reference is the test's own and one the plugin's; after the second attach the plugin's
    // is gone and 1 remains.
    EXPECT_EQ(first->refCount(), 2);
    plugin->AttachGUI(gui);
    EXPECT_EQ(first->refCount(), 1);
    EXPECT_EQ(plugin->gui.get(), gui.get());
}

// A null GUI is accepted in a mode that does not use it. The three active modes raise whatever
// "CancelJob" says, even "PrePrint" with "True", which would connect nothing to a real GUI.
TEST_F(BasicActivation, AttachingNoGUIInAModeThatNeedsOneIsAClearError) {
    auto plugin = make();
    host->getConfig()["UIMode"] = "Other";
    EXPECT_NO_THROW(plugin->AttachGUI(nullptr));
    for (const char* cancelJob : {"False", "True"}) {
        set("CancelJob", cancelJob);
        for (const char* mode : {"DocProp", "PDC", "PrePrint"}) {
            SCOPED_TRACE(std::string(mode) + " CancelJob=" + cancelJob);
            host->getConfig()["UIMode"] = mode;
            EXPECT_THROW(plugin->AttachGUI(nullptr), Quil::Exception);
        }
    }
}

struct PopupCase {
    const char* name;
    const char* printJob;
    std::string password;
    bool expected;
};
CASE_PRINTS_ITS_NAME(PopupCase)

const PopupCase kPopupCases[] = {
    {"private job without password", "Private", "", true},
    {"private job with a password", "Private", Quil::EncodePassword("1234"), false},
    {"normal job", "Normal", "", false},
    {"held job", "Hold", "", false},
};

using BasicActivationPopup = WithCases<BasicActivation, PopupCase>;

// True means the job still needs a prompt: the job type has to be "Private" and the stored
// password empty. A coded password or another job type answers false.
TEST_P(BasicActivationPopup, CheckPrePrintPopupsAsksForAPrivateJobWithoutPassword) {
    const PopupCase& c = GetParam();
    auto plugin = make();
    set("PrintJob", c.printJob);
    set("PrivatePrintPassword", c.password);
    EXPECT_EQ(plugin->CheckPrePrintPopups(), c.expected) << c.printJob << " [" << c.password << "]";
}

INSTANTIATE_TEST_SUITE_P(Table, BasicActivationPopup, ::testing::ValuesIn(kPopupCases), CaseName<PopupCase>);

struct PrePrintCase {
    const char* name;
    const char* printJob;
    bool profileCancels;
    // Cancels between AttachGUI and the loaded signal, when the slot is already connected; this
    // reaches the check made on loading, not the one made on attaching.
    bool cancelBeforeLoaded;
    const char* script;  // "accept", "cancel" or null for no dialog expected
    bool dialogShown;
    const char* cancelJobAfter;
    bool passwordStored;
};
CASE_PRINTS_ITS_NAME(PrePrintCase)

const PrePrintCase kPrePrintCases[] = {
    {"private job, password typed", "Private", false, false, "accept", true, "False", true},
    {"private job, prompt cancelled", "Private", false, false, "cancel", true, "True", false},
    {"normal job", "Normal", false, false, nullptr, false, "False", false},
    {"profile box cancels", "Private", true, false, nullptr, false, "True", false},
    {"job already cancelled", "Private", false, true, nullptr, false, "True", false},
};

using BasicActivationPrePrint = WithCases<BasicActivation, PrePrintCase>;

TEST_P(BasicActivationPrePrint, PrePrintPrompt) {
    const auto& c = GetParam();
    host->getConfig()["UIMode"] = "PrePrint";
    // Stands for a profile box that cancelled the job. The prompt is then skipped and "CancelJob"
    // becomes "True" although the case never sets it.
    if (c.profileCancels) host->getConfig()["quillnest.profile.jobcancelled"] = "True";
    set("PrintJob", c.printJob);
    auto plugin = make();
    plugin->AttachGUI(gui);
    if (c.cancelBeforeLoaded) set("CancelJob", "True");
    if (c.script) {
        Quil::XUL::DialogScript script;
        script.steps.push_back(Quil::XUL::ScriptStep::type(L"txt_PrivatePrintPassword", L"1234"));
        script.closing = std::string(c.script) == "accept" ? Quil::XUL::DialogScript::Accept
                                                          : Quil::XUL::DialogScript::Cancel;
        // Queued before notifyLoaded, because the prompt opens and closes within that call.
        toolkit->scriptDialog(kPrivatePrintPage, script);
    }
    gui->notifyLoaded();
    EXPECT_EQ(dialogsShown().size(), c.dialogShown ? 1u : 0u);
    EXPECT_EQ(model().GetOption("CancelJob").text(), c.cancelJobAfter);
    const std::string stored = model().GetOption("PrivatePrintPassword").text();
    if (c.passwordStored) {
        // The password reaches the model in coded form, and decoding gives back the typed text.
        // After a cancelled prompt the typed "1234" is not stored.
        EXPECT_TRUE(Quil::isCodedPassword(stored));
        EXPECT_EQ(Quil::DecodePassword(stored), "1234");
    } else {
        EXPECT_EQ(stored, "");
    }
    // The profile box is attached during loading, even when it goes on to cancel the job; a job
    // cancelled before that leaves it unattached.
    EXPECT_EQ(plugin->profileBox.isAttached(), !c.cancelBeforeLoaded);
    // A script left over would mean that an expected dialog never opened.
    EXPECT_EQ(toolkit->pendingScripts(), 0u);
}

// The names hold commas and spaces, which the test framework does not accept in test names, so the
// label is built by CaseLabel with the index.
INSTANTIATE_TEST_SUITE_P(Table, BasicActivationPrePrint, ::testing::ValuesIn(kPrePrintCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

TEST_F(BasicActivation, NotAUIHostRaisesBadCast) {
    Quil::Host plain;
    // The plugin is declared after the host, so it is destroyed while the host still exists.
    plain.addRef();  // held on the stack; never released to zero
    // Making the plugin succeeds with a plain host; the cast to UIHost is made, and fails, when an
    // operation needs it.
    SmartPtr<UIPlugin> plugin(createPlugin(&plain, Quil::Properties(), "basic", nullptr, nullptr));
    EXPECT_THROW(plugin->AttachGUI(gui), std::bad_cast);
    EXPECT_THROW(plugin->CheckPrePrintPopups(), std::bad_cast);
}

}  // namespace
