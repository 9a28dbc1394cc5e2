// Applying transitions: what the model announces, in which order, and how
// nested, posted and failing applies and edit scopes behave.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "quil/exception.h"
#include "sdk/ui_host.h"
#include "sdk_test_support.h"

namespace {

using sdktest::Recorder;
using sdktest::transition;
using Log = std::vector<std::string>;

// Drives a UIHost over the small model and compares the lines a Recorder collects with an exact
// expected list, which pins both the set of signals and their order. A test connects the recorder,
// may plant an action that re-enters the host from inside a slot, then applies or posts
// transitions and reads the values back. Signals sent before connecting are not recorded, so some
// tests prepare state first or clear the log. The scope tests reuse this fixture, while others
// work on a Model or Transition directly. Here model points into host and rec refers to log, so
// host and log must be declared before them.
struct Transitions : ::testing::Test {
    Quil::SmartPtr<UIHost> host = Quil::makeObject<UIHost>(sdktest::smallModel());
    Model& model = *host->GetModel();
    Log log;
    Recorder rec{log};

    // Covers the seven features the small model declares. ColorGroup is an option of the model
    // description and is not watched, so a change to it shows only through the permission it
    // governs.
    void watchAll() {
        for (const char* f : {"Duplex", "Staple", "Fold", "Paper", "Color", "Name", "Margin"}) rec.watch(model, f);
    }
};

TEST_F(Transitions, ChangedPairsInPairOrderThenPermissions) {
    watchAll();
    std::string duplexSeenByPaperHandler;
    // The key must equal the recorded line without its tag, character for character. A key that
    // matches no line never runs, and the string would stay empty.
    rec.actions["sel Paper A4 -> A3"] = [&] { duplexSeenByPaperHandler = model.GetOption("Duplex").text(); };

    // Name keeps its value and is not announced; Fold's rule stays false
    // (Duplex is no longer None) while Saddle becomes allowed.
    host->ApplyTransition(transition({{"Paper", "A3"}, {"Name", "????"}, {"Duplex", "Booklet"}}), false, true);

    // Saddle is forbidden while Duplex is None or LongEdge. Booklet matches neither alternative,
    // so the option turns on, and its line follows both selection lines.
    EXPECT_EQ(log, (Log{"sel Paper A4 -> A3", "sel Duplex None -> Booklet", "en Staple Saddle on"}));
    // Every pair is written before the first emission.
    EXPECT_EQ(duplexSeenByPaperHandler, "Booklet");
    EXPECT_EQ(model.GetOption("Paper"), "A3");
}

TEST_F(Transitions, AnnounceAllAnnouncesUnchangedPairs) {
    watchAll();
    host->ApplyTransition(transition({{"Name", "????"}, {"Paper", "A3"}}), true, true);
    // Name appears with equal old and new values because announceAll is true. Fold turns off
    // because Duplex None and Paper A3 now hold together. Saddle was forbidden before and still
    // is, and it gets no line: announceAll covers pairs, not unchanged permissions.
    EXPECT_EQ(log, (Log{"sel Name ???? -> ????", "sel Paper A4 -> A3", "en Fold Fold off"}));
    log.clear();
    host->ApplyTransition(transition({{"Name", "????"}}), false, true);
    EXPECT_TRUE(log.empty());
}

TEST_F(Transitions, NestedApplyRunsAtOnceAndPermissionsAreAnnouncedOnce) {
    watchAll();
    // This runs while the outer apply is announcing Paper. Duplex is already written as Booklet at
    // that point but not yet announced.
    rec.actions["sel Paper A4 -> A3"] = [&] { host->ApplyTransition(transition({{"Color", "Mono"}})); };

    host->ApplyTransition(transition({{"Paper", "A3"}, {"Duplex", "Booklet"}}));

    // The nested apply announces its pair and the permission that the outer
    // writes already changed; the outer apply does not announce it again.
    EXPECT_EQ(log, (Log{"sel Paper A4 -> A3", "sel Color Auto -> Mono", "en Staple Saddle on", "sel Duplex None -> Booklet"}));
}

TEST_F(Transitions, PostsWaitForTheOutermostApplyAndRunInOrder) {
    watchAll();
    // Queue order follows call order. Name "first" is queued here, then the nested apply announces
    // Color, whose action queues Margin behind it.
    rec.actions["sel Paper A4 -> A3"] = [&] {
        host->PostTransition(transition({{"Name", "first"}}));
        host->ApplyTransition(transition({{"Color", "Mono"}}));  // nested: its posts wait too
    };
    rec.actions["sel Color Auto -> Mono"] = [&] { host->PostTransition(transition({{"Margin", "5000"}})); };
    // Fires while the queue is being emptied, with Margin still waiting. The new post goes to the
    // end, so the order is "first", Margin, "third".
    rec.actions["sel Name ???? -> first"] = [&] { host->PostTransition(transition({{"Name", "third"}})); };

    host->ApplyTransition(transition({{"Paper", "A3"}, {"Duplex", "Booklet"}}));

    EXPECT_EQ(log, (Log{"sel Paper A4 -> A3", "sel Color Auto -> Mono", "en Staple Saddle on", "sel Duplex None -> Booklet",
                        "sel Name ???? -> first", "sel Margin 4200 -> 5000", "sel Name first -> third"}));
    // Checked after a post that itself posted. The queue is worked off completely, including
    // entries added on the way, before the outermost call returns.
    EXPECT_EQ(model.pendingPosts(), 0u);
    EXPECT_FALSE(model.isApplying());
}

TEST_F(Transitions, PostOutsideAnyApplyRunsAtOnce) {
    watchAll();
    host->PostTransition(transition({{"Paper", "Letter"}}));
    // Letter is the second Paper alternative of the Fold rule, and Duplex is None by default, so
    // the one pair is enough to forbid folding.
    EXPECT_EQ(log, (Log{"sel Paper A4 -> Letter", "en Fold Fold off"}));
    EXPECT_EQ(model.pendingPosts(), 0u);
}

TEST_F(Transitions, ExceptionFromSlotKeepsValuesAndDropsPosts) {
    watchAll();
    // The post is queued before the throw, so there is something to drop. Paper is the first of
    // two pairs, which means the announcement of Duplex and the permission step are never reached.
    rec.actions["sel Paper A4 -> A3"] = [&] {
        host->PostTransition(transition({{"Name", "posted"}}));
        throw std::runtime_error("handler failed");
    };
    EXPECT_THROW(host->ApplyTransition(transition({{"Paper", "A3"}, {"Duplex", "Booklet"}})), std::runtime_error);

    // A failing slot does not undo the apply. Both pairs were written before the slot ran and they
    // stay, while the queued Name is discarded and not run later.
    EXPECT_EQ(model.GetOption("Paper"), "A3");
    EXPECT_EQ(model.GetOption("Duplex"), "Booklet");
    EXPECT_EQ(model.GetOption("Name"), "????");
    EXPECT_EQ(model.pendingPosts(), 0u);
    EXPECT_FALSE(model.isApplying());

    // The model is usable again: a post outside an apply runs at once, and the
    // permission the failed apply left unannounced comes with the next apply.
    log.clear();
    host->PostTransition(transition({{"Name", "later"}}));
    // Only the permission is caught up on. The selection line for Duplex, which the failed apply
    // never sent, does not appear here either, so a listener that missed it has to read the value.
    EXPECT_EQ(log, (Log{"sel Name ???? -> later", "en Staple Saddle on"}));
}

TEST_F(Transitions, SuppressSignalEndsOneFeaturesEmissionOnly) {
    Log other;
    Recorder second(other, "2:");
    rec.watch(model, "Paper");
    // Connection order matters: rec is connected to Paper before second, so its throw keeps second
    // from hearing the change. Connected the other way round, second would already have recorded
    // its line.
    second.watch(model, "Paper");
    rec.watch(model, "Duplex");
    // Unlike the runtime_error in the previous test, this exception does not leave
    // ApplyTransition. It ends the emission for Paper, and the apply goes on to Duplex.
    rec.actions["sel Paper A4 -> A3"] = [] { throw Quil::SuppressSignal(); };

    host->ApplyTransition(transition({{"Paper", "A3"}, {"Duplex", "LongEdge"}}));
    EXPECT_EQ(log, (Log{"sel Paper A4 -> A3", "sel Duplex None -> LongEdge"}));
    EXPECT_TRUE(other.empty());
}

TEST_F(Transitions, ForbiddenOptionStaysSelected) {
    watchAll();
    host->ApplyTransition(transition({{"Duplex", "Booklet"}, {"Staple", "Saddle"}}));
    log.clear();
    host->ApplyTransition(transition({{"Duplex", "None"}}));
    // Duplex None makes the Saddle rule true again, so the option is announced as off. No "sel
    // Staple" line follows: the apply reports the permission and leaves the selection alone, so a
    // handler that wants another option must select it itself.
    EXPECT_EQ(log, (Log{"sel Duplex Booklet -> None", "en Staple Saddle off"}));
    EXPECT_EQ(model.GetOption("Staple"), "Saddle");
    EXPECT_FALSE(model.IsOptionEnabled("Staple", "Saddle"));
}

TEST_F(Transitions, DirectStoreWritesAreSilentUntilTheNextApply) {
    watchAll();
    // GetSettings hands out the model's own values, so this assignment changes the option without
    // passing through an apply. Description options such as ColorGroup live in the same store,
    // which is how a rule can depend on them.
    model.GetSettings()["Duplex"] = "Booklet";
    model.GetSettings()["ColorGroup"] = "Off";
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(model.GetOption("Duplex"), "Booklet");
    // Permissions are evaluated from the values at every apply, even an empty one.
    host->ApplyTransition(Quil::State::Transition());
    // There are no selection lines because those come from the pairs of a transition, and this one
    // has none. Listeners therefore learn of the permissions but not of the Duplex value behind
    // them.
    EXPECT_EQ(log, (Log{"en Staple Saddle on", "en Color Auto off"}));
}

TEST_F(Transitions, FeaturesTheModelDoesNotDeclare) {
    rec.watch(model, "Extra");
    EXPECT_EQ(model.GetOption("Extra"), "");
    host->ApplyTransition(transition({{"Extra", "x"}}));
    // The old option is empty, which leaves two spaces before the arrow in the expected line.
    EXPECT_EQ(log, (Log{"sel Extra  -> x"}));
    EXPECT_EQ(model.GetOption("Extra"), "x");
    // Storing a value does not declare the feature. The option stays disabled even though it is
    // the one currently selected.
    EXPECT_FALSE(model.IsOptionEnabled("Extra", "x"));
}

TEST_F(Transitions, APairWithoutAFeatureIsRefusedBeforeAnythingIsWritten) {
    watchAll();
    Quil::State::Transition t = transition({{"Paper", "A3"}});
    // The pair without a name comes after a valid one. If names were checked while writing, Paper
    // would already be A3 when the exception is raised, so the check on A4 below shows that the
    // whole transition is examined first.
    t.assign("", Quil::Property("x"));
    EXPECT_THROW(host->ApplyTransition(t), Quil::Exception);
    EXPECT_THROW(host->PostTransition(t), Quil::Exception);
    EXPECT_EQ(model.GetOption("Paper"), "A4");
    EXPECT_FALSE(model.GetSettings().exists(""));
    EXPECT_TRUE(log.empty());
}

TEST_F(Transitions, NullTransitionAppliesNothing) {
    watchAll();
    host->ApplyTransition(Quil::SmartPtr<Quil::State::Transition>());
    EXPECT_TRUE(log.empty());
    // A null transition is still put on record as one apply, with an empty list of pairs.
    ASSERT_EQ(host->transitionLog().size(), 1u);
    EXPECT_TRUE(host->transitionLog()[0].pairs.empty());
}

TEST(TransitionPairs, AssigningAgainReplacesInPlace) {
    Quil::State::Transition t("Paper", "A3");
    EXPECT_FALSE(t.isEmpty());
    // The pairs go from Paper=A3 to Paper=A3, Duplex=Booklet and then to Paper=Letter,
    // Duplex=Booklet. Keeping the first position matters because pairs are announced in this
    // order. The wide literal also shows that a Property built from wide text compares equal to
    // the narrow "Letter".
    t.assign("Duplex", Quil::Property("Booklet")).assign("Paper", Quil::Property(L"Letter"));
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t.pairs()[0].first, "Paper");
    EXPECT_EQ(t.pairs()[0].second, "Letter");
    EXPECT_EQ(*t.find("Duplex"), "Booklet");
    EXPECT_TRUE(t.remove("Paper"));
    // Removing a feature that is no longer there is not an error; the result only tells whether
    // something was removed.
    EXPECT_FALSE(t.remove("Paper"));
    EXPECT_FALSE(t.contains("Paper"));
    EXPECT_TRUE(Quil::State::Transition().isEmpty());
}

