// The SDK's helpers over the XUL stand-in: sub-dialogs, the left pane's
// profile box with its defaults button and profile files, and the host's
// questions about its document.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "quil/exception.h"
#include "quil/services/file.h"
#include "quil/services/file_backing_store_io.h"
#include "quil/strings.h"
#include "quil/xul/gui.h"
#include "quil/xul/toolkit.h"
#include "quil/xul/user_agent.h"
#include "sdk/left_box.h"
#include "sdk/main_dialog_helper.h"
#include "sdk/profile_box.h"
#include "sdk/sub_dialog_helper.h"
#include "sdk/ui_host.h"
#include "sdk_test_support.h"

namespace {

using namespace Quil::XUL;
using sdktest::transition;
using Log = std::vector<std::string>;
namespace fs = std::filesystem;

// A package and a user folder of the test's own, removed at the end.
struct Folders {
    // The folder name joins the process id, the suite and the test, so tests running side by side
    // do not share files. Removing the folder first clears what an earlier process with the same
    // id may have left.
    Folders() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / (std::string("quil_sdk_") + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        fs::remove_all(root);
        fs::create_directories(root / "package" / "base" / "content");
        fs::create_directories(root / "user");
    }
    ~Folders() {
        // The overload with an error code reports a failed removal without throwing, as an
        // exception leaving a destructor would end the program.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void page(const std::string& name, const std::string& xml) const {
        std::ofstream(root / "package" / "base" / "content" / name, std::ios::binary) << xml;
    }
    fs::path root;
};

// The vbox is the pane that the profile and left boxes attach to. The button named "other" is
// there as an element that is not a tab page.
const char* kDocument =
    "<tabpanel id=\"prefs\"><tabpage id=\"tab_basic\"><vbox id=\"basic_common_leftbox\"/>"
    "<button id=\"other\"/></tabpage></tabpanel>";

struct Helpers : ::testing::Test {
    // Declared first so that it is destroyed last, after the objects that were given paths into
    // these folders.
    Folders folders;
    Quil::SmartPtr<Toolkit> toolkit;
    Quil::SmartPtr<GUI> gui;
    Quil::SmartPtr<UIHost> host = Quil::makeObject<UIHost>(sdktest::smallModel());
    Log log;

    void SetUp() override {
        folders.page("dlg_sample.xul",
                     "<dialog id=\"dlg_sample\"><textbox id=\"code\"/>"
                     "<button id=\"ok\" dlgtype=\"accept\"/><button id=\"no\" dlgtype=\"cancel\"/></dialog>");
        toolkit = Toolkit::create((folders.root / "package").string());
        gui = GUI::create(toolkit);
        gui->addOverlayText(kDocument, L"document");
        host->setToolkit(toolkit);
        host->setGUI(gui);
        // Profile files are placed by these two settings: "conf_export.xml" becomes
        // user/pre_conf_export.xml. Both are read through the host's configuration.
        host->getConfig()["quillnest.user.path"] = (folders.root / "user").string();
        host->getConfig()["quillnest.prefix"] = "pre_";
    }
};

// A dialog that writes what is typed into "Name" and allows accepting only
// once something was typed.
struct SampleDialog : SubDialogHelper {
    SampleDialog(UIHost* host, Quil::SmartPtr<GUI> parent, Log& l, const std::string& id = "dlg_sample")
        : SubDialogHelper(id, host, std::move(parent), "base"), log(l) {}
    Log& log;
    bool acceptAnswer = true;
    bool okEnabledAtCancel = true;

