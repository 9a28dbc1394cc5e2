// The Finishing tab's defaults: the customisation's two-sided default, the
// host flags that stop it, and the poster size both buttons reset.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "finishing_fixture.h"
#include "sdk/regions.h"

namespace finishing_test {
namespace {

// Checks which two-sided setting the tab applies by default and when it applies none. Each test
// puts the customisation into the model's settings, clears the transition log, triggers the
// default by a direct call, a button handler or a click, and then reads the log. The clearing must
// come after the setup and before the trigger, or setup changes could be counted as results. The
// last test checks the region rule by itself, without the tab.
struct DuplexCase {
    const char* name;
    const char* customisation;  // "XMLCustomisation"
    const char* duplexing;      // "DefaultDuplexing"
    const char* mode;           // "DefaultDuplexMode"
    const char* region;         // "MFPRegion"
    const char* pdcModified;    // host flag; null: not set
    const char* profileDuplex;  // "defprofile.modified.duplex"; null: not set
    // "None" is a real value that switches two-sided printing off and must appear in the log; an
    // empty optional means that nothing may be applied.
    std::optional<std::string> applied;  // the "_2SidePrinting" applied; none: no transition
};

// Lets the test framework print the case's name in its messages instead of the raw bytes of the
// struct.
void PrintTo(const DuplexCase& c, std::ostream* os) { *os << c.name; }

struct DefaultDuplexing : FinishingTab, ::testing::WithParamInterface<DuplexCase> {};

TEST_P(DefaultDuplexing, AppliesTheCustomisedChoiceUnlessTheHostDecided) {
    const DuplexCase& c = GetParam();
    attach();
    store("XMLCustomisation", c.customisation);
    store("DefaultDuplexing", c.duplexing);
    store("DefaultDuplexMode", c.mode);
    store("MFPRegion", c.region);
    // A null pointer leaves the flag out of the configuration altogether, which is a different
    // input from "False" even though both let the default through.
    if (c.pdcModified) host->getConfig()["quillnest.pdc.modified"] = c.pdcModified;
    if (c.profileDuplex) host->getConfig()["defprofile.modified.duplex"] = c.profileDuplex;
    host->clearTransitionLog();

    plugin->ApplyDefaultDuplexing();

    if (c.applied) {
        // Expects exactly one transition holding this single pair, so an extra change fails the
        // test too.
        EXPECT_EQ(applied(), (std::vector<Pairs>{{{"_2SidePrinting", *c.applied}}}));
    } else {
        EXPECT_TRUE(applied().empty());
    }
}

// Choice 0 gives None and 1 gives LongEdge, whatever the mode; the first two rows carry the
// opposite mode to show it. Choice 2 follows the mode: Duplex and Simplex win over the region,
// while Region or an empty mode asks the region. Other choices apply nothing. Either host flag
// stops the default at "True" but not at "False".
INSTANTIATE_TEST_SUITE_P(
    Customisation, DefaultDuplexing,
    ::testing::Values(
        DuplexCase{"off", "true", "0", "Duplex", "europe", nullptr, nullptr, "None"},
        DuplexCase{"on", "true", "1", "Simplex", "america", nullptr, nullptr, "LongEdge"},
        DuplexCase{"by_mode_duplex_without_the_region", "true", "2", "Duplex", "america", nullptr, nullptr, "LongEdge"},
        DuplexCase{"by_mode_simplex_without_the_region", "true", "2", "Simplex", "europe", nullptr, nullptr, "None"},
        DuplexCase{"by_region_on", "true", "2", "Region", "europe", nullptr, nullptr, "LongEdge"},
        DuplexCase{"by_region_unset_is_on", "true", "2", "", "invalid", nullptr, nullptr, "LongEdge"},
        DuplexCase{"by_region_off", "true", "2", "Region", "america", nullptr, nullptr, "None"},
        DuplexCase{"unknown_choice", "true", "3", "Duplex", "europe", nullptr, nullptr, std::nullopt},
        DuplexCase{"negative_choice", "true", "-1", "Duplex", "europe", nullptr, nullptr, std::nullopt},
        DuplexCase{"no_customisation", "false", "1", "Duplex", "europe", nullptr, nullptr, std::nullopt},
        DuplexCase{"customisation_compared_exactly", "True", "1", "Duplex", "europe", nullptr, nullptr, std::nullopt},
        DuplexCase{"pdc_flag_false_does_not_stop_it", "true", "1", "Duplex", "europe", "False", nullptr, "LongEdge"},
        DuplexCase{"pdc_modified", "true", "1", "Duplex", "europe", "True", nullptr, std::nullopt},
        DuplexCase{"profile_decided", "true", "1", "Duplex", "europe", nullptr, "True", std::nullopt},
        DuplexCase{"profile_flag_false", "true", "0", "Duplex", "europe", nullptr, "False", "None"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FinishingTab, WithoutCustomisationEntryNothingIsApplied) {
    attach();
    // An absent entry is a separate case from a stored "false", and it must likewise apply
    // nothing.
    model().GetSettings().remove("XMLCustomisation");
    host->clearTransitionLog();
    plugin->ApplyDefaultDuplexing();
    EXPECT_TRUE(applied().empty());
}

// Both buttons reset the remembered poster size first, whatever the
// customisation then decides.
TEST_F(FinishingTab, TheDefaultsButtonsResetThePosterSizeAndApplyTheDuplexDefault) {
    attach(true);
    // Calls the handler directly with an empty event argument. The poster size and duplex value
    // start away from the expected results, so both changes can be seen.
    const auto run = [&](auto handler, const char* customisation) {
        plugin->posterSize = "_4x4";
        store("XMLCustomisation", customisation);
        store("_2SidePrinting", "ShortEdge");
        host->clearTransitionLog();
        ((*plugin).*handler)(Quil::EventArg<XUL::Button>());
        EXPECT_EQ(plugin->posterSize, "_2x2");
        return applied();
    };
    const std::vector<Pairs> longEdge{{{"_2SidePrinting", "LongEdge"}}};
    EXPECT_EQ(run(&XUL::FinishingPlugin::OnLeftBoxDefaults, "true"), longEdge);
    EXPECT_EQ(run(&XUL::FinishingPlugin::OnRestoreAllDefaultsClicked, "true"), longEdge);
    // With the customisation off no transition is logged, yet the lambda still checks that the
    // poster size was reset.
    EXPECT_TRUE(run(&XUL::FinishingPlugin::OnLeftBoxDefaults, "false").empty());
    EXPECT_TRUE(run(&XUL::FinishingPlugin::OnRestoreAllDefaultsClicked, "false").empty());
}

// The pane's own defaults button: every feature back to its default, then
// the tab's customised duplex choice on top.
TEST_F(FinishingTab, ThePanesDefaultsButtonRestoresThenAppliesTheDuplexDefault) {
    attach();
    set("_2SidePrinting", "ShortEdge");
    set("Staple", "None");
    host->clearTransitionLog();
    user().click(L"finishing_common_leftbox_defaults");
    EXPECT_EQ(model().GetOption("_2SidePrinting").text(), "LongEdge");
    const auto log = applied();
    // Guards the next line, since back() on an empty vector is undefined.
    ASSERT_FALSE(log.empty());
    // Restoring may log several transitions, so just the last one is fixed: the duplex default has
    // to come after the restore, or the restore could overwrite it.
    EXPECT_EQ(log.back(), (Pairs{{"_2SidePrinting", "LongEdge"}}));
}

TEST(DuplexRegions, OnInEuropeAndWhereTheRegionIsUnset) {
    struct Case {
        const char* region;
        bool on;
    };
    // Names are compared exactly, so "Europe" is off while "europe" is on. The unset region is
    // spelled "invalid" and counts as on; an empty or unknown name is off.
    for (const Case& c : {Case{"europe", true}, Case{"invalid", true}, Case{"america", false}, Case{"japan", false},
                          Case{"asia", false}, Case{"Europe", false}, Case{"", false}, Case{"mars", false}}) {
        EXPECT_EQ(isDuplexOnInRegion(c.region), c.on) << "region \"" << c.region << "\"";
    }
}

}  // namespace
}  // namespace finishing_test