// Conditions are grouped by the feature they name. With None and Letter, Duplex matches its one
// condition and Paper matches one of two, so Fold is forbidden. With LongEdge and Letter the
// Duplex group has no match, and the Paper match alone does not forbid it.
TEST(Permissions, ConditionsOnOneFeatureAreAlternativesAndAcrossFeaturesAllMustHold) {
    struct Case {
        const char* duplex;
        const char* paper;
        bool foldAllowed;
    };
    const Case cases[] = {
        {"None", "A4", true},        // Paper condition fails
        {"None", "A3", false},       // both hold
        {"None", "Letter", false},   // the second alternative of Paper
        {"Booklet", "A3", true},     // Duplex condition fails
        {"LongEdge", "Letter", true},
    };
    for (const auto& c : cases) {
        // Each case parses its own model, so no values or permissions carry over from the case
        // before.
        auto model = sdktest::smallModel();
        model->apply(transition({{"Duplex", c.duplex}, {"Paper", c.paper}}), false);
        EXPECT_EQ(model->IsOptionEnabled("Fold", "Fold"), c.foldAllowed) << c.duplex << " " << c.paper;
        // The rule names only the option Fold. The option None of the same feature stays enabled
        // in each case, so there is always something left to select.
        EXPECT_TRUE(model->IsOptionEnabled("Fold", "None"));
    }
}

