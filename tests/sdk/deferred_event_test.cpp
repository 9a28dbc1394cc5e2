// A deferred event posted while the model announces a change comes after the
// whole user action: every slot of the control, the apply that the control's
// handler made, and the transitions posted while it was announced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quil/peer.h"
#include "quil/strings.h"
#include "quil/xul/controls.h"
#include "quil/xul/gui.h"
#include "quil/xul/toolkit.h"
#include "quil/xul/user_agent.h"
#include "sdk/ui_host.h"
#include "sdk_test_support.h"

namespace {

using namespace Quil::XUL;
using sdktest::transition;
using Log = std::vector<std::string>;

const char* kPage =
    "<tabpanel id=\"prefs\"><tabpage id=\"tab_basic\">"
    "<combobox id=\"Paper\"><item value=\"A4\" selected=\"true\"/><item value=\"A3\"/></combobox>"
    "</tabpage></tabpanel>";

// Shaped like a tab: the control's handler applies, a model handler posts a
// transition and a deferred request through the control's peer.
struct Tab : Quil::SignalTarget {
    UIHost* host = nullptr;
    Quil::SmartPtr<ComboBox> paper;
    Quil::Signal<Quil::EventArg<Visible>> requested;
    Log* log = nullptr;

    void onPaperChosen(Quil::EventArg<ComboBox> e) {
        log->push_back("control slot");
        host->ApplyTransition(transition({{"Paper", Quil::narrow(e.sender->getData()->getItem(e.index).getValue()).c_str()}}));
    }
    void onLaterControlSlot(Quil::EventArg<ComboBox>) { log->push_back("later control slot"); }
    void onPaperModel(ModelSelectionChange& e) {
        log->push_back("model Paper " + e.newOption.text());
        Peer::postEvent(paper->getPeer(), &requested, Quil::EventArg<Visible>(Quil::SmartPtr<Visible>(paper)));
        host->PostTransition(transition({{"Name", "posted"}}));
    }
    void onNameModel(ModelSelectionChange& e) { log->push_back("model Name " + e.newOption.text()); }
    void onRequested(Quil::EventArg<Visible> e) {
        log->push_back("delivered " + Quil::narrow(e.sender->getId()) + " with Name " +
                       host->GetModel()->GetOption("Name").text());
    }
};

struct DeferredEvents : ::testing::Test {
    Quil::SmartPtr<Toolkit> toolkit = Toolkit::create(QUIL_PACKAGE_DIR);
    Quil::SmartPtr<GUI> gui = GUI::create(toolkit);
    Quil::SmartPtr<UIHost> host = Quil::makeObject<UIHost>(sdktest::smallModel());
    Log log;
    Tab tab;

    void SetUp() override {
        Peer::discardEvents();
        gui->addOverlayText(kPage, L"page");
        host->setToolkit(toolkit);
        host->setGUI(gui);
        tab.host = host.get();
        tab.log = &log;
        tab.paper = Quil::SmartPtr<ComboBox>(gui->findControl(L"Paper"));
        tab.paper->selectionChanged.connect(&tab, &Tab::onPaperChosen);
        tab.paper->selectionChanged.connect(&tab, &Tab::onLaterControlSlot);
        host->GetModel()->SelectionChanged("Paper").connect(&tab, &Tab::onPaperModel);
        host->GetModel()->SelectionChanged("Name").connect(&tab, &Tab::onNameModel);
        tab.requested.connect(&tab, &Tab::onRequested);
        gui->show();
    }
    void TearDown() override { Peer::discardEvents(); }
};

TEST_F(DeferredEvents, ComeAfterTheUserActionItsApplyAndThePostedTransitions) {
    UserAgent(gui).choose(L"Paper", L"A3");
    EXPECT_EQ(log, (Log{"control slot", "model Paper A3", "model Name posted", "later control slot",
                        "delivered Paper with Name posted"}));
    EXPECT_EQ(Peer::pendingEvents(), 0u);
}

TEST_F(DeferredEvents, PostedOutsideAUserActionTheyWaitForTheHostsEventLoop) {
    // The host applies on its own (a scenario's "set"): nothing is delivered
    // until the host returns to its event loop.
    host->ApplyTransition(transition({{"Paper", "A3"}}));
    EXPECT_EQ(log, (Log{"model Paper A3", "model Name posted"}));
    EXPECT_EQ(Peer::pendingEvents(), 1u);
    EXPECT_EQ(Toolkit::processEvents(), 1);
    EXPECT_EQ(log.back(), "delivered Paper with Name posted");
}

}  // namespace
