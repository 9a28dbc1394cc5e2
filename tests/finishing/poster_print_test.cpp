// The poster print dialog: its pictures, its radio buttons following the
// model while it runs, the size it applies and the size it records.
#include <gtest/gtest.h>

#include <functional>

#include "finishing_fixture.h"
#include "support/bitmap.h"
#include "support/test_cases.h"

namespace finishing_test {
namespace {

const wchar_t kPage[] = L"chrome://base/content/dlg_posterprint.xul";
// The order 1x2, 2x2, 3x3, 4x4 is shared by kImages, the flags in Seen and plugin->posterRadios,
// so index 2 means 3x3 in each of them.
const char* const kRadios[] = {"rad_posterprint_1x2", "rad_posterprint_2x2", "rad_posterprint_3x3",
                               "rad_posterprint_4x4"};
const char* const kImages[] = {"img_posterprint_1x2", "img_posterprint_2x2", "img_posterprint_3x3",
                               "img_posterprint_4x4"};

using Flags = std::vector<bool>;

// What the dialog showed while it ran.
struct Seen {
    bool ran = false;
    std::vector<std::string> pictures;  // per image: file name, "" for none
    Flags checked, enabled;
};

struct PosterDialog : FinishingTab {
    void SetUp() override {
        FinishingTab::SetUp();
        attach();
        user().selectTab(L"tab_finishing");
    }

    // Tolerates a page with pieces missing: an absent image or picture gives an empty name, and an
    // absent radio button counts as unchecked and disabled. The vectors keep four entries, so
    // their indexes stay valid on damaged pages.
    static void look(XUL::GUI& dialog, Seen& seen) {
        seen.ran = true;
        seen.pictures.clear();
        seen.checked.clear();
        seen.enabled.clear();
        for (const char* id : kImages) {
            SmartPtr<XUL::StaticImage> image(dialog.findControl(id));
            SmartPtr<XUL::Image> picture = image ? image->getImage() : nullptr;
            const std::string address = picture ? Quil::narrow(picture->getAddress()) : std::string();
            // With no slash in the address find_last_of() gives npos, and npos + 1 wraps to 0, so
            // the whole string is kept.
            seen.pictures.push_back(address.substr(address.find_last_of('/') + 1));
        }
        for (const char* id : kRadios) {
            SmartPtr<XUL::RadioButton> radio(dialog.findControl(id));
            seen.checked.push_back(radio && radio->isChecked());
            seen.enabled.push_back(radio && radio->isEnabled());
        }
    }