// The answers hold straight after parsing, before any apply. Unknown features and options outside
// a list give false instead of an exception, while a text feature has no list to check against.
TEST(Permissions, IsOptionEnabledOutsideTheRules) {
    auto model = sdktest::smallModel();
    EXPECT_FALSE(model->IsOptionEnabled("Nothing", "x"));    // no such feature
    EXPECT_FALSE(model->IsOptionEnabled("Paper", "B5"));     // not an option of the list
    EXPECT_TRUE(model->IsOptionEnabled("Name", "anything"));  // free text
    EXPECT_TRUE(model->IsOptionEnabled("Paper", "A3"));
    EXPECT_FALSE(model->IsOptionEnabled("Staple", "Saddle"));  // Duplex is None at start
}

// Gives the transaction tests a suite of their own on the same fixture, without adding state.
struct Scopes : Transitions {};

TEST_F(Scopes, RollbackRestoresAndAnnouncesWhatChangedBack) {
    // Paper changes before the scope opens, so A3 is the value to return to, not the default A4.
    // The recorder is connected afterwards and does not see this apply.
    host->ApplyTransition(transition({{"Paper", "A3"}}));
    watchAll();
    host->SetDependencyContext("dependency", "dlg_bookletdetails");
    host->BeginTransaction();
    host->ApplyTransition(transition({{"Duplex", "Booklet"}, {"Name", "inside"}}));
    model.GetSettings()["Margin"] = "9999";  // a direct write is undone too
    log.clear();

    // Values go back to what they were at BeginTransaction, and those that differ are announced,
    // selections before permissions. Margin gets a line although its direct write was silent.
    // Paper is A3 on both sides and gets none.
    host->RollbackTransaction();

    EXPECT_EQ(model.GetOption("Duplex"), "None");
    EXPECT_EQ(model.GetOption("Name"), "????");
    EXPECT_EQ(model.GetOption("Margin"), "4200");
    EXPECT_EQ(model.GetOption("Paper"), "A3");
    // Folding was allowed inside the scope (Duplex Booklet) and is forbidden
    // again with Paper A3 and Duplex None.
    EXPECT_EQ(log, (Log{"sel Duplex Booklet -> None", "sel Name inside -> ????", "sel Margin 9999 -> 4200",
                        "en Staple Saddle off", "en Fold Fold off"}));
    EXPECT_EQ(host->openScopes(), 0u);
    EXPECT_EQ(host->scopeLog(), (std::vector<std::string>{"begin", "rollback"}));
    // Closing the scope does not clear the context; the last one set is still reported as current.
    EXPECT_EQ(host->currentDependencyContext(), (std::pair<std::string, std::string>{"dependency", "dlg_bookletdetails"}));
}

