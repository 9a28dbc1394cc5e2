// UIHost: restoring defaults through the settingDefaults broadcast, the
// customisation dictionary, the records it keeps and how plugins reach it.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "quil/exception.h"
#include "sdk/ui_host.h"
#include "sdk_test_support.h"

namespace {

using sdktest::Recorder;
using sdktest::transition;
using Log = std::vector<std::string>;

// A handler of the defaults broadcast that records what it received and may
// override, veto or post.
struct DefaultsListener : Quil::SignalTarget {
    explicit DefaultsListener(Log& l, std::string n) : log(l), name(std::move(n)) {}
    // Both listeners and the Recorder write to the same log in the Defaults fixture, which makes
    // the order between broadcast and selection signals visible.
    Log& log;
    std::string name;
    // Empty means that the handler leaves Paper in the transition as it is.
    std::string overridePaper;
    bool suppress = false;
    // Not owned; null means that the handler posts nothing.
    UIHost* postTo = nullptr;
    std::vector<SetDefaultsEventArg> received;

    // The argument arrives by value, but its transition is reached through a pointer, so an
    // assignment here is seen by the next handler and by the apply that follows. The line is built
    // before the override and shows what this handler was given.
    void onDefaults(SetDefaultsEventArg e) {
        std::string line = name + ":";
        for (const auto& f : e.features) line += " " + f + "=" + e.defaults[f].text();
        if (const Quil::Property* p = e.transition->find("Paper")) line += " t.Paper=" + p->text();
        log.push_back(line);
        received.push_back(e);
        if (!overridePaper.empty()) e.transition->assign("Paper", Quil::Property(overridePaper));
        if (postTo) postTo->PostTransition(transition({{"Margin", "1"}}));
        // Thrown last, so a suppressing handler has still recorded its line and made its override
        // and post.
        if (suppress) throw Quil::SuppressSignal();
    }
};

struct Defaults : ::testing::Test {
    Quil::SmartPtr<UIHost> host = Quil::makeObject<UIHost>(sdktest::smallModel());
    Model& model = *host->GetModel();
    Log log;
    Recorder rec{log};
    DefaultsListener first{log, "first"};
    DefaultsListener second{log, "second"};