    // Opens the dialog from its button; the user looks, does `act`, looks
    // again and closes it.
    Seen run(XUL::DialogScript::Closing closing, std::function<void(XUL::UserAgent&)> act = {}) {
        // Filled through a reference while the click below runs the dialog. It holds what was
        // shown after act and before closing.
        Seen seen;
        XUL::DialogScript script;
        script.steps.push_back(XUL::ScriptStep::run([&seen, act](XUL::UserAgent& ua) {
            if (act) act(ua);
            look(*ua.getGUI(), seen);
        }));
        script.closing = closing;
        // Has to be in place before the click, because the dialog opens and closes within that
        // click.
        toolkit->scriptDialog(kPage, script);
        user().click(L"btn_FnshPosterPrint");
        return seen;
    }
    // Poster print on, so that its button can be used.
    void posterOn(const char* size = "_2x2") {
        set("PosterPrint", size);
        host->clearTransitionLog();
    }
    std::size_t dialogsShown() {
        std::size_t n = 0;
        for (const auto& r : toolkit->getShown()) n += r.kind == XUL::ShownRecord::Dialog && r.address == kPage;
        return n;
    }
};

// ---------------------------------------------------------------- pictures

struct PictureCase {
    // Becomes part of the test's name through the lambda given to the instantiation, so it must be
    // unique and made of letters and digits.
    const char* name;
    const char* orientation;
    const char* colour;
    std::vector<std::string> pictures;
};
CASE_PRINTS_ITS_NAME(PictureCase)

struct PosterPictures : PosterDialog, ::testing::WithParamInterface<PictureCase> {};

TEST_P(PosterPictures, FollowOrientationAndColour) {
    set("Orientation", GetParam().orientation);
    set("Color", GetParam().colour);
    posterOn();
    EXPECT_EQ(run(XUL::DialogScript::Cancel).pictures, GetParam().pictures);
}

// The expected names have parts: "G" appears for black and white, the letter before "PP" tells
// portrait from landscape, reversed or not, and the last digit follows the size order.
// ReverseLandscape in black and white at 3x3 is thus "xx01_GLPP3.bmp", while "TwinColor" counts as
// colour and has no "G".
INSTANTIATE_TEST_SUITE_P(
    Pictures, PosterPictures,
    ::testing::Values(
        PictureCase{"PortraitColour", "Portrait", "Auto",
                    {"xx01_PPP1.bmp", "xx01_PPP2.bmp", "xx01_PPP3.bmp", "xx01_PPP4.bmp"}},
        PictureCase{"LandscapeColour", "Landscape", "Auto",
                    {"xx01_LPP1.bmp", "xx01_LPP2.bmp", "xx01_LPP3.bmp", "xx01_LPP4.bmp"}},
        PictureCase{"ReverseLandscapeBlackWhite", "ReverseLandscape", "Black-White",
                    {"xx01_GLPP1.bmp", "xx01_GLPP2.bmp", "xx01_GLPP3.bmp", "xx01_GLPP4.bmp"}},
        PictureCase{"ReversePortraitBlackWhite", "ReversePortrait", "Black-White",
                    {"xx01_GPPP1.bmp", "xx01_GPPP2.bmp", "xx01_GPPP3.bmp", "xx01_GPPP4.bmp"}},
        PictureCase{"TwinColourIsColour", "Portrait", "TwinColor",
                    {"xx01_PPP1.bmp", "xx01_PPP2.bmp", "xx01_PPP3.bmp", "xx01_PPP4.bmp"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- radio buttons on opening

struct RadioCase {
    const char* name;
    Pairs model;
    Flags checked, enabled;
};
CASE_PRINTS_ITS_NAME(RadioCase)

struct PosterRadios : PosterDialog, ::testing::WithParamInterface<RadioCase> {};

TEST_P(PosterRadios, FollowTheModelWhenTheDialogOpens) {
    posterOn();
    for (const auto& [feature, option] : GetParam().model) set(feature, option);
    control("btn_FnshPosterPrint")->enable();  // usable whatever the model did to it
    const Seen seen = run(XUL::DialogScript::Cancel);
    ASSERT_TRUE(seen.ran);
    EXPECT_EQ(seen.checked, GetParam().checked);
    EXPECT_EQ(seen.enabled, GetParam().enabled);
}

// Checked and enabled are independent: with the option "None" no button is checked, yet the four
// sizes stay enabled because the model still allows them.
INSTANTIATE_TEST_SUITE_P(
    Radios, PosterRadios,
    ::testing::Values(RadioCase{"TheSizeOfTheModelIsChecked", {{"PosterPrint", "_3x3"}},
                                {false, false, true, false}, {true, true, true, true}},
                      RadioCase{"NoPosterChecksNone", {{"PosterPrint", "None"}},
                                {false, false, false, false}, {true, true, true, true}},
                      // The N-up turns the poster off (the option follows
                      // the switch): no size is checked, none can be.
                      RadioCase{"ForbiddenSizesAreDisabled", {{"PosterPrint", "_4x4"}, {"Nin1", "_2in1"}},
                                {false, false, false, false}, {false, false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// Changes made while the dialog is open must reach it too. The second one sets a size the first
// has just forbidden: the fourth button is checked although disabled, since the check follows the
// option and the enabling follows the permission.
TEST_F(PosterDialog, WhileItRunsTheRadiosFollowTheModel) {
    posterOn();
    const Seen seen = run(XUL::DialogScript::Cancel, [this](XUL::UserAgent&) {
        set("Nin1", "_2in1");           // forbids every size
        set("PosterPrint", "_4x4");     // checks the fourth
    });
    EXPECT_EQ(seen.enabled, (Flags{false, false, false, false}));
    EXPECT_EQ(seen.checked, (Flags{false, false, false, true}));
}

// ---------------------------------------------------------------- accepting and cancelling

TEST_F(PosterDialog, AcceptingAppliesTheCheckedSizeAndRecordsIt) {
    posterOn("_3x3");
    run(XUL::DialogScript::Accept, [](XUL::UserAgent& ua) { ua.click(L"rad_posterprint_1x2"); });
    EXPECT_EQ(applied(), (std::vector<Pairs>{{{"PosterPrint", "_1x2"}}}));
    EXPECT_EQ(model().GetOption("PosterPrint").text(), "_1x2");
    EXPECT_EQ(plugin->posterSize, "_1x2");
    EXPECT_EQ(dialogsShown(), 1u);
}

// The click on 1x2 must leave no trace. The recorded size is read from the model, "_3x3", and not
// from the radio button checked last.
TEST_F(PosterDialog, CancellingAppliesNothingAndRecordsTheModelsSize) {
    posterOn("_3x3");
    run(XUL::DialogScript::Cancel, [](XUL::UserAgent& ua) { ua.click(L"rad_posterprint_1x2"); });
    EXPECT_TRUE(applied().empty());
    EXPECT_EQ(plugin->posterSize, "_3x3");
}

TEST_F(PosterDialog, AForbiddenSizeCannotBeChosen) {
    posterOn("_2x2");
    set("Nin1", "_2in1");
    host->clearTransitionLog();
    EXPECT_THROW(run(XUL::DialogScript::Accept, [](XUL::UserAgent& ua) { ua.click(L"rad_posterprint_4x4"); }),
                 Quil::Exception);
    EXPECT_TRUE(applied().empty());
    // The N-up turned the poster switch off, and the option with it.
    EXPECT_EQ(model().GetOption("PosterPrint").text(), "None");
}

TEST_F(PosterDialog, AcceptingWithNoSizeCheckedAppliesAnEmptyTransition) {
    posterOn();
    set("PosterPrint", "None");
    control("btn_FnshPosterPrint")->enable();
    host->clearTransitionLog();
    run(XUL::DialogScript::Accept);
    // One transition without any pair, which differs from an empty log: accepting applies even
    // when no radio button is checked.
    EXPECT_EQ(applied(), (std::vector<Pairs>{Pairs{}}));
}

// The switch turns poster print on with the size recorded last; a model
// without a poster size when the dialog closes keeps the one remembered.
TEST_F(PosterDialog, TheSwitchTakesTheRecordedSize) {
    posterOn("_2x2");
    // Accepting records "_4x4"; two clicks on the switch then take the option to "None" and back
    // to "_4x4", not to the "_2x2" the test began with.
    run(XUL::DialogScript::Accept, [](XUL::UserAgent& ua) { ua.click(L"rad_posterprint_4x4"); });
    user().click(L"chkPosterPrint");
    EXPECT_EQ(model().GetOption("PosterPrint").text(), "None");
    user().click(L"chkPosterPrint");
    EXPECT_EQ(model().GetOption("PosterPrint").text(), "_4x4");

    set("PosterPrint", "None");
    control("btn_FnshPosterPrint")->enable();
    run(XUL::DialogScript::Cancel);
    // Closing with the option at "None" must not overwrite the record, which the switch needs for
    // its next turn.
    EXPECT_EQ(plugin->posterSize, "_4x4");
    user().click(L"chkPosterPrint");
    EXPECT_EQ(model().GetOption("PosterPrint").text(), "_4x4");
}

// The dialog's two handlers are connected on the first opening and not again; otherwise each
// opening would add another pair, and one model change would run them several times.
TEST_F(PosterDialog, TheModelHandlersAreConnectedOnceWhateverTheOpenings) {
    posterOn();
    for (int i = 0; i < 3; ++i) run(XUL::DialogScript::Cancel);
    EXPECT_EQ(slotNames(model().SelectionChanged("PosterPrint")),
              (Names{"OnPosterPrintChanged", "SyncPosterPrintRadios"}));
    EXPECT_EQ(slotNames(model().EnableChanged("PosterPrint")),
              (Names{"OnPosterPrintEnableChanged", "OnPosterSizeEnableChanged"}));
    // After the dialog has closed they keep working on its radio buttons.
    set("PosterPrint", "_3x3");
    EXPECT_TRUE(plugin->posterRadios[2]->isChecked());
}

// ---------------------------------------------------------------- damaged pages

struct DamagedPosterPage : PosterDialog {
    // Calls FinishingTab::SetUp() and not PosterDialog::SetUp(), because the latter attaches at
    // once and the package has to be altered first. The tests go on with start().
    void SetUp() override {
        FinishingTab::SetUp();
        usePages(readFile(QUIL_PACKAGE_DIR "/base/content/tab_finishing.xul"));
    }
    // Writes the page and two bitmaps before attaching: the first picture is valid, the third is
    // damaged, and the second and fourth get no file here. The names are those for portrait in
    // colour.
    void start(const std::string& posterPage) {
        writeFile(packageCopy / "base/content/dlg_posterprint.xul", posterPage);
        writeFile(packageCopy / "base/content/bitmaps/xx01_PPP1.bmp", testbitmap::make());
        writeFile(packageCopy / "base/content/bitmaps/xx01_PPP3.bmp", "not a picture");
        attach();
        user().selectTab(L"tab_finishing");
    }
    // Works by lines: the whole line holding the id goes, so the control should stand on a line of
    // its own. The id is matched with its quotes, so a longer id that begins the same is kept.
    static std::string pageWithout(const std::string& id) {
        std::istringstream in(readFile(QUIL_PACKAGE_DIR "/base/content/dlg_posterprint.xul"));
        std::string out, line;
        while (std::getline(in, line))
            if (line.find("id=\"" + id + "\"") == std::string::npos) out += line + "\n";
        return out;
    }
};

TEST_F(DamagedPosterPage, WithoutOneOfTheSizesTheDialogIsNotShownAndNothingIsConnected) {
    start(pageWithout("rad_posterprint_3x3"));
    posterOn("_4x4");
    // Differs from the model's "_4x4", so a closing step that recorded the size would show.
    plugin->posterSize = "_1x2";
    XUL::DialogScript script;
    toolkit->scriptDialog(kPage, script);
    user().click(L"btn_FnshPosterPrint");
    EXPECT_EQ(dialogsShown(), 0u);
    EXPECT_EQ(plugin->posterSize, "_1x2");
    EXPECT_FALSE(plugin->posterDialog);
    // This button is on the page, but the sizes are taken together or not at all.
    EXPECT_FALSE(plugin->posterRadios[0]);
    EXPECT_EQ(slotNames(model().SelectionChanged("PosterPrint")), (Names{"OnPosterPrintChanged"}));
    // The model's changes reach no radio button of that page.
    set("PosterPrint", "_1x2");
    set("Nin1", "_2in1");
}

TEST_F(DamagedPosterPage, ASizeWithoutItsImageOrPictureIsOfferedWithoutAPicture) {
    start(pageWithout("img_posterprint_2x2"));
    posterOn();
    const Seen seen = run(XUL::DialogScript::Accept, [](XUL::UserAgent& ua) { ua.click(L"rad_posterprint_2x2"); });
    // Three reasons for an empty name: the 2x2 image is not on the page, the 3x3 bitmap is damaged
    // and the 4x4 bitmap has no file. The 2x2 size can still be chosen and is recorded.
    EXPECT_EQ(seen.pictures, (std::vector<std::string>{"xx01_PPP1.bmp", "", "", ""}));
    EXPECT_EQ(seen.checked, (Flags{false, true, false, false}));
    EXPECT_EQ(plugin->posterSize, "_2x2");
}

TEST_F(DamagedPosterPage, APageThatDoesNotLoadShowsNothing) {
    start("<dialog id=\"dlg_posterprint\"><vbox>");
    posterOn("_3x3");
    user().click(L"btn_FnshPosterPrint");
    EXPECT_EQ(dialogsShown(), 0u);
    // Still the size the plugin started with, although the model stands at "_3x3": no dialog ran,
    // so nothing was recorded.
    EXPECT_EQ(plugin->posterSize, "_2x2");
    EXPECT_FALSE(toolkit->getLastLoadError().empty());
}

}  // namespace
}  // namespace finishing_test
