// Modal dialogs, dialog scripts, message boxes, file dialogs and deferred events.
#include "quil/xul/dialogs.h"

#include <functional>
#include <stdexcept>

#include "support/test_cases.h"
#include "xul_fixture.h"

namespace {

using namespace xultest;

// These addresses name the pages SetUp writes to the scratch package. They also serve as the keys
// for queued scripts and are compared with the recorded addresses.
const wchar_t* kOuter = L"chrome://base/content/dlg_outer.xul";
const wchar_t* kInner = L"chrome://base/content/dlg_inner.xul";

// Shows a main page whose button opens one dialog, which can open a second. The slots of both
// dialogs append to a single log, so a test can compare one vector to check the order of events
// across nested runs.
class Dialogs : public ::testing::Test, public SignalTarget {
protected:
    ScratchPackage package;
    SmartPtr<Toolkit> toolkit;
    SmartPtr<GUI> main;
    std::vector<std::string> log;
    // Set afresh by onOpen at each opening and kept after the run, so tests can still ask whether
    // the dialog is running and read its controls.
    SmartPtr<GUI> outer;
    // Stays -1 if the inner dialog never returned from show(), which tells that apart from a
    // cancel, 0.
    int innerResult = -1;

    void SetUp() override {
        package.write("content/main.xul",
                      "<tabpanel id=\"root\"><tabpage id=\"p\" label=\"P\"><button id=\"open\"/>"
                      "<combobox id=\"PaperType\"><item value=\"Plain\"/><item value=\"Tab\"/></combobox>"
                      "</tabpage></tabpanel>");
        package.write("content/dlg_outer.xul",
                      "<dialog id=\"dlg_outer\"><button id=\"more\"/><checkbox id=\"opt\"/>"
                      "<listview id=\"rows\"><column label=\"Name\"/></listview></dialog>");
        package.write("content/dlg_inner.xul",
                      "<dialog id=\"dlg_inner\"><textbox id=\"val\"/><button id=\"ok\" dlgtype=\"accept\"/></dialog>");
        // The pages have to be written before this point, because the overlay below is read from
        // the package.
        toolkit = package.toolkit();
        main = GUI::create(toolkit);
        main->addOverlay(L"chrome://base/content/main.xul");
        main->show();
        // The button exists only once the overlay is merged, so the connection comes after
        // addOverlay.
        SmartPtr<Button>(main->findControl(L"open"))->clicked.connect(this, &Dialogs::onOpen);
    }