    // Moves four features away from their defaults so that a restore has something to change;
    // Margin keeps its 4200. Listeners and recorder are connected after that apply and the
    // transition log is cleared, so a test sees only what it causes itself. Connecting first
    // before second fixes the order in which they are called.
    void SetUp() override {
        host->ApplyTransition(sdktest::transition({{"Paper", "Letter"}, {"Fold", "Fold"}, {"Duplex", "Booklet"}, {"Name", "me"}}));
        host->settingDefaults.connect(&first, &DefaultsListener::onDefaults);
        host->settingDefaults.connect(&second, &DefaultsListener::onDefaults);
        for (const char* f : {"Paper", "Fold", "Duplex", "Name", "Margin"}) rec.watch(model, f);
        host->clearTransitionLog();
    }
};

TEST_F(Defaults, GroupBroadcastThenAppliesWithHandlersOverrides) {
    first.overridePaper = "A3";
    host->RestoreGroupDefaults("booklet", true);

    // The second handler sees the first one's override in the shared transition.
    EXPECT_EQ(log, (Log{"first: Paper=A4 Fold=None t.Paper=A4", "second: Paper=A4 Fold=None t.Paper=A3",
                        "sel Paper Letter -> A3", "sel Fold Fold -> None"}));
    EXPECT_EQ(model.GetOption("Paper"), "A3");
    EXPECT_EQ(model.GetOption("Duplex"), "Booklet");  // not in the group
    ASSERT_EQ(first.received.size(), 1u);
    EXPECT_TRUE(first.received[0].contains("Fold"));
    EXPECT_FALSE(first.received[0].contains("Duplex"));
    ASSERT_EQ(host->transitionLog().size(), 1u);
    // The override replaced the Paper pair and did not add one or cause a second apply: one record
    // with Paper and Fold.
    EXPECT_EQ(host->transitionLog()[0].pairs.size(), 2u);
}

TEST_F(Defaults, AllGroupResetsEveryFeatureButNotTheModelDescription) {
    model.GetSettings()["ColorGroup"] = "Off";
    // The star covers the seven declared features. ColorGroup belongs to the description and keeps
    // Off, and Color still ends at its default Auto although that setting forbids the option.
    host->RestoreGroupDefaults("*", true);
    ASSERT_EQ(first.received.size(), 1u);
    EXPECT_EQ(first.received[0].features,
              (std::vector<std::string>{"Duplex", "Staple", "Fold", "Paper", "Color", "Name", "Margin"}));
    for (const auto& f : model.features()) EXPECT_EQ(model.GetOption(f.name), f.defaultOption) << f.name;
    EXPECT_EQ(model.GetOption("ColorGroup"), "Off");
}

TEST_F(Defaults, SuppressedBroadcastStillRestores) {
    first.suppress = true;
    host->RestoreGroupDefaults("booklet", true);
    // The exception ends the broadcast before the second handler. It is no veto on the restore
    // itself, which goes on with the transition as it stands.
    EXPECT_TRUE(second.received.empty());
    EXPECT_EQ(model.GetOption("Paper"), "A4");
    EXPECT_EQ(model.GetOption("Fold"), "None");
}

TEST_F(Defaults, WithoutNotifyNothingIsBroadcast) {
    host->RestoreGroupDefaults("booklet", false);
    EXPECT_TRUE(first.received.empty());
    EXPECT_EQ(model.GetOption("Paper"), "A4");
}

TEST_F(Defaults, PostsFromTheBroadcastWaitForTheDefaults) {
    // The post is made during the broadcast, before the defaults are applied. It is held back all
    // the same, so Margin is announced after Paper and Fold and not in the middle of the restore.
    first.postTo = host.get();
    host->RestoreGroupDefaults("booklet", true);
    EXPECT_EQ(log, (Log{"first: Paper=A4 Fold=None t.Paper=A4", "second: Paper=A4 Fold=None t.Paper=A4",
                        "sel Paper Letter -> A4", "sel Fold Fold -> None", "sel Margin 4200 -> 1"}));
}

TEST_F(Defaults, NamedOptionDefaults) {
    host->RestoreOptionDefaults({"Name"}, true);
    ASSERT_EQ(first.received.size(), 1u);
    EXPECT_EQ(first.received[0].features, (std::vector<std::string>{"Name"}));
    EXPECT_EQ(model.GetOption("Name"), "????");
    EXPECT_EQ(model.GetOption("Paper"), "Letter");
}

TEST_F(Defaults, UnknownGroupOrFeatureChangesNothing) {
    EXPECT_THROW(host->RestoreGroupDefaults("poster", true), Quil::Exception);
    // Name is valid and comes first in the list, yet it keeps "me": the names are checked before
    // anything is applied. The empty log also shows that no broadcast went out, since the
    // listeners write to it too.
    EXPECT_THROW(host->RestoreOptionDefaults({"Name", "Nothing"}, true), Quil::Exception);
    // ModelSelection has a value in the model, but as a description option it is not a feature
    // with a default to restore.
    EXPECT_THROW(host->RestoreOptionDefaults({"ModelSelection"}, true), Quil::Exception);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(model.GetOption("Name"), "me");
}

TEST(UIHostRecords, FlagsPostsUpdatingAndContexts) {
    auto host = Quil::makeObject<UIHost>(sdktest::smallModel());
    host->ApplyTransition(sdktest::transition({{"Paper", "A3"}}), true, true);
    // Uses the overload that takes a pointer to a transition, with both flags false, so that the
    // record is seen to store the flags of each call.
    host->ApplyTransition(Quil::SmartPtr<Quil::State::Transition>(new Quil::State::Transition("Name", "x")), false, false);
    host->PostTransition(transition({{"Margin", "1"}}));
    const auto& log = host->transitionLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_TRUE(log[0].announceAll);
    EXPECT_TRUE(log[0].applyRules);
    EXPECT_FALSE(log[1].announceAll);
    EXPECT_FALSE(log[1].applyRules);
    EXPECT_EQ(log[1].pairs.at(0).first, "Name");
    // A post made outside an apply runs at once but is still marked as posted in its record.
    EXPECT_TRUE(log[2].posted);

    host->SetUpdating(true);
    EXPECT_TRUE(host->IsUpdating());
    host->SetUpdating(false);
    EXPECT_EQ(host->updatingLog(), (std::vector<bool>{true, false}));

    host->SetDependencyContext("dependency", "dlg_margins");
    host->SetDependencyContext("dependency", "dlg_twincolourdetail");
    // Contexts are appended in call order; a new one does not replace the one before.
    ASSERT_EQ(host->dependencyContexts().size(), 2u);
    EXPECT_EQ(host->dependencyContexts()[0].second, "dlg_margins");
}

TEST(UIHostCustomisation, ReadingACopyCreatesNothing) {
    auto host = Quil::makeObject<UIHost>(sdktest::smallModel());
    EXPECT_EQ(host->GetCustomisation()["SNMPSupported"], "True");
    // Indexing a missing name may add it to the dictionary at hand, but that is a copy. The next
    // line asks a fresh copy and does not find the name.
    EXPECT_EQ(host->GetCustomisation()["Missing"], "");
    EXPECT_FALSE(host->GetCustomisation().exists("Missing"));

    Quil::Properties dictionary;
    dictionary["Kept"] = "1";
    // Loading adds the model's entries to the dictionary that is passed in and leaves the entry
    // already there, so a caller can prepare values beforehand.
    host->LoadCustomisation(dictionary);
    EXPECT_EQ(dictionary["Kept"], "1");
    EXPECT_EQ(dictionary["SNMPCommunityName"], "public");

    // The default settings join both sources: feature defaults such as Name and description
    // options such as ModelSelection.
    const Quil::Properties defaults = host->GetDefaultSettings();
    EXPECT_EQ(*defaults.find("Name"), "????");
    EXPECT_EQ(*defaults.find("ModelSelection"), "EX-PERO");
}

TEST(UIHostCast, AnotherHostClassRaisesBadCast) {
    Quil::SmartPtr<Quil::Host> plain = Quil::makeObject<Quil::Host>();
    Quil::SmartPtr<UIHost> ui = Quil::makeObject<UIHost>(sdktest::smallModel());
    Quil::IPlugin onPlain(plain.get());
    Quil::IPlugin onUi(ui.get());
    // A plugin only gets a Quil::Host reference. Casting to a reference cannot yield null, so a
    // host of another class shows up as std::bad_cast and must be caught by the caller.
    EXPECT_THROW((void)dynamic_cast<UIHost&>(onPlain.getHost()), std::bad_cast);
    EXPECT_EQ(&dynamic_cast<UIHost&>(onUi.getHost()), ui.get());
    // A plugin without a host can be created; the error comes only when the host is asked for.
    Quil::IPlugin orphan(nullptr);
    EXPECT_THROW(orphan.getHost(), Quil::Exception);
}

TEST(UIHostWithoutModel, OperationsAreRefused) {
    auto host = Quil::makeObject<UIHost>();
    EXPECT_EQ(host->GetModel(), nullptr);
    EXPECT_THROW(host->ApplyTransition(sdktest::transition({{"Paper", "A3"}})), Quil::Exception);
    EXPECT_THROW(host->BeginTransaction(), Quil::Exception);
    EXPECT_THROW(host->RestoreGroupDefaults("*"), Quil::Exception);
    EXPECT_THROW(host->GetCustomisation(), Quil::Exception);
    // The refused apply leaves no record, because the missing model is noticed before anything is
    // logged.
    EXPECT_TRUE(host->transitionLog().empty());
}

}  // namespace

