// The driver margin table: the entries of the selected model read into the
// host configuration, and the margins the scale calculation looks up.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "basic/driver_margins.h"
#include "basic_tab_fixture.h"
#include "quil/dom/parser.h"
#include "quil/exception.h"
#include "support/test_cases.h"

namespace {

using basictest::BasicTab;

const char kPackageTable[] = "chrome://base/content/margin.xml";

// Tables come in through load(), which parses text given by the test, or loadPackageTable(), which
// goes through the plugin and an address. Either way an entry is stored under its element name as
// section and the paper size, "_DriverMargin_" and the side as key, for example
// A4_DriverMargin_left. Stored values are thousandths of a millimetre, while the lookups give
// millimetres.
struct DriverMargins : BasicTab {
    void SetUp() override {
        BasicTab::SetUp();
        plugin = make();
    }
    // Entries are taken for the model selected at this moment, so a test that needs another model
    // sets ModelSelection first.
    void load(const std::string& text) {
        ParseDriverMarginDocument(*host, host->getConfig(), Quil::makeObject<Quil::BackingStore>(text));
    }
    void loadPackageTable() { plugin->LoadDriverMargins(*host, kPackageTable, host->getConfig()); }
    // The configuration text of a key, or "(absent)".
    std::string entry(const std::string& section, const std::string& key) {
        // Uses find at both levels so that checking a key does not create it. "(absent)" also
        // keeps a key that was not written apart from one written with empty text.
        const Quil::Property* s = host->getConfig().find(section);
        const Quil::Property* k = s ? s->find(key) : nullptr;
        return k ? k->text() : "(absent)";
    }
    // Each side starts at 4.2 mm, as the scale calculation starts it.
    std::array<float, 4> paperSizeMargins() {
        std::array<float, 4> m{4.2f, 4.2f, 4.2f, 4.2f};
        // The four sides go in as starting values and come back changed only where the table has
        // something to say. The lookup returns true even when no entry applies.
        EXPECT_TRUE(plugin->GetPaperSizeDriverMargins(m[0], m[1], m[2], m[3]));
        return m;
    }
    // The same lookup for the document's size, taken from OriginalPaperSize instead of PaperSize.
    std::array<float, 4> originalPaperSizeMargins() {
        std::array<float, 4> m{4.2f, 4.2f, 4.2f, 4.2f};
        EXPECT_TRUE(plugin->GetOriginalPaperSizeDriverMargins(m[0], m[1], m[2], m[3]));
        return m;
    }
};

// Same keys with the same texts, at every depth.
bool sameTree(const Quil::Property& a, const Quil::Property& b) {
    // With equal sizes, finding each key of one tree in the other is enough to show that the keys
    // match, so the loop need not run the other way. The order of keys is not compared.
    if (a.text() != b.text() || a.size() != b.size()) return false;
    for (const auto& e : a) {
        const Quil::Property* other = b.find(e.key);
        if (!other || !sameTree(e.value, *other)) return false;
    }
    return true;
}

// Adds the root element the parser insists on; its name has to match exactly, including case.
std::string table(const std::string& body) { return "<QuilDriverMargin>" + body + "</QuilDriverMargin>"; }

// --- The package's table, per model ---

struct PackageCase {
    const char* name;
    const char* modelSelection;
    const char* paperSize;
    // The order matches the arguments of the lookups, so the array can be compared with their
    // result directly.
    std::array<float, 4> margins;  // left, right, top, bottom
};
CASE_PRINTS_ITS_NAME(PackageCase)

const PackageCase kPackageCases[] = {
    {"default model, A4", "EX-PERO", "A4", {4.2f, 4.2f, 4.2f, 4.2f}},
    {"default model, envelope", "EX-PERO", "EnvelopeDL", {5, 5, 6, 6}},
    {"default model, oversize sheet", "EX-PERO", "SRA3", {3, 3, 3, 3}},
    {"default model, rotated sheet", "EX-PERO", "A4R", {4.2f, 4.2f, 4.2f, 4.2f}},
    {"monochrome model, A4", "EX-CORVINA", "A4", {4, 4, 5, 5}},
    {"monochrome model, envelope", "EX-CORVINA", "EnvelopeC5", {5, 5, 6, 6}},
};

using DriverMarginsPackage = WithCases<DriverMargins, PackageCase>;

// The package table is read after the model is set, as the model decides which entries are loaded.
// The rotated sheet A4R exists as an output size only, so the document size is set to A4 for that
// row.
TEST_P(DriverMarginsPackage, ThePackageTableGivesTheMarginsOfTheSelectedModel) {
    const auto& c = GetParam();
    set("ModelSelection", c.modelSelection);
    set("PaperSize", c.paperSize);
    set("OriginalPaperSize", c.paperSize == std::string("A4R") ? "A4" : c.paperSize);
    loadPackageTable();
    EXPECT_EQ(paperSizeMargins(), c.margins);
    // The std::string makes this a comparison of text; two plain character pointers would be
    // compared by address.
    if (c.paperSize != std::string("A4R")) {  // the document sizes are not rotated
        EXPECT_EQ(originalPaperSizeMargins(), c.margins);
    }
}

// Row names contain blanks and commas, which gtest does not accept in test names, so they pass
// through CaseLabel first.
INSTANTIATE_TEST_SUITE_P(Table, DriverMarginsPackage, ::testing::ValuesIn(kPackageCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

TEST_F(DriverMargins, ThePackageTableCoversEveryPaperSizeOfTheDefaultModel) {
    loadPackageTable();
    const Model::Feature* sizes = model().findFeature("PaperSize");
    ASSERT_TRUE(sizes);
    // Without this check an empty option list would let the loop below pass with nothing tested.
    ASSERT_FALSE(sizes->options.empty());
    for (const std::string& size : sizes->options) {
        SCOPED_TRACE(size);
        for (const char* side : {"left", "right", "top", "bottom"}) {
            const std::string value = entry("DriverMargin", size + "_DriverMargin_" + side);
            EXPECT_NE(value, "(absent)");
            // Text that is not a number reads as 0, so this rejects such text as well as zero and
            // negative margins.
            EXPECT_GT(Quil::Property(value).toInt(), 0);
        }
    }
}

// The two options are given different sizes, so a lookup that read the wrong one would return the
// other's margins: 4.2 on each side for A4 against 5, 5, 6, 6 for the envelope.
TEST_F(DriverMargins, EachLookupReadsItsOwnPaperSize) {
    loadPackageTable();
    // The sheet follows the output size, not the document's.
    set("PrintPaperSize", "A4");
    set("OriginalPaperSize", "EnvelopeDL");
    // The sheet size is derived from PrintPaperSize by the model. If that ever changes, the test
    // stops here and does not blame the lookup.
    ASSERT_EQ(model().GetOption("PaperSize").text(), "A4");
    EXPECT_EQ(paperSizeMargins(), (std::array<float, 4>{4.2f, 4.2f, 4.2f, 4.2f}));
    EXPECT_EQ(originalPaperSizeMargins(), (std::array<float, 4>{5, 5, 6, 6}));
}

// Loading writes the keys its table names and clears nothing. The second table has just A5, so the
// A4 margins of the model loaded first remain, 4000 left and 5000 top, even though another model
// is now selected.
TEST_F(DriverMargins, EntriesOfAModelLoadedEarlierStay) {
    set("ModelSelection", "EX-CORVINA");
    loadPackageTable();
    set("ModelSelection", "EX-PERO");
    load(table(R"(<ModelSelection name="EX-PERO"><DriverMargin PaperSize="A5" left="1" right="1" top="1" bottom="1"/>)"
               "</ModelSelection>"));
    EXPECT_EQ(entry("DriverMargin", "A5_DriverMargin_left"), "1");
    EXPECT_EQ(entry("DriverMargin", "A4_DriverMargin_left"), "4000");
    EXPECT_EQ(entry("DriverMargin", "A4_DriverMargin_top"), "5000");
}

// --- Entries as the table gives them ---

struct EntryCase {
    const char* name;
    const char* body;  // inside the root
    // The section is the element's own name, but the key keeps "_DriverMargin_" whatever that name
    // is: a PrinterMargin element for A4 with top 3 gives section PrinterMargin, key
    // A4_DriverMargin_top. An attribute left out is written as empty text, and text that is no
    // number is stored unchanged.
    std::vector<std::array<const char*, 3>> entries;  // section, key, text ("(absent)": not written)
};
CASE_PRINTS_ITS_NAME(EntryCase)

const EntryCase kEntryCases[] = {
    {"the model's entry",
     "<ModelSelection name=\"EX-PERO\"><DriverMargin PaperSize=\"A4\" left=\"4200\" right=\"4300\" top=\"4400\" "
     "bottom=\"4500\"/></ModelSelection>",
     {{"DriverMargin", "A4_DriverMargin_left", "4200"},
      {"DriverMargin", "A4_DriverMargin_right", "4300"},
      {"DriverMargin", "A4_DriverMargin_top", "4400"},
      {"DriverMargin", "A4_DriverMargin_bottom", "4500"}}},
    {"another model's entry",
     "<ModelSelection name=\"EX-CORVINA\"><DriverMargin PaperSize=\"A4\" left=\"1\" right=\"1\" top=\"1\" "
     "bottom=\"1\"/></ModelSelection>",
     {{"DriverMargin", "A4_DriverMargin_left", "(absent)"}}},
    {"a model name in another case",
     "<ModelSelection name=\"ex-pero\"><DriverMargin PaperSize=\"A4\" left=\"1\"/></ModelSelection>",
     {{"DriverMargin", "A4_DriverMargin_left", "(absent)"}}},
    {"a model element without a name",
     "<ModelSelection><DriverMargin PaperSize=\"A4\" left=\"1\"/></ModelSelection>",
     {{"DriverMargin", "A4_DriverMargin_left", "(absent)"}}},
    {"entries outside a model element",
     "<DriverMargin PaperSize=\"A4\" left=\"1\"/><Model name=\"EX-PERO\"><DriverMargin PaperSize=\"A4\" "
     "left=\"2\"/></Model>",
     {{"DriverMargin", "A4_DriverMargin_left", "(absent)"}}},
    {"the model twice: the later entry wins",
     "<ModelSelection name=\"EX-PERO\"><DriverMargin PaperSize=\"A4\" left=\"1000\" right=\"1000\" top=\"1000\" "
     "bottom=\"1000\"/><DriverMargin PaperSize=\"A5\" left=\"5\" right=\"5\" top=\"5\" bottom=\"5\"/>"
     "</ModelSelection><ModelSelection name=\"EX-PERO\"><DriverMargin PaperSize=\"A4\" left=\"2000\" "
     "right=\"2000\" top=\"2000\" bottom=\"2000\"/></ModelSelection>",
     {{"DriverMargin", "A4_DriverMargin_left", "2000"},
      {"DriverMargin", "A4_DriverMargin_bottom", "2000"},
      {"DriverMargin", "A5_DriverMargin_top", "5"}}},
    {"an entry without top",
     "<ModelSelection name=\"EX-PERO\"><DriverMargin PaperSize=\"A4\" left=\"1\" right=\"2\" "
     "bottom=\"4\"/></ModelSelection>",
     {{"DriverMargin", "A4_DriverMargin_top", ""}, {"DriverMargin", "A4_DriverMargin_bottom", "4"}}},
    {"an entry of another section",
     "<ModelSelection name=\"EX-PERO\"><PrinterMargin PaperSize=\"A4\" left=\"1\" right=\"2\" top=\"3\" "
     "bottom=\"4\"/></ModelSelection>",
     {{"PrinterMargin", "A4_DriverMargin_top", "3"}, {"DriverMargin", "A4_DriverMargin_top", "(absent)"}}},
    {"a margin that is not a number",
     "<ModelSelection name=\"EX-PERO\"><DriverMargin PaperSize=\"A4\" left=\"wide\" right=\"1\" top=\"1\" "
     "bottom=\"1\"/></ModelSelection>",
     {{"DriverMargin", "A4_DriverMargin_left", "wide"}}},
    {"text between the entries",
     "<ModelSelection name=\"EX-PERO\">stray<DriverMargin PaperSize=\"A4\" left=\"7\"/></ModelSelection>",
     {{"DriverMargin", "A4_DriverMargin_left", "7"}, {"#text", "_DriverMargin_left", "(absent)"}}},
};

using DriverMarginsEntry = WithCases<DriverMargins, EntryCase>;

// Storing does no conversion or range check; both happen at lookup. Matching of the model name is
// exact, and of two entries for the same size the later overwrites the earlier.
TEST_P(DriverMarginsEntry, EntriesLandInTheConfigurationAsWritten) {
    const auto& c = GetParam();
    load(table(c.body));
    // No table was loaded before this one, so "(absent)" means the entry was skipped.
    for (const auto& [section, key, text] : c.entries) EXPECT_EQ(entry(section, key), text) << key;
}

INSTANTIATE_TEST_SUITE_P(Table, DriverMarginsEntry, ::testing::ValuesIn(kEntryCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

struct LookupCase {
    const char* name;
    const char* body;
    // Stored thousandths divided by 1000: 12345 becomes 12.345. Text that is no number counts as
    // 0, a leading blank and a plus sign are accepted, and 1189000 is the largest value still
    // allowed, giving 1189 mm.
    std::array<float, 4> margins;
};
CASE_PRINTS_ITS_NAME(LookupCase)

const LookupCase kLookupCases[] = {
    {"4200 on every side", R"(<DriverMargin PaperSize="A4" left="4200" right="4200" top="4200" bottom="4200"/>)",
     {4.2f, 4.2f, 4.2f, 4.2f}},
    {"each side its own", R"(<DriverMargin PaperSize="A4" left="1000" right="2500" top="0" bottom="12345"/>)",
     {1, 2.5f, 0, 12.345f}},
    {"a margin that is not a number reads 0",
     R"(<DriverMargin PaperSize="A4" left="wide" right="1000" top="1000" bottom="1000"/>)", {0, 1, 1, 1}},
    {"the widest margin a sheet can have",
     R"(<DriverMargin PaperSize="A4" left="1189000" right="0" top="-0" bottom=" +1000"/>)", {1189, 0, 0, 1}},
};

using DriverMarginsLookup = WithCases<DriverMargins, LookupCase>;

TEST_P(DriverMarginsLookup, TheLookupsGiveMillimetres) {
    const auto& c = GetParam();
    set("PaperSize", "A4");
    load(table(std::string("<ModelSelection name=\"EX-PERO\">") + c.body + "</ModelSelection>"));
    // The floats are compared for exact equality, so a change in the arithmetic, such as
    // multiplying by 0.001 instead of dividing by 1000, could fail here in the last bit.
    EXPECT_EQ(paperSizeMargins(), c.margins);
}

INSTANTIATE_TEST_SUITE_P(Table, DriverMarginsLookup, ::testing::ValuesIn(kLookupCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

// Two kinds of gap behave differently. A missing or empty side keeps its starting value while the
// others apply, so an entry without top gives 1, 2, 4.2, 3. One side below zero or above 1189000
// discards the entry, and all four sides stay at 4.2.
struct MissingCase {
    const char* name;
    // The rows with blanks before the number tie the range check to the reading of the number:
    // both have to skip the same characters, or a value such as -5000 after a form feed would get
    // past the check.
    const char* body;  // the EX-PERO entries; no table at all when null
    std::array<float, 4> margins;
};
CASE_PRINTS_ITS_NAME(MissingCase)

const MissingCase kMissingCases[] = {
    {"no table loaded", nullptr, {4.2f, 4.2f, 4.2f, 4.2f}},
    {"a size no entry names", R"(<DriverMargin PaperSize="A3" left="1000" right="1000" top="1000" bottom="1000"/>)",
     {4.2f, 4.2f, 4.2f, 4.2f}},
    {"an entry without top", R"(<DriverMargin PaperSize="A4" left="1000" right="2000" bottom="3000"/>)",
     {1, 2, 4.2f, 3}},
    {"an entry with an empty left", R"(<DriverMargin PaperSize="A4" left="" right="2000" top="0" bottom="3000"/>)",
     {4.2f, 2, 0, 3}},
    // A margin no sheet can have makes the whole entry count as none.
    {"a negative margin", R"(<DriverMargin PaperSize="A4" left="-99999999" right="1000" top="1000" bottom="1000"/>)",
     {4.2f, 4.2f, 4.2f, 4.2f}},
    {"a margin past any sheet", R"(<DriverMargin PaperSize="A4" left="1000" right="99999999999" top="1" bottom="1"/>)",
     {4.2f, 4.2f, 4.2f, 4.2f}},
    {"just past the widest", R"(<DriverMargin PaperSize="A4" left="1189001" right="1" top="1" bottom="1"/>)",
     {4.2f, 4.2f, 4.2f, 4.2f}},
    // Every blank a number may start with, as the margin is read.
    {"past any sheet after a vertical tab",
     "<DriverMargin PaperSize=\"A4\" left=\"1\" right=\"1\" top=\"\v\v1439568265\" bottom=\"1\"/>",
     {4.2f, 4.2f, 4.2f, 4.2f}},
    {"negative after a form feed", "<DriverMargin PaperSize=\"A4\" left=\"\f-5000\" right=\"1\" top=\"1\" bottom=\"1\"/>",
     {4.2f, 4.2f, 4.2f, 4.2f}},
    {"a sheet's margin after a vertical tab",
     "<DriverMargin PaperSize=\"A4\" left=\"\v5000\" right=\"1000\" top=\"1000\" bottom=\"1000\"/>", {5, 1, 1, 1}},
};

using DriverMarginsMissing = WithCases<DriverMargins, MissingCase>;

// The same entry is looked up through both size options, so the fallback has to behave alike in
// the two methods.
TEST_P(DriverMarginsMissing, ASideTheTableGivesNoValueKeepsTheMarginItIsGiven) {
    const auto& c = GetParam();
    set("PaperSize", "A4");
    set("OriginalPaperSize", "A4");
    if (c.body) load(table(std::string("<ModelSelection name=\"EX-PERO\">") + c.body + "</ModelSelection>"));
    // Taken after the table is loaded, so that a difference found below can come only from the
    // lookups.
    const Quil::Property before = host->getConfig();
    EXPECT_EQ(paperSizeMargins(), c.margins);
    EXPECT_EQ(originalPaperSizeMargins(), c.margins);
    // Looking up adds nothing to the host's configuration.
    EXPECT_TRUE(sameTree(host->getConfig(), before));
}

INSTANTIATE_TEST_SUITE_P(Table, DriverMarginsMissing, ::testing::ValuesIn(kMissingCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

// --- Damaged tables ---

struct DamagedCase {
    const char* name;
    const char* text;
};

// Margins of 1 differ from the package table's 4200 for A4, so an entry leaking out of a damaged
// table would show. These strings are defined above the table that uses them because objects in
// one source file are initialised in order of definition.
const std::string kEntry4 = R"(<DriverMargin PaperSize="A4" left="1" right="1" top="1" bottom="1"/>)";
const std::string kModel4 = "<ModelSelection name=\"EX-PERO\">" + kEntry4 + "</ModelSelection>";

struct DamagedTableCase {
    const char* name;
    // A std::string and not a character pointer, because one row holds a nul character in the
    // middle and a pointer would end the text there.
    std::string text;
};
CASE_PRINTS_ITS_NAME(DamagedTableCase)

const DamagedTableCase kDamagedTableCases[] = {
    {"empty", ""},
    {"not a table at all", "not a table at all"},
    {"cut short", "<QuilDriverMargin>" + kModel4},
    {"two roots", "<QuilDriverMargin>" + kModel4 + "</QuilDriverMargin><second/>"},
    {"another root", "<OtherTable>" + kModel4 + "</OtherTable>"},
    {"the root name in another case", "<quildrivermargin>" + kModel4 + "</quildrivermargin>"},
    {"an attribute twice", "<QuilDriverMargin><ModelSelection name=\"EX-PERO\" name=\"EX-PERO\">" + kEntry4 +
                               "</ModelSelection></QuilDriverMargin>"},
    {"a nul character", std::string("<QuilDriverMargin>") + '\0' + kModel4 + "</QuilDriverMargin>"},
};

using DriverMarginsDamaged = WithCases<DriverMargins, DamagedTableCase>;

// Some rows hold a complete, valid entry before the damage, such as the one cut short after the
// model element. Passing therefore requires the whole document to be checked before the first key
// is written.
TEST_P(DriverMarginsDamaged, ADamagedTableIsReportedLoadsNothingAndKeepsWhatWasLoaded) {
    const auto& c = GetParam();
    // A good table is loaded first, so there is something for the failed load to leave untouched.
    loadPackageTable();
    const Quil::Property before = host->getConfig();
    try {
        load(c.text);
        // Reached when no exception was raised. It records the failure without leaving the test,
        // so the checks on the configuration still run.
        ADD_FAILURE() << "loaded";
    } catch (const Quil::Exception& e) {
        // Looks for a part of the message, leaving room for further detail around it.
        EXPECT_NE(e.message().find("the driver margin table is damaged"), std::string::npos) << e.message();
    }
    EXPECT_TRUE(sameTree(host->getConfig(), before));
    EXPECT_EQ(entry("DriverMargin", "A4_DriverMargin_left"), "4200");
}

INSTANTIATE_TEST_SUITE_P(Table, DriverMarginsDamaged, ::testing::ValuesIn(kDamagedTableCases),
                         CaseName<DamagedTableCase>);

TEST_F(DriverMargins, TheTableIsReadFromTheStartOfTheStore) {
    auto store = Quil::makeObject<Quil::BackingStore>(
        table(R"(<ModelSelection name="EX-PERO"><DriverMargin PaperSize="A4" left="9"/></ModelSelection>)"));
    // Puts the position at the end, where a parser reading from the current position would find
    // nothing and report an empty table.
    store->seek(store->size());
    ParseDriverMarginDocument(*host, host->getConfig(), store);
    EXPECT_EQ(entry("DriverMargin", "A4_DriverMargin_left"), "9");
}

// One address is well formed but names nothing in the package. The other would lead out of its
// folder with "..", and it has to be refused as well, not resolved to some other place.
struct UnresolvedCase {
    const char* name;
    const char* address;
};
CASE_PRINTS_ITS_NAME(UnresolvedCase)

const UnresolvedCase kUnresolvedCases[] = {
    {"not in the package", "chrome://base/content/no_such_margin.xml"},
    {"not an address of the package", "chrome://base/content/../margin.xml"},
};

using UnresolvedTable = WithCases<DriverMargins, UnresolvedCase>;

TEST_P(UnresolvedTable, ATableThatCannotBeResolvedRaisesAnAddressError) {
    const char* address = GetParam().address;
    const Quil::Property before = host->getConfig();
    EXPECT_THROW(plugin->LoadDriverMargins(*host, address, host->getConfig()), Quil::Services::URLException);
    // The address fails before there is anything to parse, so the configuration has to be the same
    // as before.
    EXPECT_TRUE(sameTree(host->getConfig(), before));
}

INSTANTIATE_TEST_SUITE_P(Table, UnresolvedTable, ::testing::ValuesIn(kUnresolvedCases), CaseName<UnresolvedCase>);

}  // namespace
