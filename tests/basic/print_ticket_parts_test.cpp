// The Basic plugin's own parts of the PrintTicket: the model family table
// of the package, form names in option names, the job name's length as the
// device counts it, and a read-back that fails part-way.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "basic/basic_plugin.h"
#include "basic/model_family.h"
#include "basic/print_ticket_fragments.h"
#include "quil/dom/parser.h"
#include "quil/exception.h"
#include "quil/strings.h"
#include "support/plugin_fixture.h"
#include "support/test_cases.h"
#include "support/ticket_validity.h"

namespace {

using Quil::Properties;
using Quil::Property;
using Quil::SmartPtr;

// --- Model families ---

TEST(ModelFamilies, ThePackageListsSeventyModelsInSevenFamilies) {
    SmartPtr<Quil::XUL::Toolkit> toolkit = Quil::XUL::Toolkit::create(QUIL_PACKAGE_DIR);
    ModelFamiliesCache cache;
    const ModelFamilies& table = cache.of(*toolkit);
    EXPECT_EQ(&table, &cache.of(*toolkit));  // read once
    struct Count {
        int models = 0, partner = 0;
    };
    std::map<std::string, Count> counts;
    std::set<std::string> ids;
    for (const auto& e : table.entries()) {
        ++counts[e.family].models;
        if (e.partner) ++counts[e.family].partner;
        // insert() reports false for an id already in the set, so a model listed twice fails here
        // even when its two entries sit in different families.
        EXPECT_TRUE(ids.insert(e.model).second) << e.model;
    }
    EXPECT_EQ(ids.size(), 70u);
    // Each pair is the number of models, then how many of them are partner models. The models add
    // up to the 70 ids checked above: 6 + 9 + 16 + 8 + 13 + 11 + 7.
    const std::map<std::string, std::pair<int, int>> expected = {
        {"EX-QD", {6, 0}},      {"EX-PERO", {9, 4}},   {"EX-TAMSK", {16, 2}}, {"EX-CORVINA", {8, 0}},
        {"Kallistor", {13, 3}}, {"Brammeer", {11, 8}}, {"Tarvu", {7, 5}},
    };
    // The loop below walks the expected families and would not notice one too many. The sizes also
    // have to be compared first, because counts[family] adds a missing family with zeros.
    ASSERT_EQ(counts.size(), expected.size());
    for (const auto& [family, c] : expected) {
        EXPECT_EQ(counts[family].models, c.first) << family;
        EXPECT_EQ(counts[family].partner, c.second) << family;
    }
}

TEST(ModelFamilies, AModelGivesItsFamilyAndAnyOtherLeavesTheAnswerAlone) {
    const ModelFamilies table = ModelFamilies::parse(
        "<modelFamilies><family code=\"EX-QD\"><model id=\"Q1\"/><model id=\"Q2\" brand=\"partner\"/></family>"
        "<family code=\"Tarvu\"><model id=\"T1\"/></family></modelFamilies>",
        "test");
    // The caller's string goes in holding "before" and must come out as "after". A listed model
    // overwrites it, and "Universal" overwrites it with its own name though the table does not
    // list it. A model that matches nothing leaves it alone, as "Unknown" keeps "kept". Letter
    // case counts: the table has "Q1", so "q1" finds nothing.
    const struct {
        const char* model;
        const char* before;
        const char* after;
    } cases[] = {
        {"Q2", "", "EX-QD"},          {"T1", "", "Tarvu"}, {"Universal", "", "Universal"},
        {"q1", "", ""},               {"", "", ""},        {"Unknown", "kept", "kept"},
        {"Universal", "x", "Universal"},
    };
    for (const auto& c : cases) {
        std::string family = c.before;
        GetModelFamily(table, c.model, family);
        EXPECT_EQ(family, c.after) << c.model;
    }
}

TEST(ModelFamilies, ATableThatIsNoneIsRefusedNamingIt) {
    // In turn: a root of another name, a family without a code, a model without an id, one id in
    // two families, and a document whose root is not closed.
    for (const char* text : {"<families/>", "<modelFamilies><family><model id=\"A\"/></family></modelFamilies>",
                             "<modelFamilies><family code=\"F\"><model/></family></modelFamilies>",
                             "<modelFamilies><family code=\"F\"><model id=\"A\"/></family>"
                             "<family code=\"G\"><model id=\"A\"/></family></modelFamilies>",
                             "<modelFamilies>"}) {
        try {
            ModelFamilies::parse(text, "\"families.xml\"");
            ADD_FAILURE() << text << " was taken";
        } catch (const Quil::Exception& e) {
            // The name passed as the second argument of parse() has to turn up in the message
            // whichever check fails, malformed XML included.
            EXPECT_NE(e.message().find("families.xml"), std::string::npos) << e.message();
        }
    }
}

// --- Form names in option names ---

TEST(FormNames, AnyNameBecomesAValidNameAndComesBack) {
    // A character that cannot stand in a name becomes _xHHHH_ with its hexadecimal code, so a
    // space gives _x0020_. A digit is coded at the start, as in "1st", but not at the end of
    // "UserForm1". The underscore of "under_score" stays, while the first one of "_x0041_" is
    // coded, since that name would otherwise decode to "A".
    const struct {
        const char* name;
        const char* coded;  // null: not checked letter for letter
    } cases[] = {
        {"UserForm1", "UserForm1"},
        {"My form", "My_x0020_form"},
        {"1st", "_x0031_st"},
        {"a<b>&\"'", "a_x003C_b_x003E__x0026__x0022__x0027_"},
        {"_x0041_", "_x005F_x0041_"},
        {"under_score", "under_score"},
        {"a:b", "a_x003A_b"},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
        {"smile \xf0\x9f\x98\x80", nullptr},
        {"-dash", "_x002D_dash"},
    };
    for (const auto& c : cases) {
        const std::string coded = EncodeFormName(c.name);
        if (c.coded) {
            EXPECT_EQ(coded, c.coded) << c.name;
        }
        EXPECT_TRUE(IsXmlName(coded)) << c.name << " -> " << coded;
        EXPECT_EQ(DecodeFormName(coded), c.name) << coded;
    }
}

TEST(FormNames, TheNamedFormFragmentHoldsTextNotMarkup) {
    // Put in raw, this name would end the attribute and the element and open a second Feature, and
    // "1<2" and "3&4" would not be well-formed text.
    const std::string fragment = NamedFormFragment("x\"/><psf:Feature name=\"evil", "1<2", "3&4");
    // The fragment uses prefixed names without being a document of its own, so it is parsed in the
    // context of this empty ticket element, which declares the prefixes.
    SmartPtr<Quil::Dom::Node> root = Quil::Dom::parseDocument(std::string_view(
        "<psf:PrintTicket xmlns:psf=\"urn:f\" xmlns:psk=\"urn:k\" xmlns:vlum=\"urn:v\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"/>"));
    SmartPtr<Quil::Dom::Node> feature = Quil::Dom::parseFragment(fragment, root.get());
    ASSERT_EQ(feature->getNumChildren(), 1u);  // one option, nothing smuggled in
    const Quil::Dom::Node* option = feature->child(0);
    EXPECT_EQ(option->attributeText("name"), "vlum:" + EncodeFormName("x\"/><psf:Feature name=\"evil"));
    EXPECT_EQ(option->child(0)->child(0)->getText(), "1<2");
    EXPECT_EQ(option->child(1)->child(0)->getText(), "3&4");
}

// --- The plugin ---

struct TicketParts : PluginFixture {
    SmartPtr<BasicPlugin> plugin;
    void SetUp() override {
        PluginFixture::SetUp();
        plugin = SmartPtr<BasicPlugin>(new BasicPlugin(host.get(), "basic", Properties(), nullptr));
    }
    void TearDown() override {
        // The plugin is built on the fixture's host, so it is let go before the base class takes
        // its own objects down.
        plugin = nullptr;
        PluginFixture::TearDown();
    }
};

// Where wchar_t has 32 bits this string has length 1, where it has 16 bits length 2. The job name
// limit counts 16-bit units, so the length of a wstring cannot stand in for it.
const std::wstring kSmile = L"\U0001F600";  // two units where the device counts

// "kept" is what the settings must hold after the conversion. With the limit "3", two smiles and
// "abc" keep one smile: it takes 2 units, the second would reach 4, and a pair is not split.
struct JobNameCase {
    const char* name;
    std::wstring jobName;
    const char* limit;  // null: none
    std::wstring kept;
};
CASE_PRINTS_ITS_NAME(JobNameCase)

const JobNameCase kJobNameCases[] = {
    {"two units up to the default limit", std::wstring(254, L'x') + kSmile, nullptr, std::wstring(254, L'x') + kSmile},
    {"two units past the default limit", std::wstring(255, L'x') + kSmile, nullptr, std::wstring(255, L'x')},
    {"the limit counts units", kSmile + kSmile + L"abc", "3", kSmile},
    {"within the limit", L"short", "10", L"short"},
    {"negative limit", L"anything", "-1", L"anything"},
    {"zero limit", L"anything", "0", L""},
    // A limit too large for a number keeps the name whole.
    {"limit too large for a number", L"anything", "99999999999", L"anything"},
    {"negative limit too large for a number", L"anything", "-99999999999", L"anything"},
    // A character a ticket cannot carry still gives a well-formed ticket.
    {"characters a ticket cannot carry", L"a\x01" L"b\x1b", nullptr, L"a\x01" L"b\x1b"},
};

using JobNameCut = WithCases<TicketParts, JobNameCase>;

// The first two cases pin the default limit to 256 units. 254 letters and a smile make 256 and
// stay whole; 255 letters and a smile make 257, and since half a pair cannot be kept the name ends
// after 255.
TEST_P(JobNameCut, TheJobNameIsCutAsTheDeviceCountsCharacters) {
    const JobNameCase& c = GetParam();
    Properties s = model().GetSettings();
    s["JobName"] = Property(c.jobName);
    // No limit means that the setting is absent, not empty, so one that came with the model's
    // settings has to be removed for the default to apply.
    if (c.limit) s["MaxJobNameLength"] = c.limit;
    else s.remove("MaxJobNameLength");
    // The conversion shortens the name in the settings it is given, which is why the result is
    // read from s and not from the ticket.
    SmartPtr<Quil::Dom::Node> ticket = plugin->ConvertToPrintTicket(s, 0);
    EXPECT_EQ(s["JobName"].wtext(), c.kept) << Quil::narrow(c.jobName).substr(0, 20);
    EXPECT_TRUE(IsValidTicket(Quil::Dom::serialize(*ticket)));
}

INSTANTIATE_TEST_SUITE_P(Table, JobNameCut, ::testing::ValuesIn(kJobNameCases), CaseName<JobNameCase>);

TEST_F(TicketParts, AReadBackThatFailsPartWayLeavesTheSettingsAsTheyWere) {
    // A scheduled job whose moment is no moment: the date-time value refuses
    // it after the ticket's other values were taken.
    Properties source = model().GetSettings();
    source["PrintJob"] = "Multiple";
    source["MultiPrintJobType"] = "SchedulePrint";
    // Month 13 and day 45, then hour 25 and minute 99. Writing the ticket lets these through; the
    // refusal comes when it is read.
    source["SchedulePrintDate"] = "20241345";
    source["SchedulePrintTime"] = "2599";
    source["Staple"] = "TopLeft";
    source["Color"] = "TwinColor";
    source["_2SidePrinting"] = "LongEdge";
    const std::string text = Quil::Dom::serialize(*plugin->ConvertToPrintTicket(source, 0));

    Properties settings = model().GetSettings();
    settings["Multiple"] = "True";  // taken out by the read-back before it fails
    // Copied out as text before the call, because the same settings object is handed to the
    // read-back and cannot serve as its own reference.
    const std::vector<std::pair<std::string, std::string>> before = [&] {
        std::vector<std::pair<std::string, std::string>> v;
        for (const auto& e : settings) v.emplace_back(e.key, e.value.text());
        return v;
    }();
    EXPECT_THROW(plugin->ConvertFromPrintTicket(Quil::Dom::parseDocument(std::string_view(text)), settings),
                 Quil::Exception);
    std::map<std::string, std::string> now;
    for (const auto& e : settings) now[e.key] = e.value.text();
    // An equal size and an equal value for each old key together rule out added, lost and changed
    // settings. The size comes first, as now[key] would add a missing key.
    EXPECT_EQ(now.size(), before.size());
    for (const auto& [key, value] : before) EXPECT_EQ(now[key], value) << key;

    // With a moment that is one, the same ticket goes through.
    source["SchedulePrintDate"] = "20241231";
    source["SchedulePrintTime"] = "2359";
    const std::string good = Quil::Dom::serialize(*plugin->ConvertToPrintTicket(source, 0));
    // The settings that went through the failure are used again. This time "Multiple" does
    // disappear, which the failed attempt had to undo.
    plugin->ConvertFromPrintTicket(Quil::Dom::parseDocument(std::string_view(good)), settings);
    EXPECT_EQ(settings["PrintJob"].text(), "Multiple");
    EXPECT_EQ(settings["MultiPrintJobType"].text(), "SchedulePrint");
    EXPECT_EQ(settings["Staple"].text(), "TopLeft");
    EXPECT_FALSE(settings.exists("Multiple"));
    EXPECT_FALSE(settings.exists("Scheduled"));
}

TEST_F(TicketParts, ATabSizeReadBackKeepsItsTabType) {
    for (const char* size : {"A4Tab", "LetterTab"}) {
        Properties source = model().GetSettings();
        source["PaperSize"] = size;
        source["PaperType"] = "Tab";
        // Scopes 1 and 2 keep the tab size in the ticket.
        const std::string text = Quil::Dom::serialize(*plugin->ConvertToPrintTicket(source, 1));
        Properties back = model().GetSettings();
        plugin->ConvertFromPrintTicket(Quil::Dom::parseDocument(std::string_view(text)), back);
        EXPECT_EQ(back["PaperSize"].text(), size);
        EXPECT_EQ(back["PaperType"].text(), "Tab") << size;
    }
}

TEST_F(TicketParts, AFormNameComesBackWholeFromTheDriversPrefix) {
    Properties source = model().GetSettings();
    source["PaperSize"] = "Custom";
    source["UserFormName"] = "UserForm Label A";
    source["UserFormWidth"] = "100000";
    source["UserFormHeight"] = "148000";
    const std::string text = Quil::Dom::serialize(*plugin->ConvertToPrintTicket(source, 0));
    // The name stands in the ticket behind vlum: with its blanks coded. Reading it back must take
    // off that prefix, decode the rest and drop nothing more: the word UserForm belongs to the
    // name.
    EXPECT_NE(text.find("name=\"vlum:UserForm_x0020_Label_x0020_A\""), std::string::npos);
    Properties back = model().GetSettings();
    plugin->ConvertFromPrintTicket(Quil::Dom::parseDocument(std::string_view(text)), back);
    EXPECT_EQ(back["CustomPrintPaperSize"].text(), "UserForm Label A");
    EXPECT_EQ(back["UserFormName"].text(), "UserForm Label A");
    EXPECT_EQ(back["CustomPaperSizeWidth"].text(), "100000");
}

TEST_F(TicketParts, TheCapabilitiesAreThePackagesDocument) {
    SmartPtr<Quil::Dom::Node> caps = plugin->GetPrintCapabilities();
    ASSERT_TRUE(caps);
    SmartPtr<Quil::Dom::Node> file = Quil::Dom::parseDocument(
        std::string_view(toolkit->resolveBytes(std::string("chrome://base/content/schema.xml"))));
    EXPECT_EQ(Quil::Dom::serialize(*caps), Quil::Dom::serialize(*file));
    EXPECT_EQ(caps->getQualifiedName(), "psf:PrintCapabilities");
    EXPECT_EQ(caps->lookupNamespace("vlum"), "urn:quillnest:printschema:private");
}

}  // namespace
