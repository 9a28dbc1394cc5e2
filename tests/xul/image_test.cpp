// Pictures: only a file that reads as a bitmap is an image.
#include <string>
#include <vector>

#include "support/bitmap.h"
#include "support/test_cases.h"
#include "xul_fixture.h"

namespace {

using namespace xultest;
using testbitmap::Fields;

// Fields left out keep the defaults of testbitmap::make, which come to 4 by 3 pixels at 24 bits,
// as the empty entry in the table shows.
struct GoodCase {
    const char* name;
    Fields fields;
    std::int32_t width, height;
    std::uint16_t bits;
};
CASE_PRINTS_ITS_NAME(GoodCase)

class BitmapsThatRead : public ::testing::TestWithParam<GoodCase> {};

TEST_P(BitmapsThatRead, GiveTheirSize) {
    const GoodCase& c = GetParam();
    // The constructor parses the bytes and throws on those it refuses, so reaching the checks
    // below already means the bitmap was read.
    SmartPtr<Image> img(new Image(L"chrome://base/content/bitmaps/x.bmp", testbitmap::make(c.fields)));
    EXPECT_EQ(img->getWidth(), c.width);
    EXPECT_EQ(img->getHeight(), c.height);
    EXPECT_EQ(img->getBitsPerPixel(), c.bits);
}

// A height of -5 is reported as 5. A row of 33 one-bit pixels needs 5 bytes and is padded to 8, so
// a reader that forgets the padding miscounts the data. A gap before the pixels and extra bytes
// after them are both accepted.
INSTANTIATE_TEST_SUITE_P(
    Headers, BitmapsThatRead,
    ::testing::Values(GoodCase{"Colour24", {}, 4, 3, 24},
                      GoodCase{"OneBitRowsPaddedToFourBytes", {.width = 33, .height = 2, .bits = 1}, 33, 2, 1},
                      GoodCase{"TopDownRows", {.height = -5}, 4, 5, 24},
                      GoodCase{"OldestHeader", {.width = 7, .height = 2, .bits = 8, .headerSize = 12}, 7, 2, 8},
                      GoodCase{"BitFields32", {.bits = 32, .headerSize = 108, .compression = 3}, 4, 3, 32},
                      GoodCase{"PixelsAfterAGap", {.pixelsAtShift = 16}, 4, 3, 24},
                      GoodCase{"TrailingBytes", {.sizeShift = 9}, 4, 3, 24}),
    [](const auto& info) { return std::string(info.param.name); });

// The text in why is a piece of the expected message, so a case cannot pass by being refused for
// another reason.
struct BadCase {
    const char* name;
    std::string bytes;
    const char* why;
};

// From NotBM on, the cases take the default bitmap and change what their name says. Huge is one
// row of 40000 one-bit pixels, just 5000 bytes, so the refusal comes from the width and not from
// the amount of data. PixelsCut is a single byte short.
std::vector<BadCase> badCases() {
    std::string notBM = testbitmap::make();
    notBM[0] = 'P';
    return {
        {"Empty", "", "too short"},
        {"TwoLetters", "BM", "too short"},
        {"OtherFormat", "\x89PNG\r\n\x1a\n" + std::string(64, '\0'), "\"BM\""},
        {"NotBM", notBM, "\"BM\""},
        {"UnknownHeader", testbitmap::make({.headerSize = 64}), "header size 64"},
        {"HeaderCut", testbitmap::make().substr(0, 30), "cut short"},
        {"NoWidth", testbitmap::make({.width = 0}), "no pixels"},
        {"NegativeWidth", testbitmap::make({.width = -4}), "no pixels"},
        {"NoHeight", testbitmap::make({.height = 0}), "no pixels"},
        {"Huge", testbitmap::make({.width = 40000, .height = 1, .bits = 1}), "too large"},
        {"TwoPlanes", testbitmap::make({.planes = 2}), "2 colour planes"},
        {"OddBits", testbitmap::make({.bits = 12}), "12 bits"},
        {"RunLength", testbitmap::make({.bits = 8, .compression = 1}), "compression 1"},
        {"BitFields24", testbitmap::make({.compression = 3}), "compression 3"},
        {"PixelsInsideHeaders", testbitmap::make({.pixelsAtShift = -10}), "inside the headers"},
        {"PixelsCut", testbitmap::make({.sizeShift = -1}), "pixels need"},
    };
}

TEST(BitmapsThatDoNotRead, AreNoImageAndSayWhy) {
    for (const BadCase& c : badCases()) {
        SCOPED_TRACE(c.name);
        try {
            SmartPtr<Image> img(new Image(L"chrome://base/content/bitmaps/bad.bmp", c.bytes));
            // ADD_FAILURE records the failure without leaving the loop, so the remaining cases
            // still run.
            ADD_FAILURE() << "read as a picture";
        } catch (const Exception& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("chrome://base/content/bitmaps/bad.bmp"), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.why), std::string::npos) << msg;
        }
    }
}