namespace records_stay_bounded {

TEST(RecordLog, KeepsTheLatestEntriesNumberedFromTheFirst) {
    Quil::RecordLog<int> log;
    constexpr std::size_t kKept = Quil::RecordLog<int>::kKept;
    // add returns a running number that starts at 0 and counts everything ever added. If kKept
    // were 10, this would add 53 entries numbered 0 to 52, of which between 10 and 20 remain, and
    // dropped plus kept would still give 53.
    for (std::size_t i = 0; i < 5 * kKept + 3; ++i) EXPECT_EQ(log.add(static_cast<int>(i)), i);
    EXPECT_GE(log.entries().size(), kKept);
    EXPECT_LE(log.entries().size(), 2 * kKept);
    EXPECT_EQ(log.entries().back(), static_cast<int>(5 * kKept + 2));
    EXPECT_EQ(log.dropped() + log.entries().size(), 5 * kKept + 3);
    EXPECT_EQ(*log.at(5 * kKept + 2), static_cast<int>(5 * kKept + 2));
    // A dropped number and one not yet given out both yield null, so a caller must check the
    // pointer before using it.
    EXPECT_EQ(log.at(0), nullptr);
    EXPECT_EQ(log.at(5 * kKept + 3), nullptr);
    // Cleared, the numbers go on: an old number finds nothing new.
    log.clear();
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(log.add(7), 5 * kKept + 3);
    EXPECT_EQ(log.at(5 * kKept + 2), nullptr);
}

TEST(RecordLog, AHostsTransitionLogDoesNotGrowWithoutBound) {
    Quil::SmartPtr<UIHost> host = Quil::makeObject<UIHost>(sdktest::smallModel());
    // Three times kKept is more than the bound of twice kKept checked below, so a log that never
    // dropped anything would fail.
    const std::size_t applied = 3 * Quil::RecordLog<UIHost::TransitionRecord>::kKept;
    for (std::size_t i = 0; i < applied; ++i) host->ApplyTransition(sdktest::transition({{"Paper", i % 2 ? "A4" : "A3"}}), false, true);
    EXPECT_LE(host->transitionLog().size(), 2 * Quil::RecordLog<UIHost::TransitionRecord>::kKept);
    ASSERT_FALSE(host->transitionLog().empty());
    // Even rounds select A3 and odd ones A4. The last round is applied - 1, so an odd total ends
    // on A3 and an even one on A4, which shows that the newest record survives.
    EXPECT_EQ(host->transitionLog().back().pairs.front().second.text(), applied % 2 ? "A3" : "A4");
}

}  // namespace records_stay_bounded