// The small model with the dialog "dlg_booklet" showing Paper and Fold.
std::string dialogModel() {
    std::string xml = sdktest::kSmallModel;
    const std::string end = "</groups>";
    // Inserts the dialogs directly after the groups element. The small model must contain that
    // closing tag: without it find returns npos, and adding the nine characters of the tag wraps
    // round to offset 8, inside the XML declaration.
    xml.insert(xml.find(end) + end.size(),
               "<dialogs><dialog name=\"dlg_booklet\"><member feature=\"Paper\"/><member feature=\"Fold\"/>"
               "</dialog></dialogs>");
    return xml;
}

// A model that gives a dialog two features: the host reports them once a
// scope belongs to that dialog, whichever of the context and the scope
// comes first.
TEST(DialogScopes, TheHostReportsTheOptionsOfTheDialogWhoseScopeOpens) {
    const std::string xml = dialogModel();
    struct Case {
        const char* name;
        std::function<void(UIHost&)> open;
        Log reported;
    };
    // Old and new are equal because the report states the current options and changes nothing.
    // Fold has no default attribute in the model and starts at None.
    const Log booklet{"sel Paper A4 -> A4", "sel Fold None -> None"};
    const std::vector<Case> cases = {
        {"context then scope", [](UIHost& h) { h.SetDependencyContext("dependency", "dlg_booklet"); h.BeginTransaction(); },
         booklet},
        {"scope then context", [](UIHost& h) { h.BeginTransaction(); h.SetDependencyContext("dependency", "dlg_booklet"); },
         booklet},
        {"a dialog no group names", [](UIHost& h) { h.SetDependencyContext("dependency", "dlg_other"); h.BeginTransaction(); },
         {}},
        {"a context already taken by a closed scope",
         [](UIHost& h) {
             h.SetDependencyContext("dependency", "dlg_booklet");
             h.BeginTransaction();
             h.CommitTransaction();
             // The first scope took the context, so this one belongs to no dialog. A second report
             // would give four lines where two are expected.
             h.BeginTransaction();
         },
         booklet},
        {"a scope that already belongs to a dialog",
         [](UIHost& h) {
             h.SetDependencyContext("dependency", "dlg_other");
             h.BeginTransaction();
             // The open scope was already given to dlg_other, and a later context does not move it
             // to another dialog.
             h.SetDependencyContext("dependency", "dlg_booklet");
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto host = Quil::makeObject<UIHost>(Model::parse(xml, "small.xml"));
        Log log;
        Recorder rec{log};
        // Duplex and Name are not members of the dialog. Watching them as well shows that the
        // report is limited to the dialog's own features.
        for (const char* f : {"Duplex", "Paper", "Fold", "Name"}) rec.watch(*host->GetModel(), f);
        c.open(*host);
        EXPECT_EQ(log, c.reported);
        // The report sends selection signals but is not an apply, so it leaves no transition
        // record.
        EXPECT_TRUE(host->transitionLog().empty());
    }
}

// What a dialog's handler posts on the report is undone with its scope.
TEST(DialogScopes, WhatTheReportLeadsToIsRolledBack) {
    const std::string xml = dialogModel();
    auto host = Quil::makeObject<UIHost>(Model::parse(xml, "small.xml"));
    Log log;
    Recorder rec{log};
    rec.watch(*host->GetModel(), "Fold");
    rec.actions["sel Fold None -> None"] = [&] { host->PostTransition(transition({{"Name", "resolved"}})); };
    host->BeginTransaction();
    // Because the scope is already open, the report goes out from within this call. The posted
    // Name is applied by the time it returns and falls inside the scope.
    host->SetDependencyContext("dependency", "dlg_booklet");
    EXPECT_EQ(host->GetModel()->GetOption("Name"), "resolved");
    host->RollbackTransaction();
    EXPECT_EQ(host->GetModel()->GetOption("Name"), "????");
}

TEST_F(Scopes, CommitKeepsAndNestedScopesUndoOnlyTheirOwnChanges) {
    host->BeginTransaction();
    host->ApplyTransition(transition({{"Paper", "A3"}}));
    host->BeginTransaction();
    host->ApplyTransition(transition({{"Paper", "Letter"}, {"Name", "inner"}}));
    // The inner scope began with Paper at A3, so Letter goes back to A3 and not to the A4 from
    // before the outer scope.
    host->RollbackTransaction();
    EXPECT_EQ(model.GetOption("Paper"), "A3");
    EXPECT_EQ(model.GetOption("Name"), "????");
    host->CommitTransaction();
    EXPECT_EQ(model.GetOption("Paper"), "A3");
    EXPECT_EQ(host->openScopes(), 0u);
}

TEST_F(Scopes, EntriesMadeInsideTheScopeDisappear) {
    // Extra is not among the features watchAll connects, so it needs its own connection.
    rec.watch(model, "Extra");
    host->BeginTransaction();
    host->ApplyTransition(transition({{"Extra", "x"}}));
    log.clear();
    host->RollbackTransaction();
    EXPECT_FALSE(model.GetSettings().exists("Extra"));
    // The rollback removes the entry itself, not just its text, and announces it with an empty new
    // option, hence the trailing space.
    EXPECT_EQ(log, (Log{"sel Extra x -> "}));
}

TEST_F(Scopes, PostsFromRollbackHandlersWaitForTheRollback) {
    watchAll();
    host->BeginTransaction();
    host->ApplyTransition(transition({{"Paper", "A3"}, {"Name", "x"}}));
    log.clear();
    rec.actions["sel Paper A3 -> A4"] = [&] { host->PostTransition(transition({{"Margin", "1"}})); };
    host->RollbackTransaction();
    // Paper A4 ends the condition that forbade folding, so Fold comes back on. The posted Margin
    // follows only after the remaining selection and the permission of the rollback.
    EXPECT_EQ(log, (Log{"sel Paper A3 -> A4", "sel Name x -> ????", "en Fold Fold on", "sel Margin 4200 -> 1"}));
}

TEST_F(Scopes, CommitOrRollbackWithoutAScopeIsAnError) {
    EXPECT_THROW(host->CommitTransaction(), Quil::Exception);
    EXPECT_THROW(host->RollbackTransaction(), Quil::Exception);
    host->BeginTransaction();
    host->CommitTransaction();
    EXPECT_THROW(host->RollbackTransaction(), Quil::Exception);
    // Only what happened is on the record.
    EXPECT_EQ(host->scopeLog(), (std::vector<std::string>{"begin", "commit"}));
}

TEST_F(Scopes, ARollbackWhoseSlotFailsIsStillARollback) {
    watchAll();
    host->BeginTransaction();
    host->ApplyTransition(transition({{"Paper", "A3"}, {"Name", "inside"}}));
    // Paper is announced before Name, so the throw comes before Name's line. That Name is back all
    // the same shows that the rollback writes its values before the first emission.
    rec.actions["sel Paper A3 -> A4"] = [] { throw std::runtime_error("handler failed"); };
    EXPECT_THROW(host->RollbackTransaction(), std::runtime_error);
    // The values are back and the scope is closed, as recorded.
    EXPECT_EQ(model.GetOption("Paper"), "A4");
    EXPECT_EQ(model.GetOption("Name"), "????");
    EXPECT_EQ(host->openScopes(), 0u);
    EXPECT_EQ(host->scopeLog(), (std::vector<std::string>{"begin", "rollback"}));
    EXPECT_FALSE(model.isApplying());
}

}  // namespace