    void OnInit() override {
        log.push_back("init " + GetOption("Name", "none").text() + " " + GetOption("Missing", "fallback").text());
        Quil::SmartPtr<TextBox> box(GetDialogGUI()->findControl(L"code"));
        box->textChanged.connect(this, &SampleDialog::onText);
        EnableAccept(false);
    }
    bool OnAccept() override {
        log.push_back("accept");
        return acceptAnswer;
    }
    bool OnCancel() override {
        // The button is read while the dialog is still being cancelled, which lets a test check
        // the state after DoModal has returned.
        okEnabledAtCancel = GetSubDialog()->getOkButton()->isEnabled();
        log.push_back("cancel");
        return true;
    }
    // Each change of the text goes to the model at once, before the user accepts, so cancelling
    // does not take it back by itself. Emptying the box disables accepting again.
    void onText(Quil::SmartPtr<TextChangeEventArg> e) {
        SetOption("Name", Quil::Property(e->getText()));
        EnableAccept(!e->getText().empty());
    }
};

TEST_F(Helpers, SubDialogAcceptRunsOnAcceptAndKeepsWhatWasWritten) {
    toolkit->scriptDialog(L"chrome://base/content/dlg_sample.xul",
                          DialogScript{{ScriptStep::type(L"code", L"abc")}, DialogScript::Accept});
    // Typing "abc" runs onText, which writes Name and enables the button; the script's accept then
    // reaches OnAccept.
    SampleDialog dialog(host.get(), gui, log);
    EXPECT_EQ(dialog.GetPageAddress(), L"chrome://base/content/dlg_sample.xul");
    EXPECT_TRUE(dialog.DoModal());
    EXPECT_EQ(log, (Log{"init ???? fallback", "accept"}));
    EXPECT_EQ(host->GetModel()->GetOption("Name"), "abc");
    ASSERT_TRUE(dialog.GetDialogGUI());
    EXPECT_EQ(dialog.GetDialogGUI()->getParent(), gui);
}

TEST_F(Helpers, SubDialogRefusingAcceptStaysOpenAndIsCancelled) {
    toolkit->scriptDialog(L"chrome://base/content/dlg_sample.xul",
                          DialogScript{{ScriptStep::type(L"code", L"x")}, DialogScript::Accept});
    SampleDialog dialog(host.get(), gui, log);
    // A false answer from OnAccept keeps the dialog open. The script has nothing more to do, so
    // the run is then cancelled and the log shows "accept" before "cancel".
    dialog.acceptAnswer = false;
    EXPECT_FALSE(dialog.DoModal());
    EXPECT_EQ(log, (Log{"init ???? fallback", "accept", "cancel"}));
}

TEST_F(Helpers, SubDialogWithoutScriptIsCancelledWithAcceptDisabled) {
    SampleDialog dialog(host.get(), gui, log);
    // With no script nothing is typed, so the state set in OnInit still holds when the cancel
    // comes.
    EXPECT_FALSE(dialog.DoModal());
    EXPECT_EQ(log, (Log{"init ???? fallback", "cancel"}));
    EXPECT_FALSE(dialog.okEnabledAtCancel);
}

TEST_F(Helpers, SubDialogWhoseRunEndsInAnErrorRunsOnCancel) {
    toolkit->scriptDialog(L"chrome://base/content/dlg_sample.xul",
                          DialogScript{{ScriptStep::type(L"code", L"abc"), ScriptStep::click(L"absent")},
                                       DialogScript::Accept});
    SampleDialog dialog(host.get(), gui, log);
    // Clicking a control that does not exist throws in the middle of the run. OnCancel still runs,
    // the dialog stops running, and the exception goes on to the caller.
    EXPECT_THROW(dialog.DoModal(), Quil::Exception);
    // What was typed was applied at once; OnCancel is the dialog's chance to
    // undo it, as a dialog with an edit scope does.
    EXPECT_EQ(log, (Log{"init ???? fallback", "cancel"}));
    EXPECT_FALSE(dialog.GetDialogGUI()->isRunning());
}

TEST_F(Helpers, SubDialogWhosePageIsMissingShowsNothing) {
    SampleDialog dialog(host.get(), gui, log, "dlg_missing");
    // A missing page makes DoModal return false before OnInit, so neither handler runs and there
    // is no dialog GUI afterwards.
    EXPECT_FALSE(dialog.DoModal());
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(dialog.GetDialogGUI());
    dialog.EnableAccept(true);  // nothing open: no effect, no failure
}

TEST_F(Helpers, SubDialogWithoutParentOpensOnTheHostsGUI) {
    SampleDialog dialog(host.get(), nullptr, log);
    EXPECT_FALSE(dialog.DoModal());
    EXPECT_EQ(dialog.GetDialogGUI()->getParent(), gui);

    host->setGUI(nullptr);
    SampleDialog orphan(host.get(), nullptr, log);
    // With neither a parent nor a GUI in the host there is nothing to open on. The failure comes
    // from DoModal; constructing the helper is still allowed.
    EXPECT_THROW(orphan.DoModal(), Quil::Exception);
}

TEST_F(Helpers, SubDialogListNamedAfterAFeatureEditsIt) {
    folders.page("dlg_unit.xul",
                 "<dialog id=\"dlg_unit\"><combobox id=\"Paper\"><item value=\"A4\"/><item value=\"A3\"/>"
                 "<item value=\"Letter\"/></combobox><combobox id=\"Other\"><item value=\"x\"/></combobox>"
                 "<button id=\"ok\" dlgtype=\"accept\"/></dialog>");
    // Puts Paper on A3 before the dialog opens, so a list that merely showed its first item would
    // give index 0 and not the expected 1.
    host->ApplyTransition(transition({{"Paper", "A3"}}), false, true);
    std::vector<std::size_t> shownAtOpen, shownAfterModelChange;
    // Looks the list up in the dialog's GUI, which the agent of the running script supplies, and
    // not in the parent document.
    const auto selected = [](UserAgent& a) {
        return Quil::SmartPtr<ComboBox>(a.getGUI()->findControl(L"Paper"))->getData()->getSelectedIndex();
    };
    // The link works both ways. The list opens on A3 at index 1; choosing Letter sends
    // Paper=Letter to the host; choosing in Other sends nothing, as no feature has that name; the
    // host's change to A4 then moves the list to index 0.
    toolkit->scriptDialog(
        L"chrome://base/content/dlg_unit.xul",
        DialogScript{{ScriptStep::run([&](UserAgent& a) { shownAtOpen.push_back(selected(a)); }),
                      ScriptStep::choose(L"Paper", L"Letter"), ScriptStep::choose(L"Other", L"x"),
                      ScriptStep::run([&](UserAgent& a) {
                          host->ApplyTransition(transition({{"Paper", "A4"}}), false, true);
                          shownAfterModelChange.push_back(selected(a));
                      })},
                     DialogScript::Accept});
    SubDialogHelper dialog("dlg_unit", host.get(), gui, "base");
    // Drops the transition made during the setup above, so the two counted later are those made
    // while the dialog was open.
    host->clearTransitionLog();
    EXPECT_TRUE(dialog.DoModal());
    EXPECT_EQ(shownAtOpen, (std::vector<std::size_t>{1}));
    EXPECT_EQ(shownAfterModelChange, (std::vector<std::size_t>{0}));
    // The user's choice, then the host's change; a list of no feature writes nothing.
    ASSERT_EQ(host->transitionLog().size(), 2u);
    EXPECT_EQ(host->transitionLog()[0].pairs.front().first, "Paper");
    EXPECT_EQ(host->transitionLog()[0].pairs.front().second, "Letter");
    EXPECT_EQ(host->GetModel()->GetOption("Paper"), "A4");

    // A list the dialog's own code handles is left to it.
    struct Wired : SubDialogHelper {
        using SubDialogHelper::SubDialogHelper;
        int chosen = 0;
        void OnInit() override {
            // Connecting in OnInit is what marks the list as handled by the dialog itself. The
            // helper then sends no transition for it, so choosing A3 calls onChosen once and Paper
            // stays at A4.
            Quil::SmartPtr<ComboBox>(GetDialogGUI()->findControl(L"Paper"))->selectionChanged.connect(this, &Wired::onChosen);
        }
        void onChosen(Quil::EventArg<ComboBox>) { ++chosen; }
    };
    toolkit->scriptDialog(L"chrome://base/content/dlg_unit.xul",
                          DialogScript{{ScriptStep::choose(L"Paper", L"A3")}, DialogScript::Accept});
    Wired wired("dlg_unit", host.get(), gui, "base");
    host->clearTransitionLog();
    EXPECT_TRUE(wired.DoModal());
    EXPECT_EQ(wired.chosen, 1);
    EXPECT_TRUE(host->transitionLog().empty());
    EXPECT_EQ(host->GetModel()->GetOption("Paper"), "A4");
}

TEST_F(Helpers, ProfileBoxDefaultsButtonRestoresThenAnnounces) {
    struct Listener : Quil::SignalTarget {
        Log* log;
        void onDefaults(SetDefaultsEventArg e) { log->push_back("settingDefaults " + std::to_string(e.features.size())); }
        void onClicked(Quil::EventArg<Button> e) { log->push_back("DefaultsClicked " + Quil::narrow(e.sender->getId())); }
    } listener;
    listener.log = &log;
    // Moves Paper off its default first, otherwise the restored A4 at the end would prove nothing.
    host->ApplyTransition(transition({{"Paper", "A3"}}));
    host->settingDefaults.connect(&listener, &Listener::onDefaults);

    CommonProfileBox box;
    box.Attach(*host, gui, L"basic_common_leftbox");
    box.Attach(host.get(), gui, L"basic_common_leftbox");  // again: no second button, no second relay
    box.DefaultsClicked().connect(&listener, &Listener::onClicked);
    ASSERT_TRUE(box.getDefaultsButton());
    // The button's id is the pane's id with "_defaults" added, so panes with different ids get
    // different buttons.
    EXPECT_EQ(box.getDefaultsButton()->getId(), L"basic_common_leftbox_defaults");
    EXPECT_EQ(box.getDefaultsButton()->getParentContainer(), box.getPane());

    gui->show();
    UserAgent(gui).click(L"basic_common_leftbox_defaults");
    // The host announces the defaults before the box relays the click. One line of each also shows
    // that attaching twice did not double the relay.
    EXPECT_EQ(log, (Log{"settingDefaults 7", "DefaultsClicked basic_common_leftbox_defaults"}));
    EXPECT_EQ(host->GetModel()->GetOption("Paper"), "A4");
}

TEST_F(Helpers, ProfileBoxWithoutPane) {
    CommonProfileBox box;
    // An empty pane id still attaches the box to its host; it only goes without a pane and
    // therefore without a defaults button.
    box.Attach(*host, gui, L"");
    EXPECT_TRUE(box.isAttached());
    EXPECT_FALSE(box.getPane());
    EXPECT_FALSE(box.getDefaultsButton());
    EXPECT_FALSE(box.IsJobCancelled());
    // The setting is changed after Attach and still takes effect, so it is looked up when asked. A
    // box without a host answers false.
    host->getConfig()["quillnest.profile.jobcancelled"] = true;
    EXPECT_TRUE(box.IsJobCancelled());
    CommonProfileBox unattached;
    EXPECT_FALSE(unattached.IsJobCancelled());
}

TEST_F(Helpers, ProfileSaveAndLoadRestoreTheFeatures) {
    struct Listener : Quil::SignalTarget {
        int loads = 0;
        // A failed load would add 100, so a total of 1 means exactly one announcement and that it
        // reported success.
        void onLoaded(LoadProfileEventArg e) { loads += e.loaded ? 1 : 100; }
    } listener;
    host->profileLoaded.connect(&listener, &Listener::onLoaded);
    CommonProfileBox box;
    box.Attach(*host, gui, L"basic_common_leftbox");
    ProfileIO& io = box.GetProfileIO();

    host->ApplyTransition(transition({{"Paper", "Letter"}, {"Name", "saved"}}));
    io.Save(L"conf_export.xml");
    const fs::path file = folders.root / "user" / "pre_conf_export.xml";
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(io.PathOf(L"conf_export.xml"), file.string());

    host->ApplyTransition(transition({{"Paper", "A3"}, {"Name", "changed"}}));
    // Changed after the save, so the file cannot supply this value. If loading wrote the model's
    // own description back, Tarvu would be lost.
    host->GetModel()->GetSettings()["ModelSelection"] = "Tarvu";
    host->clearTransitionLog();
    io.Load(L"conf_export.xml");
    EXPECT_EQ(host->GetModel()->GetOption("Paper"), "Letter");
    EXPECT_EQ(host->GetModel()->GetOption("Name"), "saved");
    EXPECT_EQ(host->GetModel()->GetOption("ModelSelection"), "Tarvu");  // the model describes itself
    EXPECT_EQ(listener.loads, 1);
    // Both features come back in a single transition, so listeners see one change and not one per
    // feature.
    ASSERT_EQ(host->transitionLog().size(), 1u);
}

TEST_F(Helpers, AProfileKeepsSecretsCodedInItsFile) {
    // The settings file may be handed on (an exported archive): no secret
    // stands in it as it is, and each reads back to its value.
    Quil::Properties& settings = host->GetModel()->GetSettings();
    const std::vector<std::pair<std::string, std::string>> secrets = {
        {"PrivatePrintPassword", "ffff34373131"}, {"dKeeperBoxPassword", "box-secret"}, {"DepartmentCode", "90210"}};
    // The values go straight into the settings without a transition, as only their form in the
    // file matters here.
    for (const auto& [key, value] : secrets) settings[key] = value;
    ProfileIO io(host.get());
    io.Save(L"conf_export.xml");
    // The file is examined twice: as raw text, where no secret may appear, and through the backing
    // store reader, which has to give each value back.
    const Quil::File file((folders.root / "user" / "pre_conf_export.xml").string());
    const std::string text = file.read();
    Quil::Properties back;
    Quil::Services::FileBackingStoreIO(file).load(back);
    for (const auto& [key, value] : secrets) {
        SCOPED_TRACE(key);
        EXPECT_EQ(text.find(value), std::string::npos) << text;
        EXPECT_EQ(back[key].text(), value);
    }
    EXPECT_EQ(back["Paper"].text(), "A4");  // the rest as it is
}

TEST_F(Helpers, ProfileThatCannotBeReadChangesNothing) {
    struct Listener : Quil::SignalTarget {
        int loads = 0;
        void onLoaded(LoadProfileEventArg) { ++loads; }
    } listener;
    host->profileLoaded.connect(&listener, &Listener::onLoaded);
    ProfileIO io(host.get());
    EXPECT_THROW(io.Load(L"absent.xml"), Quil::Exception);
    // The text stops inside an attribute, so the file exists but cannot be parsed. Like the absent
    // file it throws, with no option changed and no load announced.
    std::ofstream(folders.root / "user" / "pre_broken.xml") << "<properties><property key=";
    EXPECT_THROW(io.Load(L"broken.xml"), Quil::Exception);
    EXPECT_EQ(host->GetModel()->GetOption("Paper"), "A4");
    EXPECT_EQ(listener.loads, 0);

    // Without the user path there is no place to write, and a ProfileIO without a host has no
    // settings to save; both throw.
    host->getConfig().remove("quillnest.user.path");
    EXPECT_THROW(io.Save(L"conf_export.xml"), Quil::Exception);
    EXPECT_THROW(ProfileIO().Save(L"x.xml"), Quil::Exception);
}

TEST_F(Helpers, LeftBoxAndMainDialogKeepWhatTheyWereGiven) {
    CommonLeftBox left;
    EXPECT_FALSE(left.isAttached());
    left.Attach(host.get(), gui, L"basic_common_leftbox");
    EXPECT_EQ(left.getHost(), host.get());
    ASSERT_TRUE(left.getPane());
    EXPECT_EQ(left.getPane()->getId(), L"basic_common_leftbox");
    // Attaching again replaces the earlier pane even when the new id is unknown, so the box ends
    // up with none and not with the old one.
    left.Attach(*host, gui, L"no_such_pane");
    EXPECT_FALSE(left.getPane());

    MainDialogHelper main;
    main.Attach(*host, gui);
    EXPECT_TRUE(main.isAttached());
    EXPECT_EQ(main.getGUI(), gui);
    // A null host is refused with an exception at once, unlike an unknown pane, which only leaves
    // the pane empty.
    EXPECT_THROW(main.Attach(nullptr, gui), Quil::Exception);
}

TEST_F(Helpers, HostKnowsItsTabsAndMessageArea) {
    EXPECT_TRUE(host->HasTab("tab_basic"));
    EXPECT_FALSE(host->HasTab(L"tab_others"));
    EXPECT_FALSE(host->HasTab(L"other"));  // an element, but not a tab page
    auto area = host->GetMessageArea();
    ASSERT_TRUE(area);
    // The same area is returned on each call, so hiding it through one pointer is seen through the
    // next.
    EXPECT_EQ(host->GetMessageArea(), area);
    area->setVisible(false);
    EXPECT_FALSE(host->GetMessageArea()->isVisible());
    // Without a GUI the question is answered with false and does not fail.
    host->setGUI(nullptr);
    EXPECT_FALSE(host->HasTab("tab_basic"));
}

}  // namespace
