// The pictures of the copy handling, two-sided, stapling and N-up lists, as
// the orientation and the layout options change.
#include <gtest/gtest.h>

#include <algorithm>

#include "finishing_fixture.h"
#include "support/bitmap.h"
#include "support/test_cases.h"

namespace finishing_test {
namespace {

// A list item's picture as its file name; empty for none.
std::string pictureOf(XUL::DefaultListData& list, const std::string& value) {
    SmartPtr<XUL::Image> image = list.getItem(Quil::widen(value)).getImage();
    if (!image) return std::string();
    const std::string address = Quil::narrow(image->getAddress());
    // rfind() from position 0 tests for the prefix. A picture from another folder is reported
    // here, since the returned file name alone would not show it.
    EXPECT_EQ(address.rfind("chrome://base/content/bitmaps/", 0), 0u) << address;
    return address.substr(address.find_last_of('/') + 1);
}

struct Expected {
    const char* value;
    const char* picture;  // "" for none
    int state = -1;       // -1: not looked at
};

// The poster dialog's tests have a type of the same name; the unnamed namespaces keep the two
// apart when the tests are linked together.
struct PictureCase {
    const char* name;
    // The order matters, because an item keeps its picture until a handler gives it a new one. The
    // copy handling and two-sided portrait cases go through "Landscape" first, so that a picture
    // left from opening cannot pass for a new one.
    Pairs changes;  // applied one by one, each announced
    const char* list;
    std::vector<Expected> items;
};
CASE_PRINTS_ITS_NAME(PictureCase)

struct Pictures : FinishingTab, ::testing::WithParamInterface<PictureCase> {
    void SetUp() override {
        FinishingTab::SetUp();
        attach();
    }
    std::string picture(const std::string& listId, const std::string& value) { return pictureOf(list(listId), value); }
};

// The items are read after the last change, so the picture an item ended up with is the one
// compared. The log is not cleared here: set() makes one transition per change, so a transition
// added by a handler or by attaching would raise the count.
TEST_P(Pictures, FollowTheOptions) {
    const PictureCase& c = GetParam();
    for (const auto& [feature, option] : c.changes) set(feature, option);
    for (const Expected& e : c.items) {
        SCOPED_TRACE(e.value);
        EXPECT_EQ(picture(c.list, e.value), e.picture);
        if (e.state >= 0) {
            EXPECT_EQ(state(c.list, e.value), e.state);
        }
    }
    // The model is only read: no handler here changes it.
    EXPECT_EQ(applied().size(), c.changes.size());
}

// Short names for the state column of the table; plain ints, so that -1 can mark a state that is
// not looked at.
constexpr int Normal = XUL::ItemNormal;
constexpr int Greyed = XUL::ItemUnavailable;
constexpr int Hidden = XUL::ItemHidden;

// Pictures are replaced item by item, so one list can show pictures from different moments. In the
// two-sided list "Landscape" gives the booklet "0202_BL.bmp"; after "_4in1" the change to
// "Portrait" renews the other three and leaves that one. For six up in landscape, "_4in1" first
// gives R2L "D_LR4L.bmp"; "_6in1" then gives L2R "D_LL68R.bmp" and greys the other directions,
// which keep their four-up pictures. A direction the model forbids is hidden instead, as L2RC is
// with two pages a sheet.
INSTANTIATE_TEST_SUITE_P(
    PerOrientationAndOption, Pictures,
    ::testing::Values(
        PictureCase{"CopyHandlingPortrait",
                    {{"RealOrientation", "Landscape"}, {"RealOrientation", "Portrait"}},
                    "CopyHandling",
                    {{"Sort", "0201_PS.bmp"}, {"Group", "0201_PG.bmp"}, {"RotatedSort", "0201_PA.bmp"}}},
        PictureCase{"CopyHandlingLandscape",
                    {{"RealOrientation", "Landscape"}},
                    "CopyHandling",
                    {{"Sort", "0201_LS.bmp"}, {"Group", "0201_LG.bmp"}, {"RotatedSort", "0201_LA.bmp"}}},
        PictureCase{"CopyHandlingAnyOtherOrientationIsLandscape",
                    {{"RealOrientation", "ReversePortrait"}},
                    "CopyHandling",
                    {{"Sort", "0201_LS.bmp"}}},
        PictureCase{"TwoSidedPortrait",
                    {{"RealOrientation", "Landscape"}, {"RealOrientation", "Portrait"}},
                    "_2SidePrinting",
                    {{"None", "0202_1P.bmp"}, {"LongEdge", "0202_LP.bmp"}, {"ShortEdge", "0202_SP.bmp"},
                     {"Booklet", "0202_BP.bmp"}}},
        PictureCase{"TwoSidedLandscapeWith2in1",
                    {{"Nin1", "_2in1"}, {"RealOrientation", "Landscape"}},
                    "_2SidePrinting",
                    {{"None", "0202_1L.bmp"}, {"LongEdge", "0202_LL.bmp"}, {"ShortEdge", "0202_SL.bmp"},
                     {"Booklet", "0202_BL.bmp"}}},
        PictureCase{"TwoSidedBookletKeepsItsPictureFor4in1",
                    {{"RealOrientation", "Landscape"}, {"Nin1", "_4in1"}, {"RealOrientation", "Portrait"}},
                    "_2SidePrinting",
                    {{"None", "0202_1P.bmp"}, {"LongEdge", "0202_LP.bmp"}, {"ShortEdge", "0202_SP.bmp"},
                     {"Booklet", "0202_BL.bmp"}}},
        PictureCase{"SaddlePortrait2in1IsTurned", {{"Nin1", "_2in1"}}, "Staple", {{"Saddle", "0204_CDL.bmp"}}},
        // A booklet forbids two pages a sheet: the N-up list falls back to
        // one page a sheet, and the option follows it.
        PictureCase{"SaddlePortrait2in1Booklet",
                    {{"Nin1", "_2in1"}, {"_2SidePrinting", "Booklet"}},
                    "Staple",
                    {{"Saddle", "0204_CDL.bmp"}}},
        PictureCase{"SaddleReverseLandscapeBooklet",
                    {{"_2SidePrinting", "Booklet"}, {"Orientation", "ReverseLandscape"}},
                    "Staple",
                    {{"Saddle", "0204_CDP.bmp"}}},
        PictureCase{"SaddleLandscapeOneSided", {{"Orientation", "Landscape"}}, "Staple", {{"Saddle", "0204_CDL.bmp"}}},
        PictureCase{"SaddlePortraitBooklet", {{"_2SidePrinting", "Booklet"}}, "Staple", {{"Saddle", "0204_CDL.bmp"}}},
        PictureCase{"NupLandscape",
                    {{"Orientation", "Landscape"}},
                    "Nin1",
                    {{"None", "0203_1L.bmp"},
                     {"_2in1", "0203_2L.bmp"},
                     {"_4in1", "0203_4L.bmp"},
                     {"_6in1", "0203_6L.bmp"},
                     {"_8in1", "0203_8L.bmp"},
                     {"_9in1", "0203_9L.bmp"},
                     {"_16in1", "0203_16L.bmp"}}},
        PictureCase{"NupReversePortrait",
                    {{"Orientation", "Landscape"}, {"Orientation", "ReversePortrait"}},
                    "Nin1",
                    {{"None", "0203_1P.bmp"}, {"_4in1", "0203_4P.bmp"}, {"_16in1", "0203_16P.bmp"}}},
        // The pictures come with the orientation the tab opens on.
        PictureCase{"NupPicturesFollowTheOrientationShownAtOpening", {{"Nin1", "_4in1"}}, "Nin1",
                    {{"_4in1", "0203_4P.bmp"}}},
        PictureCase{"DirectionsTwoUpLandscape",
                    {{"Orientation", "Landscape"}},
                    "Nin1Direction",
                    {{"L2R", "D_LT2B.bmp", Normal},
                     {"R2L", "D_LB2T.bmp", Normal},
                     {"L2RC", "", Hidden},
                     {"R2LC", "", Hidden}}},
        PictureCase{"DirectionsFourUpReversePortrait",
                    {{"Nin1", "_4in1"}, {"Orientation", "ReversePortrait"}},
                    "Nin1Direction",
                    {{"L2R", "D_PL4R.bmp", Normal},
                     {"R2L", "D_PR4L.bmp", Normal},
                     {"L2RC", "D_PL4RC.bmp", Normal},
                     {"R2LC", "D_PR4LC.bmp", Normal}}},
        PictureCase{"DirectionsSixUpLandscape",
                    {{"Nin1", "_4in1"}, {"Orientation", "Landscape"}, {"Nin1", "_6in1"}},
                    "Nin1Direction",
                    {{"L2R", "D_LL68R.bmp", Normal},
                     {"R2L", "D_LR4L.bmp", Greyed},
                     {"L2RC", "D_LL4RC.bmp", Greyed},
                     {"R2LC", "D_LR4LC.bmp", Greyed}}},
        PictureCase{"DirectionsSixteenUpPortrait",
                    {{"Nin1", "_16in1"}},
                    "Nin1Direction",
                    // R2L keeps the picture it opened with.
                    {{"L2R", "D_PL916R.bmp", Normal}, {"R2L", "D_PR2L.bmp", Greyed}}},
        // A direction the model forbids stays hidden whatever the N-up value offers.
        PictureCase{"DirectionsHiddenStayHidden",
                    {{"Nin1", "_2in1"}, {"Nin1", "_4in1"}, {"Nin1", "_2in1"}},
                    "Nin1Direction",
                    {{"L2R", "D_PL2R.bmp", Normal}, {"L2RC", "D_PL4RC.bmp", Hidden}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PicturesOfShortLists : FinishingTab {
    void SetUp() override {
        FinishingTab::SetUp();
        attach();
    }
};

// Shortens four lists once their first pictures are in place and then turns the orientation. The
// handlers must pass over an item that is gone and still serve the ones that remain, so "Group"
// and "ShortEdge" get landscape pictures.
TEST_F(PicturesOfShortLists, OnlyTheItemsAListHoldsGetPictures) {
    // N-up first: its permission changes name every direction of the model,
    // and a direction the list lacks is refused there (see the option lists).
    set("Nin1", "_4in1");
    // Read after the N-up change, so that a redraw caused by that change is not counted.
    const auto redraws = listBox("Staple")->redrawCount();
    list("CopyHandling").remove(2);      // "RotatedSort"
    list("_2SidePrinting").remove(3);    // "Booklet", as on a model without booklets
    list("Staple").remove(5);            // "Saddle"
    list("Nin1Direction").remove(3);     // "R2LC"
    set("RealOrientation", "Landscape");
    EXPECT_EQ(pictureOf(list("CopyHandling"), "Group"), "0201_LG.bmp");
    EXPECT_EQ(pictureOf(list("_2SidePrinting"), "ShortEdge"), "0202_SL.bmp");
    EXPECT_EQ(values("_2SidePrinting"), (std::vector<std::string>{"None", "LongEdge", "ShortEdge"}));
    // Still the four-up portrait picture: the directions follow "Orientation", and this test
    // changes "RealOrientation".
    EXPECT_EQ(pictureOf(list("Nin1Direction"), "L2RC"), "D_PL4RC.bmp");
    // With no saddle stitch item in the list there is no picture to change, and so no redraw.
    EXPECT_EQ(listBox("Staple")->redrawCount(), redraws);
}

// One orientation change must bring exactly one redraw. It goes with the new picture of the saddle
// stitch item; the tests that lack the item or its bitmap expect no redraw.
TEST_F(PicturesOfShortLists, TheSaddleStitchRedrawsTheStapleList) {
    const auto before = listBox("Staple")->redrawCount();
    set("Orientation", "Landscape");
    EXPECT_EQ(listBox("Staple")->redrawCount(), before + 1);
    EXPECT_EQ(pictureOf(list("Staple"), "Saddle"), "0204_CDL.bmp");
}

// A package whose pictures are missing or damaged: the items keep the
// pictures they had, and the page orders still follow the N-up value.
struct MissingPictures : FinishingTab {
    // The bitmaps are written before attach(), because opening the tab already loads pictures.
    // Five are valid and one is damaged; the other pictures that the tests ask for have no file in
    // this package.
    void SetUp() override {
        FinishingTab::SetUp();
        usePages(readFile(QUIL_PACKAGE_DIR "/base/content/tab_finishing.xul"));
        for (const char* name : {"0201_PS", "0201_LS", "0201_LG", "D_PL2R", "0203_1L"})
            writeFile(packageCopy / "base/content/bitmaps" / (std::string(name) + ".bmp"), testbitmap::make());
        writeFile(packageCopy / "base/content/bitmaps/0201_PG.bmp", "not a picture");
        attach();
    }
};

// On opening in portrait "Group" gets no picture, because its bitmap is damaged. "Landscape" gives
// it "0201_LG.bmp"; back in "Portrait" the damaged bitmap fails again and the landscape picture
// stays, while "Sort" changes both times. A failed load must not clear a picture.
TEST_F(MissingPictures, AnItemKeepsItsPictureWhenTheNextCannotBeLoaded) {
    set("RealOrientation", "Landscape");
    EXPECT_EQ(pictureOf(list("CopyHandling"), "Sort"), "0201_LS.bmp");
    EXPECT_EQ(pictureOf(list("CopyHandling"), "Group"), "0201_LG.bmp");
    EXPECT_EQ(pictureOf(list("CopyHandling"), "RotatedSort"), "");  // never had one
    set("RealOrientation", "Portrait");
    EXPECT_EQ(pictureOf(list("CopyHandling"), "Sort"), "0201_PS.bmp");
    EXPECT_EQ(pictureOf(list("CopyHandling"), "Group"), "0201_LG.bmp");  // its portrait picture is damaged
    // Searches the recorded errors for this one, since the missing bitmaps of other items may be
    // recorded as well.
    const auto& errors = toolkit->getImageErrors();
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& e) {
        return e.find("0201_PG.bmp: not a bitmap") != std::string::npos;
    }));
    const auto redraws = listBox("Staple")->redrawCount();
    set("Orientation", "Landscape");
    // The saddle stitch has no bitmap here, so no picture was replaced and the redraw that goes
    // with a new one does not happen.
    EXPECT_EQ(pictureOf(list("Staple"), "Saddle"), "");
    EXPECT_EQ(listBox("Staple")->redrawCount(), redraws);
}

// Item states and pictures are handled apart: the N-up value decides which directions are offered
// even when loading the matching bitmap fails.
TEST_F(MissingPictures, TheDirectionsOfferedFollowTheNupValueWithoutTheirPictures) {
    set("Nin1", "_4in1");  // no "D_P...4..." picture in this package
    for (const char* d : {"L2R", "R2L", "L2RC", "R2LC"}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(state("Nin1Direction", d), XUL::ItemNormal);
        // The one direction picture there is came at opening (two up) and stays.
        EXPECT_EQ(pictureOf(list("Nin1Direction"), d), std::string(d) == "L2R" ? "D_PL2R.bmp" : "");
    }
    set("Nin1", "_9in1");
    // Nine up offers L2R but greys R2L, which becomes normal again with two up below.
    EXPECT_EQ(state("Nin1Direction", "L2R"), XUL::ItemNormal);
    EXPECT_EQ(state("Nin1Direction", "R2L"), XUL::ItemUnavailable);
    set("Nin1", "_2in1");
    EXPECT_EQ(pictureOf(list("Nin1Direction"), "L2R"), "D_PL2R.bmp");
    EXPECT_EQ(state("Nin1Direction", "R2L"), XUL::ItemNormal);
    set("Orientation", "Landscape");
    // The package has this one N-up bitmap, so "None" gets a picture and "_2in1" stays without.
    EXPECT_EQ(pictureOf(list("Nin1"), "None"), "0203_1L.bmp");
    EXPECT_EQ(pictureOf(list("Nin1"), "_2in1"), "");
}

}  // namespace
}  // namespace finishing_test
