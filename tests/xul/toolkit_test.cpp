// Chrome addresses, the locale table and pictures.
#include "support/bitmap.h"
#include "support/test_cases.h"
#include "xul_fixture.h"

namespace {

using namespace xultest;

// Each test gets a small package in a scratch folder, and the toolkit made from it answers by
// chrome address. What SetUp writes as content/page.xul is expected under root/base, so "base" is
// the package name in the addresses. There is a default string table with two keys and a German
// one with only the first, so the tests can tell which table answered. The LocaleTable tests need
// no package: they feed text straight to a Locale and read it back through localize().
// PackageLocale runs on the driver's own package instead.
class ToolkitTest : public ::testing::Test {
protected:
    ScratchPackage package;
    void SetUp() override {
        package.write("content/page.xul", "<vbox/>");
        package.write("content/bitmaps/0201_PS.bmp", testbitmap::make());
        package.write("locale/strings.dtd", "<!ENTITY IDS_HELLO \"Hello\">\n<!ENTITY IDS_ONLY_DEFAULT \"Default\">\n");
        package.write("locale/de/strings.dtd", "<!ENTITY IDS_HELLO \"Hallo\">\n");
    }
};

TEST_F(ToolkitTest, ChromeAddressesNameFilesOfThePackage) {
    auto t = package.toolkit();
    EXPECT_EQ(t->resolvePath(L"chrome://base/content/page.xul"), (package.root / "base/content/page.xul").string());
    EXPECT_EQ(t->resolveBytes(L"chrome://base/content/page.xul"), "<vbox/>");
    SmartPtr<BackingStore> store = t->resolve(L"chrome://base/content/page.xul");
    EXPECT_EQ(store->bytes(), "<vbox/>");
    // The store still stands at position 0 after bytes(), so reading the whole content this way
    // does not move the read position.
    EXPECT_EQ(store->tell(), 0u);
    EXPECT_TRUE(t->exists(L"chrome://base/content/page.xul"));
    EXPECT_FALSE(t->exists(L"chrome://base/content/none.xul"));
}

// One address that must be refused. The first three rows would lead to files SetUp did write if
// their steps were folded: content/../locale/strings.dtd is locale/strings.dtd. They therefore
// check that the form of the address is refused, not merely that nothing was found. The folder row
// also names something that exists, but not a file.
struct OutsideCase {
    const char* name;
    const wchar_t* url;
};
CASE_PRINTS_ITS_NAME(OutsideCase)

const OutsideCase kOutsideCases[] = {
    {"a step up", L"chrome://base/content/../locale/strings.dtd"},
    {"a step in place", L"chrome://base/content/./page.xul"},
    {"an empty step", L"chrome://base/content//page.xul"},
    {"a backslash", L"chrome://base/content/a\\b.xul"},
    {"a step up as the package", L"chrome://../content/page.xul"},
    {"no part", L"chrome://base/page.xul"},
    {"another part", L"chrome://base/secret/page.xul"},
    {"a file address", L"file:///etc/passwd"},
    {"a path", L"/etc/passwd"},
    {"a query", L"chrome://base/content/page.xul?x=1"},
    {"a missing file", L"chrome://base/content/missing.xul"},
    {"a folder", L"chrome://base/content/bitmaps"},
};

using OutsideAddress = WithCases<ToolkitTest, OutsideCase>;

TEST_P(OutsideAddress, AddressesOutsideThePackageAreRefused) {
    const OutsideCase& c = GetParam();
    auto t = package.toolkit();
    EXPECT_THROW(t->resolveBytes(c.url), Services::URLException) << narrow(c.url);
    // The same address that makes resolveBytes throw gives an empty pointer here. An exception
    // from loadImage would fail the test.
    EXPECT_FALSE(t->loadImage(c.url)) << narrow(c.url);
}

INSTANTIATE_TEST_SUITE_P(Table, OutsideAddress, ::testing::ValuesIn(kOutsideCases), CaseName<OutsideCase>);

TEST_F(ToolkitTest, AMissingFileIsRefusedWithItsAddress) {
    auto t = package.toolkit();
    try {
        t->resolveBytes(L"chrome://base/content/missing.xul");
    } catch (const Services::URLException& e) {
        EXPECT_NE(std::string(e.what()).find("chrome://base/content/missing.xul"), std::string::npos);
    }
}

// The table in the locale's folder replaces the default one whole and the two are not merged, so a
// key found only in the default table comes back as it was written.
TEST_F(ToolkitTest, TheLocaleFolderIsUsedWhenItHoldsTheFile) {
    auto t = package.toolkit();
    EXPECT_EQ(t->localize(L"$IDS_HELLO;"), L"Hello");
    t->setLocale(L"de");
    t->reloadLocale();
    EXPECT_EQ(t->localize(L"$IDS_HELLO;"), L"Hallo");
    EXPECT_EQ(t->localize(L"$IDS_ONLY_DEFAULT;"), L"$IDS_ONLY_DEFAULT;");  // the German table has no such key
}

struct LocaleNameCase {
    const char* name;
    const wchar_t* locale;
};
CASE_PRINTS_ITS_NAME(LocaleNameCase)

// A locale without a folder, or a name that is no plain folder name (a line
// end read from a file, a path), falls back to the default table.
const LocaleNameCase kLocaleNameCases[] = {
    {"no such folder", L"fr"}, {"a line end after the name", L"de\n"}, {"a step up", L"../de"},
    {"a step up after the name", L"de/.."}, {"empty", L""},
};

using DefaultLocaleTable = WithCases<ToolkitTest, LocaleNameCase>;

TEST_P(DefaultLocaleTable, TheDefaultTableIsUsedForALocaleWithoutAPlainFolder) {
    const wchar_t* name = GetParam().locale;
    auto t = package.toolkit();
    // Starting from "de", which has its own folder, makes the fallback visible: if the next
    // setLocale left the old locale in place, the path would still lead into locale/de. The path
    // is asked for without another reloadLocale, so it follows setLocale alone.
    t->setLocale(L"de");
    t->reloadLocale();
    t->setLocale(name);
    EXPECT_EQ(t->resolvePath(L"chrome://base/locale/strings.dtd"), (package.root / "base/locale/strings.dtd").string())
        << narrow(name);
}

INSTANTIATE_TEST_SUITE_P(Table, DefaultLocaleTable, ::testing::ValuesIn(kLocaleNameCases), CaseName<LocaleNameCase>);

TEST(LocaleTable, LocalizeReplacesKnownKeysAndKeepsTheRest) {
    Locale l;
    // The text mixes what a table may hold: an XML declaration, comments on one and on several
    // lines, an indented entry, both kinds of quotes, named, decimal and hexadecimal references,
    // and UTF-8 bytes. Only the four entities count towards size().
    l.load("<?xml version=\"1.0\"?>\n<!-- texts -->\n<!ENTITY IDS_A \"Alpha\">\n\n  <!ENTITY IDS_Q 'say \"hi\"'>\n"
           "<!ENTITY IDS_E \"&lt;&amp;&gt; &quot;x&quot; &#65;&#x263A;\">\n<!--\n  more\n-->\n<!ENTITY IDS_U \"\xC3\xA9t\xC3\xA9\">\n");
    EXPECT_EQ(l.size(), 4u);
    struct Case {
        std::wstring in, out;
    };
    // A key runs from '$' to ';' and must be in the table, otherwise the text stays. In
    // "$$IDS_A;;" the second '$' starts the key and the first ';' ends it, so the outer two
    // characters remain around "Alpha".
    const Case cases[] = {
        {L"$IDS_A;", L"Alpha"},
        {L"-  $IDS_A;\n$IDS_A;", L"-  Alpha\nAlpha"},
        {L"$IDS_Q;", L"say \"hi\""},
        {L"$IDS_E;", std::wstring(L"<&> \"x\" A") + wchar_t(0x263A)},
        {L"$IDS_U;", std::wstring(L"") + wchar_t(0xE9) + L"t" + wchar_t(0xE9)},
        {L"$IDS_MISSING;", L"$IDS_MISSING;"},
        {L"$IDS_A", L"$IDS_A"},
        {L"$$IDS_A;;", L"$Alpha;"},
        {L"Unexpected Error", L"Unexpected Error"},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(l.localize(c.in), c.out) << narrow(c.in);
}

TEST(LocaleTable, AMalformedTableIsRefusedWithItsLineAndTheOldTableKept) {
    struct Case {
        const char* text;
        int line;
        const char* why;
    };
    const Case cases[] = {
        {"<!ENTITY IDS_A \"A\">\nIDS_B = B\n", 2, "expected '<!ENTITY'"},
        {"<!ENTITY IDS_A \"A\">\n<!ENTITY IDS_B \"B>\n", 2, "runs past its line"},
        {"<!ENTITY IDS_A \"A\"\n", 2, "expected '>'"},
        {"\n\n<!ENTITY  \"A\">", 3, "expected an entity name"},
        {"<!ENTITY IDS_A \"A\">\n<!ENTITY IDS_A \"again\">\n", 2, "defined twice"},
        {"<!ENTITY IDS_A \"&nbsp;\">", 1, "unknown entity"},
        {"<!ENTITY IDS_A \"&#0;\">", 1, "bad character reference"},
        {"<!-- open\n", 1, "comment without its end"},
        {"<!ENTITY IDS_A \"A\">\n<!ENTITY IDS_B \"&IDS_B;\">\n", 2, "unknown entity '&IDS_B;'"},
        {"<!ENTITY IDS_A \"A", 1, "without its closing quote"},
        {"\x89PNG\r\n\x1a\n\0\0", 1, "expected '<!ENTITY'"},
    };
    Locale l;
    l.load("<!ENTITY IDS_KEEP \"kept\">");
    for (const auto& c : cases) {
        const std::string msg = errorOf([&] { l.load(c.text, L"chrome://base/locale/strings.dtd"); });
        EXPECT_NE(msg.find("strings.dtd:" + std::to_string(c.line) + ": "), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.why), std::string::npos) << msg;
        // Several rows have a good first line before the bad one, so this also shows that a load
        // that fails halfway leaves nothing of itself behind.
        EXPECT_EQ(l.localize(L"$IDS_KEEP;"), L"kept");
    }
}

TEST(LocaleTable, ATableLoadedAgainGivesItsOwnTextsAndARefusedOneIsRefusedAgain) {
    const std::string first = "<!ENTITY IDS_A \"first\">";
    const std::string second = "<!ENTITY IDS_A \"second\">\n<!ENTITY IDS_B \"only second\">";
    const std::string damaged = "<!ENTITY IDS_A \"A";
    Locale l;
    // The order covers a change in both directions and the same text twice running. The size shows
    // that IDS_B goes away when the first table returns. The round must end on the second table,
    // since the checks after it look up IDS_B.
    for (const std::string* text : {&first, &second, &first, &first, &second}) {
        l.load(*text);
        EXPECT_EQ(l.localize(L"$IDS_A;"), text == &first ? L"first" : L"second");
        EXPECT_EQ(l.size(), text == &first ? 1u : 2u);
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(errorOf([&] { l.load(damaged); }).find("without its closing quote"), std::string::npos);
        EXPECT_EQ(l.localize(L"$IDS_B;"), L"only second");
    }
    // Empty text is a valid table without keys, so unlike a refused one it does replace the old
    // table.
    l.load("");
    EXPECT_EQ(l.size(), 0u);
}

TEST_F(ToolkitTest, ImagesLoadByAddressAndTellIt) {
    auto t = package.toolkit();
    SmartPtr<Image> img = t->loadImage(L"chrome://base/content/bitmaps/0201_PS.bmp");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->getAddress(), L"chrome://base/content/bitmaps/0201_PS.bmp");
    EXPECT_EQ(img->getBytes(), testbitmap::make());
    // The narrow form of the address gives a pointer equal to the one from the wide form.
    EXPECT_EQ(t->loadImage("chrome://base/content/bitmaps/0201_PS.bmp"), img);
    EXPECT_FALSE(t->loadImage(L"chrome://base/content/bitmaps/0201_LS.bmp"));
}

TEST(PackageLocale, TheDriverPackageTableLoads) {
    auto t = packageToolkit();
    EXPECT_EQ(t->localize(L"$IDS_DRAWER_POPUP_CONFIRM;"), L"Confirm");
    EXPECT_EQ(t->localize(L"$IDS_TAB_BASIC;"), L"Basic");
    SmartPtr<BackingStore> table = t->resolve(L"chrome://base/locale/strings.dtd");
    Locale copy;
    copy.load(table, L"strings.dtd");
    // Loading the same file through a store must give as many keys as the toolkit holds.
    EXPECT_EQ(copy.size(), t->size());
}

}  // namespace
