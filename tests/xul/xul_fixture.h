/*
 * Gives the tests a toolkit, a document and a readable trace of signals. A test builds its toolkit
 * either on the driver package or on a ScratchPackage, which owns a temporary folder, and creates
 * a GUI from it. It then connects Recorder slots to the signals it cares about and compares the
 * log with the expected lines, which checks both the order of the signals and the state seen
 * during each. errorOf covers the refusals by turning an expected exception into its message.
 */
#pragma once
// Shared pieces of the XUL tests: the driver package's toolkit, a scratch
// package for pages written by a test, and a recorder of signal arguments.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "quil/exception.h"
#include "quil/peer.h"
#include "quil/signals.h"
#include "quil/strings.h"
#include "quil/xul/controls.h"
#include "quil/xul/gui.h"
#include "quil/xul/toolkit.h"
#include "quil/xul/user_agent.h"

namespace xultest {

using namespace Quil;
using namespace Quil::XUL;

// A package folder of its own under the temp folder, removed at the end.
class ScratchPackage {
public:
    // The process id and the suite and test names go into the folder name, so tests running in
    // parallel processes do not share a folder. Outside a running test there is no test info and
    // fixed letters take its place.
    ScratchPackage() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("quil_xul_") + std::to_string(::getpid()) + "_" + (info ? info->test_suite_name() : "s") + "_" +
                           (info ? info->name() : "t");
        // Parameterized tests have slashes in their names, which would otherwise turn into nested
        // folders.
        for (char& c : name)
            if (c == '/') c = '_';
        root = std::filesystem::temp_directory_path() / name;
        // Clears what a run that ended early may have left under the same name.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "base" / "content");
        std::filesystem::create_directories(root / "base" / "locale");
    }
    ~ScratchPackage() {
        std::error_code ec;
        // The overload with an error code reports a failed removal there instead of throwing,
        // which matters in a destructor.
        std::filesystem::remove_all(root, ec);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    ScratchPackage(const ScratchPackage&) = delete;
    ScratchPackage& operator=(const ScratchPackage&) = delete;

    // Writes a file below base/, e.g. write("content/dlg_x.xul", "...").
    void write(const std::string& relative, const std::string& text) const {
        const auto path = root / "base" / relative;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps line ends as given. The temporary stream is closed at the end of the
        // statement, so the file is complete when write returns.
        std::ofstream(path, std::ios::binary) << text;
    }
    SmartPtr<Toolkit> toolkit() const { return Toolkit::create(root.string()); }

    std::filesystem::path root;
};

inline SmartPtr<Toolkit> packageToolkit() { return Toolkit::create(QUIL_PACKAGE_DIR); }

// The preferences document of the driver package: main page and the three tabs.
inline SmartPtr<GUI> preferences(const SmartPtr<Toolkit>& toolkit) {
    // The main document is added before the tabs. The result is not shown yet, so the caller can
    // connect signals first and then call show.
    SmartPtr<GUI> gui = GUI::create(toolkit);
    gui->addOverlay(L"chrome://base/content/main.xul");
    gui->addOverlay(L"chrome://base/content/tab_basic.xul");
    gui->addOverlay(L"chrome://base/content/tab_finishing.xul");
    gui->addOverlay(L"chrome://base/content/tab_others.xul");
    return gui;
}

// Records what slots receive, as text, in call order.
struct Recorder : SignalTarget {
    std::vector<std::string> log;

    void onButton(EventArg<Button> e) { log.push_back("clicked " + narrow(e.sender->getId())); }
    void onLabel(EventArg<Label> e) { log.push_back("label " + narrow(e.sender->getId())); }
    void onToggle(EventArg<Toggle> e) {
        log.push_back("toggled " + narrow(e.sender->getId()) + (e.sender->isChecked() ? " on" : " off"));
    }
    void onCombo(EventArg<ComboBox> e) {
        // Writes the index from the event next to the one the list data reports, so a test can
        // tell whether the selection moved before the signal.
        log.push_back("combo " + narrow(e.sender->getId()) + " " + std::to_string(e.index) + " selected " +
                      std::to_string(e.sender->getData()->getSelectedIndex()));
    }
    void onList(ListBoxEventArg e) {
        log.push_back("list " + narrow(e.getListBox()->getId()) + " " + std::to_string(e.getIndex()));
    }
    void onShown(EventArg<Visible> e) { log.push_back("shown " + narrow(e.sender->getId())); }
    void onPageShown(RawPtr<Visible> v) { log.push_back("page shown " + narrow(v->getId())); }
    void onChanging(EventArg<TabPanel> e) {
        log.push_back("changing " + std::to_string(e.index) + " from " + std::to_string(e.sender->getSelectedIndex()));
    }
    void onChanged(EventArg<TabPanel> e) {
        log.push_back("changed " + std::to_string(e.index) + " now " + std::to_string(e.sender->getSelectedIndex()));
    }
    void onEdited(SmartPtr<TextChangeEventArg> e) {
        // Text of the event and value of the box are logged apart, since they differ while an edit
        // is still pending.
        log.push_back("edited " + narrow(e->getText()) + " box " + narrow(e->getSource()->getValue()));
    }
    void onTextChanged(SmartPtr<TextChangeEventArg> e) {
        log.push_back("changed " + narrow(e->getText()) + " box " + narrow(e->getSource()->getValue()));
    }
    void onAccepted(SubDialogEventArg& e) { log.push_back(std::string("accepted ") + (e.isAccepted() ? "1" : "0")); }
    void onCancelled(SubDialogEventArg& e) { log.push_back(std::string("cancelled ") + (e.isAccepted() ? "1" : "0")); }
    void onLoaded(SmartPtr<GUI> g) { log.push_back("loaded " + narrow(g->getAddress())); }
};

// Runs f and gives the Quil::Exception's message; fails the test when f
// throws nothing.
template <class F>
std::string errorOf(F&& f) {
    // Only Quil::Exception is caught; an exception of another type leaves this function and gtest
    // reports it.
    try {
        f();
    } catch (const Quil::Exception& e) {
        return e.what();
    }
    // Not fatal: the test goes on with an empty message, in which a search for the expected
    // wording fails too.
    ADD_FAILURE() << "expected a Quil::Exception";
    return std::string();
}

}  // namespace xultest