    // The main page's button runs the outer dialog; its "more" button runs the inner one.
    void onOpen(EventArg<Button>) {
        // Opening and showing are separate steps: the page is loaded here, and the slots are
        // connected before show() starts the run that emits the signals.
        outer = main->openDialog(kOuter);
        // A failed assertion returns from this slot only; the test that clicked carries on.
        ASSERT_TRUE(outer);
        SmartPtr<SubDialog> root(outer->getRootElement());
        root->accepted.connect(this, &Dialogs::onAccepted);
        root->cancelled.connect(this, &Dialogs::onCancelled);
        SmartPtr<Button>(outer->findControl(L"more"))->clicked.connect(this, &Dialogs::onMore);
        // show() returns after the dialog has closed, so this line lands behind whatever the
        // dialog's own slots logged. If the run throws, nothing is logged here.
        log.push_back("outer " + std::to_string(outer->show()));
    }
    void onMore(EventArg<Button>) {
        SmartPtr<GUI> inner = outer->openDialog(kInner);
        // Asked before show(), so the inner dialog is open but not yet running, and asked of the
        // main document rather than of the outer dialog. The tests expect "no".
        log.push_back(std::string("inner open, found ") + (main->findDialog(kInner) ? "yes" : "no"));
        SmartPtr<SubDialog> root(inner->getRootElement());
        root->accepted.connect(this, &Dialogs::onAccepted);
        root->cancelled.connect(this, &Dialogs::onCancelled);
        // Runs nested inside the outer dialog's own show(), as this slot is called from a click in
        // that dialog.
        innerResult = inner->show();
        // The smart pointer keeps the closed dialog's document alive, so the text typed during the
        // run can still be read.
        log.push_back("inner " + std::to_string(innerResult) + " text " +
                      narrow(SmartPtr<TextBox>(inner->findControl(L"val"))->getValue()));
    }
    void onAccepted(SubDialogEventArg& e) {
        // Records whether the dialog still counts as running when the slot is called; the tests
        // expect "yes", so acceptance is announced before the run is over.
        log.push_back("accepted " + narrow(e.getDialog()->getId()) + " running " +
                      (SmartPtr<GUI>(e.getDialog()->getGUI())->isRunning() ? "yes" : "no"));
    }
    void onCancelled(SubDialogEventArg& e) { log.push_back("cancelled " + narrow(e.getDialog()->getId())); }
};

// With no script queued for its page, the dialog must not wait for input: show() returns 0 and the
// run is recorded as finished but neither scripted nor accepted.
TEST_F(Dialogs, WithoutAScriptADialogIsCancelled) {
    UserAgent(main).click(L"open");
    EXPECT_EQ(log, (std::vector<std::string>{"cancelled dlg_outer", "outer 0"}));
    // Asserted rather than expected, because the next line takes a reference to the first element.
    ASSERT_EQ(toolkit->getShown().size(), 1u);
    const ShownRecord& rec = toolkit->getShown()[0];
    EXPECT_EQ(rec.kind, ShownRecord::Dialog);
    EXPECT_EQ(rec.address, kOuter);
    EXPECT_FALSE(rec.scripted);
    EXPECT_FALSE(rec.accepted);
    EXPECT_TRUE(rec.finished);
    EXPECT_FALSE(outer->isRunning());
    EXPECT_TRUE(toolkit->getModalStack().empty());
}

// One click on the main page drives both dialogs. The outer script's second step opens the inner
// dialog, whose script runs to its end before the outer one goes on to its closing action, so the
// inner lines come first in the log.
TEST_F(Dialogs, ScriptsActAndCloseAndModalRunsNest) {
    DialogScript outerScript;
    outerScript.steps = {ScriptStep::click(L"opt"), ScriptStep::click(L"more")};
    outerScript.closing = DialogScript::Accept;
    toolkit->scriptDialog(kOuter, outerScript);
    DialogScript innerScript;
    // The lambda reads outer when the step runs, not when the script is built; by then onOpen has
    // set it.
    innerScript.steps = {ScriptStep::type(L"val", L"12"), ScriptStep::run([&](UserAgent& u) {
                             // A control of the dialog behind is out of reach.
                             log.push_back(errorOf([&] { UserAgent(outer).click(L"opt"); }).find("in front of it") !=
                                                   std::string::npos
                                               ? "behind refused"
                                               : "behind reached");
                             // This button has dlgtype "accept", so the click closes the dialog
                             // with result 1, and the log shows a single acceptance for it.
                             u.click(L"ok");
                         })};
    toolkit->scriptDialog(kInner, innerScript);
    UserAgent(main).click(L"open");
    EXPECT_EQ(log, (std::vector<std::string>{"inner open, found no", "behind refused", "accepted dlg_inner running yes",
                                             "inner 1 text 12", "accepted dlg_outer running yes", "outer 1"}));
    // The checkbox keeps the state from the script's first step after the run has ended.
    EXPECT_TRUE(SmartPtr<Toggle>(outer->findControl(L"opt"))->isChecked());
    // Both scripts have been used up, one by each dialog.
    EXPECT_EQ(toolkit->pendingScripts(), 0u);
    ASSERT_EQ(toolkit->getShown().size(), 2u);
    EXPECT_TRUE(toolkit->getShown()[0].accepted);
    // Records stand in the order of showing: the inner dialog is second although it closes first.
    EXPECT_EQ(toolkit->getShown()[1].address, kInner);
}

// The lookups are made from a script step because that is the time at which the dialog is running;
// the last check repeats one after the run.
TEST_F(Dialogs, FindDialogSeesOnlyRunningDialogsOverThisDocument) {
    toolkit->scriptDialog(kOuter, DialogScript{{ScriptStep::run([&](UserAgent&) {
                                                    // Compares the pointers, so the lookup has to give
                                                    // back the very document that onOpen stored before
                                                    // calling show().
                                                    log.push_back(main->findDialog(kOuter) == outer ? "found" : "lost");
                                                    SmartPtr<GUI> other = GUI::create(toolkit);
                                                    // The second document shares the toolkit but did not
                                                    // open the dialog, so a dialog running elsewhere
                                                    // must not be reported to it.
                                                    log.push_back(other->findDialog(kOuter) ? "other found" : "other no");
                                                })},
                                               DialogScript::Cancel});
    UserAgent(main).click(L"open");
    EXPECT_EQ(log, (std::vector<std::string>{"found", "other no", "cancelled dlg_outer", "outer 0"}));
    // The fixture's outer still holds the document, so it is the end of the run, not the object's
    // destruction, that removes it from the lookup.
    EXPECT_FALSE(main->findDialog(kOuter));
}

// Each showing takes the oldest script left for its address: the first click accepts, the second
// cancels, and the third finds the queue empty.
TEST_F(Dialogs, ScriptsForOnePageQueueOnePerShowing) {
    // A closing action alone is enough for a script; it has no steps to carry out.
    toolkit->scriptDialog(kOuter, DialogScript::Accept);
    toolkit->scriptDialog(kOuter, DialogScript::Cancel);
    EXPECT_EQ(toolkit->pendingDialogScripts(kOuter), 2u);
    UserAgent(main).click(L"open");
    UserAgent(main).click(L"open");
    UserAgent(main).click(L"open");  // none left: cancelled
    EXPECT_EQ(log, (std::vector<std::string>{"accepted dlg_outer running yes", "outer 1", "cancelled dlg_outer",
                                             "outer 0", "cancelled dlg_outer", "outer 0"}));
    std::vector<bool> scripted;
    for (const auto& r : toolkit->getShown()) scripted.push_back(r.scripted);
    // The second and third showings both end in a cancel, so only this flag tells a scripted
    // cancel from the default one.
    EXPECT_EQ(scripted, (std::vector<bool>{true, true, false}));
}

// The inner dialog meets two obstacles in turn: first a disabled OK button, which refuses both
// accept() and a direct click with an error, then a slot that cancels preAccept, which makes
// accept() return false without an error.
TEST_F(Dialogs, AcceptIsRefusedWhileOkIsDisabledAndAVetoLeavesItToCancel) {
    struct Veto : SignalTarget {
        void onPreAccept(SmartPtr<PreAcceptEventArg> e) { e->cancel(); }
    } veto;
    toolkit->scriptDialog(kInner, DialogScript{{ScriptStep::run([&](UserAgent& u) {
                                                    SmartPtr<SubDialog> root(u.getGUI()->getRootElement());
                                                    root->getOkButton()->disable();
                                                    log.push_back(errorOf([&] { u.accept(); }));
                                                    log.push_back(errorOf([&] { u.click(L"ok"); }));
                                                    root->getOkButton()->enable();
                                                    // Connected only after the two refusals above, so
                                                    // those come from the disabled button and not from
                                                    // the veto.
                                                    root->preAccept.connect(&veto, &Veto::onPreAccept);
                                                    log.push_back(u.accept() ? "closed" : "stays open");
                                                })},
                                               DialogScript::Accept});
    // The outer script exists to reach the inner dialog, through its "more" button.
    toolkit->scriptDialog(kOuter, DialogScript{{ScriptStep::click(L"more")}, DialogScript::Cancel});
    UserAgent(main).click(L"open");
    // log[0] is the line onMore writes on opening, so the script's own entries start at index 1.
    // The assertion guards the indexing below.
    ASSERT_GE(log.size(), 5u);
    EXPECT_NE(log[1].find("cannot accept with button 'ok'"), std::string::npos) << log[1];
    EXPECT_NE(log[1].find("disabled"), std::string::npos);
    EXPECT_NE(log[2].find("cannot click button 'ok'"), std::string::npos) << log[2];
    EXPECT_EQ(log[3], "stays open");
    // The script's own accept is vetoed too; the dialog is then cancelled.
    EXPECT_EQ(log[4], "cancelled dlg_inner");
    // 0 and not the initial -1: show() returned normally, as a veto is not an error.
    EXPECT_EQ(innerResult, 0);
}

// The error has to pass out of the dialog's run and through the slot that opened it to the first
// click, and leave no modal entry, running dialog or open action behind.
TEST_F(Dialogs, ARefusedScriptStepLeavesTheRunCleanly) {
    toolkit->scriptDialog(kOuter, DialogScript{{ScriptStep::click(L"absent")}, DialogScript::Accept});
    const std::string msg = errorOf([&] { UserAgent(main).click(L"open"); });
    EXPECT_NE(msg.find("no control 'absent'"), std::string::npos) << msg;
    EXPECT_TRUE(toolkit->getModalStack().empty());
    EXPECT_FALSE(outer->isRunning());
    EXPECT_EQ(UserAgent::actionDepth(), 0);
    // The document takes actions again.
    UserAgent(main).click(L"open");
    // The failed run used up its script, so this second opening has none and is cancelled by
    // default.
    EXPECT_EQ(log.back(), "outer 0");
}

// A run that ends in an error still closes the dialog, and that close is a
// cancel for the dialog's slots, innermost first; the error that ended the
// run is the one that reaches the caller.
struct Thrower : SignalTarget {
    void onCancelled(SubDialogEventArg&) { throw std::runtime_error("cancelled slot failed"); }
    void onAccepted(SubDialogEventArg&) { throw std::runtime_error("accepted slot failed"); }
};

struct ErrorCase {
    const char* name;
    DialogScript outer;
    DialogScript inner;
    bool throwOnCancel;  // a further slot of the outer dialog's cancelled throws
    bool throwOnAccept;  // a further slot of the outer dialog's accepted throws
    const char* error;
    std::vector<std::string> log;
};
CASE_PRINTS_ITS_NAME(ErrorCase)

const ErrorCase kErrorCases[] = {
    {"refused step in the inner dialog",
     DialogScript{{ScriptStep::click(L"more")}, DialogScript::Accept},
     DialogScript{{ScriptStep::click(L"absent")}, DialogScript::Accept}, false, false, "no control 'absent'",
     {"inner open, found no", "cancelled dlg_inner", "cancelled dlg_outer"}},
    {"a cancelled slot that fails does not hide the first error",
     DialogScript{{ScriptStep::click(L"absent")}, DialogScript::Accept}, DialogScript{}, true, false,
     "no control 'absent'", {"cancelled dlg_outer"}},
    {"a failing accepted slot is not followed by cancelled",
     DialogScript{{ScriptStep::click(L"opt")}, DialogScript::Accept}, DialogScript{}, false, true,
     "accepted slot failed", {"accepted dlg_outer running yes"}},
};

using DialogsEndedByAnError = WithCases<Dialogs, ErrorCase>;

TEST_P(DialogsEndedByAnError, ARunEndedByAnErrorCancelsEveryDialogItClosed) {
    const ErrorCase& c = GetParam();
    Thrower thrower;
    DialogScript outerScript = c.outer;
    outerScript.steps.insert(outerScript.steps.begin(), ScriptStep::run([&](UserAgent& u) {
        SmartPtr<SubDialog> root(u.getGUI()->getRootElement());
        if (c.throwOnCancel) root->cancelled.connect(&thrower, &Thrower::onCancelled);
        if (c.throwOnAccept) root->accepted.connect(&thrower, &Thrower::onAccepted);
    }));
    toolkit->scriptDialog(kOuter, outerScript);
    toolkit->scriptDialog(kInner, c.inner);
    std::string error = "(none)";
    try {
        UserAgent(main).click(L"open");
    } catch (const std::exception& e) {
        error = e.what();
    }
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(log, c.log) << c.name;
    for (const auto& r : toolkit->getShown()) {
        EXPECT_TRUE(r.finished) << c.name;
        EXPECT_FALSE(r.accepted) << c.name;
    }
    EXPECT_TRUE(toolkit->getModalStack().empty()) << c.name;
    EXPECT_FALSE(outer->isRunning()) << c.name;
    EXPECT_EQ(UserAgent::actionDepth(), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, DialogsEndedByAnError, ::testing::ValuesIn(kErrorCases), CaseName<ErrorCase>);

// Checks that a choice made in the page's list view changes the library's own model, and that an
// unavailable row is refused.
TEST_F(Dialogs, ListViewChoicesGoToTheLibraryModel) {
    // A model that answers by index only: lookup by name throws and the other two select() forms
    // do nothing. A change in selected can therefore only have come through select(std::size_t).
    struct Rows : ListViewData {
        std::vector<SmartPtr<DefaultListItem>> items;
        std::size_t selected = 0;
        ListItem& getItem(const std::wstring&) override { throw KeyError(std::string("k")); }
        // at() turns a wrong index into an exception instead of undefined behaviour.
        ListItem& getItem(std::size_t i) override { return *items.at(i); }
        std::size_t getCount() const override { return items.size(); }
        std::size_t getSelectedIndex() const override { return selected; }
        void select(std::size_t i) override { selected = i; }
        void select(const std::wstring&) override {}
        void select(const ListItem&) override {}
        std::vector<std::wstring> getColumnHeaders() const override { return {}; }
    };
    SmartPtr<Rows> rows(new Rows());
    rows->items = {SmartPtr<DefaultListItem>(new DefaultListItem(L"a", L"a")),
                   SmartPtr<DefaultListItem>(new DefaultListItem(L"b", L"b", ItemUnavailable))};
    toolkit->scriptDialog(kOuter, DialogScript{{ScriptStep::run([&](UserAgent& u) {
                                                    // The model is attached from inside the run, since
                                                    // the list view belongs to a document that onOpen
                                                    // creates.
                                                    SmartPtr<ListView> view(u.getGUI()->findControl(L"rows"));
                                                    // Counts the one column written in the page; the
                                                    // model itself returns no headers.
                                                    EXPECT_EQ(view->getPageColumns().size(), 1u);
                                                    view->setData(rows);
                                                    log.push_back(errorOf([&] { u.chooseIndex(L"rows", 1); }));
                                                }),
                                                ScriptStep::choose(L"rows", L"a")},
                                               DialogScript::Cancel});
    // Starts on the other row. With 0 the final check would pass even if no choice had reached the
    // model.
    rows->selected = 1;
    UserAgent(main).click(L"open");
    // Index 0 is safe to expect here because onOpen logs nothing before show(), so the step's line
    // is the first.
    EXPECT_NE(log[0].find("item 'b' is unavailable"), std::string::npos);
    EXPECT_EQ(rows->selected, 0u);
}

// Shows two message boxes, one save dialog and two load dialogs in turn. The second box and the
// second load dialog find no script left and fall back to their defaults.
TEST_F(Dialogs, MessageBoxesAndFileDialogsAreAnsweredByScriptAndRecorded) {
    SmartPtr<Visible> parent = main->getRootElement();
    toolkit->scriptMessageBox(AnswerNo);
    toolkit->scriptSaveDialog(L"/tmp/out.cfp");
    // An empty location stands for a user who cancels: show() returns false, yet the dialog is
    // recorded as scripted.
    toolkit->scriptLoadDialog(L"");
    SmartPtr<MessageBox> first(new MessageBox(toolkit, parent, L"text", L"caption", 4, 0));
    EXPECT_EQ(first->realize(), AnswerNo);
    // The text is recorded just as passed in; the check on shown[1] expects the $IDS_ reference
    // unresolved.
    SmartPtr<MessageBox> second(new MessageBox(toolkit, parent, L"$IDS_IMPORT_ERROR_DIALOG;", L"c", 2, 0));
    EXPECT_EQ(second->realize(), AnswerAbort);  // no script: the first button
    SmartPtr<SaveDialog> save(new SaveDialog(toolkit, parent));
    save->setTitle(L"Export");
    save->setFilter(L"(*.cfp),*.cfp");
    EXPECT_TRUE(save->show());
    EXPECT_EQ(save->getLocation(), L"/tmp/out.cfp");
    SmartPtr<LoadDialog> load(new LoadDialog(toolkit, parent));
    EXPECT_FALSE(load->show());
    EXPECT_EQ(load->getLocation(), L"");
    SmartPtr<LoadDialog> again(new LoadDialog(toolkit, parent));
    EXPECT_FALSE(again->show());  // unscripted: cancelled

    const auto& shown = toolkit->getShown();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].kind, ShownRecord::MessageBox);
    EXPECT_EQ(shown[0].text, L"text");
    EXPECT_EQ(shown[0].caption, L"caption");
    EXPECT_EQ(shown[0].style, 4);
    EXPECT_EQ(shown[0].answer, AnswerNo);
    EXPECT_TRUE(shown[0].scripted);
    EXPECT_EQ(shown[1].text, L"$IDS_IMPORT_ERROR_DIALOG;");
    EXPECT_FALSE(shown[1].scripted);
    EXPECT_EQ(shown[2].kind, ShownRecord::SaveDialog);
    EXPECT_EQ(shown[2].title, L"Export");
    EXPECT_EQ(shown[2].filter, L"(*.cfp),*.cfp");
    EXPECT_EQ(shown[2].location, L"/tmp/out.cfp");
    EXPECT_EQ(shown[3].kind, ShownRecord::LoadDialog);
    EXPECT_TRUE(shown[3].scripted);
    EXPECT_FALSE(shown[3].accepted);
    // Both load dialogs were cancelled, so this flag is what separates the scripted cancel from
    // the default.
    EXPECT_FALSE(shown[4].scripted);
    EXPECT_EQ(toolkit->pendingScripts(), 0u);
}