TEST(BitmapsThatDoNotRead, LoadAsNoImageWithTheReasonKept) {
    ScratchPackage package;
    package.write("content/bitmaps/text.bmp", "not a picture");
    package.write("content/bitmaps/good.bmp", testbitmap::make());
    auto t = package.toolkit();
    // What the Image constructor would throw comes back here as a null picture plus one entry in
    // the error list.
    EXPECT_FALSE(t->loadImage(L"chrome://base/content/bitmaps/text.bmp"));
    // This has to stop the test when it fails, because the next line reads entry 0.
    ASSERT_EQ(t->getImageErrors().size(), 1u);
    EXPECT_NE(t->getImageErrors()[0].find("text.bmp"), std::string::npos);
    EXPECT_TRUE(t->loadImage(L"chrome://base/content/bitmaps/good.bmp"));
    // A later success neither adds an entry nor clears the old one.
    EXPECT_EQ(t->getImageErrors().size(), 1u);
}

// Every picture the Finishing tab and the poster dialog name is in the
// package and reads as a bitmap.
TEST(PackagePictures, EveryNamedPictureLoads) {
    std::vector<std::string> names;
    // Each name starts as a std::string so that the characters are appended; two chars added to
    // each other would give a number. This group runs from 0201_PS to 0201_LA.
    for (char o : {'P', 'L'})
        for (char k : {'S', 'G', 'A'}) names.push_back(std::string("0201_") + o + k);
    for (char k : {'1', 'L', 'S', 'B'})
        for (char o : {'P', 'L'}) names.push_back(std::string("0202_") + k + o);
    for (const char* n : {"1", "2", "4", "6", "8", "9", "16"})
        for (char o : {'P', 'L'}) names.push_back(std::string("0203_") + n + o);
    for (const char* n : {"PL2R", "PR2L", "LT2B", "LB2T", "PL4R", "PR4L", "PL4RC", "PR4LC", "LL4R", "LR4L", "LL4RC",
                          "LR4LC", "PL68R", "LL68R", "PL916R", "LL916R"})
        names.push_back(std::string("D_") + n);
    names.push_back("0204_CDL");
    names.push_back("0204_CDP");
    for (const char* prefix : {"PPP", "LPP", "GPPP", "GLPP"})
        for (char n : {'1', '2', '3', '4'}) names.push_back(std::string("xx01_") + prefix + n);
    // The groups give 6 + 8 + 14 + 16 + 2 + 16 names. The sum catches a slip in a loop, which
    // would otherwise quietly test fewer pictures.
    ASSERT_EQ(names.size(), 62u);

    auto t = packageToolkit();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        SmartPtr<Image> img = t->loadImage("chrome://base/content/bitmaps/" + name + ".bmp");
        // The test for an empty list comes first because back() on an empty vector is undefined.
        ASSERT_TRUE(img) << (t->getImageErrors().empty() ? "" : t->getImageErrors().back());
        EXPECT_GT(img->getWidth(), 0);
    }
    EXPECT_TRUE(t->getImageErrors().empty());
}

}  // namespace
