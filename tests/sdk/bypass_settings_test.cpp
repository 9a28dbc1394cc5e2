// The bypass-tray settings: asked for over a parent document, recorded.
#include <gtest/gtest.h>

#include "quil/services/stand_in.h"
#include "quil/xul/gui.h"
#include "quil/xul/toolkit.h"
#include "sdk/bypass_settings.h"
#include "sdk/stand_in.h"
#include "sdk/ui_host.h"

namespace {

struct BypassSettings : ::testing::Test {
    // The call record and the list of requests both live outside the fixture, so both are emptied
    // first; entries left by an earlier test would upset the counts below.
    void SetUp() override {
        Quil::StandIn::reset();
        ClearBypassSettingsRequests();
    }
};

TEST_F(BypassSettings, EachCallIsRecordedWithItsParentAndHost) {
    auto toolkit = Quil::XUL::Toolkit::create(QUIL_PACKAGE_DIR);
    auto document = Quil::XUL::GUI::create(toolkit);
    // The address of this overlay is what the request later reports as the address of its parent
    // document.
    document->addOverlay(L"chrome://base/content/main.xul");
    auto dialog = document->openDialog(L"chrome://base/content/dlg_overwrite.xul");
    ASSERT_TRUE(dialog);
    auto host = Quil::makeObject<UIHost>();

    // The two calls differ in both parent and host, so a record that mixed up its entries or kept
    // only the last one would fail below.
    ShowBypassSettings(document, host.get());
    ShowBypassSettings(dialog, nullptr);

    const auto requests = BypassSettingsRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].parent, document.get());
    EXPECT_EQ(requests[0].host, host.get());
    EXPECT_EQ(requests[0].parentAddress, L"chrome://base/content/main.xul");
    EXPECT_EQ(requests[1].parent, dialog.get());
    EXPECT_EQ(requests[1].host, nullptr);
    EXPECT_EQ(Quil::StandIn::callLines("ShowBypassSettings"),
              (std::vector<std::string>{"ShowBypassSettings chrome://base/content/main.xul",
                                        "ShowBypassSettings chrome://base/content/dlg_overwrite.xul"}));
    // Nothing is shown in the toolkit's record and no setting changes.
    EXPECT_TRUE(toolkit->getShown().empty());
    // Asking for the settings must not apply anything to the model through the host.
    EXPECT_TRUE(host->transitionLog().empty());
}

TEST_F(BypassSettings, WithoutAParentTheCallIsStillRecorded) {
    // A null parent is accepted: the request is kept with an empty address, and the call line is
    // the bare name with no trailing space.
    ShowBypassSettings(nullptr, nullptr);
    const auto requests = BypassSettingsRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].parent, nullptr);
    EXPECT_TRUE(requests[0].parentAddress.empty());
    EXPECT_EQ(Quil::StandIn::callLines("ShowBypassSettings"), (std::vector<std::string>{"ShowBypassSettings"}));
    // Clearing empties the list of requests, which the earlier copy in requests does not show.
    ClearBypassSettingsRequests();
    EXPECT_TRUE(BypassSettingsRequests().empty());
}

}  // namespace