// --- deferred events -------------------------------------------------------

struct Requester : SignalTarget {
    // Queued events refer to this signal by address, so destroying the Requester while one is
    // pending takes the signal away from it.
    Signal<EventArg<Visible>> requested;
    SmartPtr<ComboBox> paperType;
    std::vector<std::string>* log = nullptr;
    void onSelected(EventArg<ComboBox> e) {
        // A control that is not realized cannot be posted through, so a change made before the
        // document is shown is ignored.
        if (!paperType->isRealized()) return;
        // Only queues the event; "posted" is logged before the receiver hears of it.
        Peer::postEvent(paperType->getPeer(), &requested, EventArg<Visible>(SmartPtr<Visible>(e.sender)));
        log->push_back("posted");
    }
    // Connected after onSelected to the same signal, to show that the remaining slots run before
    // the queued event is delivered.
    void onLateSlot(EventArg<ComboBox>) { log->push_back("later slot"); }
};

struct Receiver : SignalTarget {
    std::vector<std::string>* log = nullptr;
    void onRequested(EventArg<Visible> e) { log->push_back("delivered " + narrow(e.sender->getId())); }
};

TEST_F(Dialogs, DeferredEventsComeAfterTheWholeUserAction) {
    // Held by pointer so that the second half of the test can destroy it in the middle of an
    // action.
    auto r = std::make_unique<Requester>();
    Receiver recv;
    r->log = recv.log = &log;
    r->paperType = SmartPtr<ComboBox>(main->findControl(L"PaperType"));
    r->requested.connect(&recv, &Receiver::onRequested);
    // The connection order matters: slots are called in this order, and the expected log relies on
    // it.
    r->paperType->selectionChanged.connect(r.get(), &Requester::onSelected);
    r->paperType->selectionChanged.connect(r.get(), &Requester::onLateSlot);
    UserAgent(main).choose(L"PaperType", L"Tab");
    EXPECT_EQ(log, (std::vector<std::string>{"posted", "later slot", "delivered PaperType"}));
    EXPECT_EQ(Peer::pendingEvents(), 0u);

    // The signal's owner is gone before delivery: the event is dropped.
    log.clear();
    // The outer perform() is one user action and the choose() inside it is nested, so the end of
    // the inner one does not deliver the queue.
    UserAgent(main).perform(ScriptStep::run([&](UserAgent& u) {
        u.choose(L"PaperType", L"Plain");
        EXPECT_EQ(Peer::pendingEvents(), 1u);  // inside the action: still queued
        // The receiver stays alive, so the missing "delivered" line below is due to the signal's
        // end alone.
        r.reset();
    }));
    EXPECT_EQ(log, (std::vector<std::string>{"posted", "later slot"}));
    EXPECT_EQ(Peer::pendingEvents(), 0u);
}

TEST_F(Dialogs, ControlsOfADocumentNotShownHaveNoPeerToPostThrough) {
    SmartPtr<GUI> hiddenDoc = GUI::create(toolkit);
    hiddenDoc->addOverlay(L"chrome://base/content/main.xul");
    SmartPtr<ComboBox> type(hiddenDoc->findControl(L"PaperType"));
    // The peer already exists before the document is shown, so a null check would not do;
    // isRealized() is the test that Requester relies on.
    EXPECT_TRUE(type->getPeer());
    EXPECT_FALSE(type->isRealized());
    hiddenDoc->show();
    EXPECT_TRUE(type->isRealized());
    // Pages merged after the document is shown are realized at once.
    hiddenDoc->addOverlayText("<overlay><tabpage id=\"p\"><button id=\"late\"/></tabpage></overlay>", L"late.xul");
    EXPECT_TRUE(hiddenDoc->findControl(L"late")->isRealized());
}

}  // namespace
