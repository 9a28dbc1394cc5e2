// The SDK's base conversion, driven by the package's PrintCapabilities: which
// settings it maps, that settings come back from their ticket unchanged,
// what it leaves out and skips, how it reads names, the tickets it refuses
// and the features it merges. Every ticket written here is checked against
// the framework's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "quil/dom/parser.h"
#include "quil/exception.h"
#include "quil/services/stand_in.h"
#include "quil/xul/toolkit.h"
#include "sdk/model.h"
#include "sdk/print_schema.h"
#include "sdk/pt_plugin.h"
#include "sdk/ui_host.h"
#include "support/same_settings.h"
#include "support/test_cases.h"
#include "support/ticket_validity.h"

namespace {

using Quil::Properties;
using Quil::Property;
using Quil::SmartPtr;
using Quil::Dom::Node;

// The base conversion alone, as a plugin without rewrites would use it.
class BaseOnly : public PTPlugin {
public:
    using PTPlugin::PTPlugin;
    // PTPlugin with its overrides reduced to plain calls of the base functions, so what the tests
    // see is the base's doing.
    ~BaseOnly() override = default;
    SmartPtr<Node> GetPrintCapabilities() override { return LoadCapabilities(kCapabilitiesAddress); }
    // Starts from a bare PrintTicket root and lets the base fill it. The root's name matters, as
    // SettingsToPrintTicket refuses a node named otherwise.
    SmartPtr<Node> ConvertToPrintTicket(Property& settings, int scope) override {
        SmartPtr<Node> ticket(new Node("PrintTicket", "psk", "psk"));
        SettingsToPrintTicket(ticket, settings, scope);
        return ticket;
    }
    void ConvertFromPrintTicket(SmartPtr<Node> ticket, Property& settings) override {
        PrintTicketToSettings(ticket, settings);
    }
};

// The namespace declarations shared by the documents written below. Prefixes also occur inside
// attribute values and text, as in name="psk:..." or xsi:type="xsd:integer", so they must be
// declared even where no element uses them.
const std::string kDecls =
    "xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
    "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:vlum=\"urn:quillnest:printschema:private\"";

// Wraps a body in a complete ticket. This and the next two helpers join text without escaping it,
// so the caller passes text that is already fit for XML.
std::string ticketOf(const std::string& body) {
    return "<psf:PrintTicket " + kDecls + " version=\"1\">" + body + "</psf:PrintTicket>";
}

// The shortest feature the tests use: one option and no scored properties.
std::string feature(const std::string& name, const std::string& option) {
    return "<psf:Feature name=\"" + name + "\"><psf:Option name=\"" + option + "\"/></psf:Feature>";
}

// A parameter with one typed value. The value goes in as given, spaces included, which the tests
// of " +7 " and " two  spaces " depend on.
std::string parameter(const std::string& name, const std::string& type, const std::string& value) {
    return "<psf:ParameterInit name=\"" + name + "\"><psf:Value xsi:type=\"" + type + "\">" + value +
           "</psf:Value></psf:ParameterInit>";
}

// Fixture with a host on the default model and the package's capabilities. The plugin is given a
// plain pointer to the host; members are destroyed in reverse order, so the plugin member is
// released before the host member.
struct BaseConversion : ::testing::Test {
    SmartPtr<Quil::XUL::Toolkit> toolkit;
    SmartPtr<UIHost> host;
    SmartPtr<BaseOnly> sdk;
    SmartPtr<PrintSchema::Capabilities> caps;

    void SetUp() override {
        Quil::StandIn::reset();
        toolkit = Quil::XUL::Toolkit::create(QUIL_PACKAGE_DIR);
        host = Quil::makeObject<UIHost>(Model::load(QUIL_PACKAGE_DIR "/models/default.xml"));
        // Must come before GetCapabilities: the capabilities are loaded from the package that the
        // toolkit stands for, and a host without one makes the load throw.
        host->setToolkit(toolkit);
        sdk = SmartPtr<BaseOnly>(new BaseOnly(host.get()));
        caps = sdk->GetCapabilities();
    }
    Model& model() { return *host->GetModel(); }

    // Takes the settings by value because ConvertToPrintTicket wants a non-const reference; this
    // way a const tree can be written and the caller's tree stays as it was.
    std::string write(Properties settings, int scope = 0) {
        return Quil::Dom::serialize(*sdk->ConvertToPrintTicket(settings, scope));
    }
    // Parses first and converts second. Both steps can throw, and the tests of refused documents
    // rely on the settings being unchanged afterwards.
    void read(const std::string& text, Properties& settings) {
        sdk->ConvertFromPrintTicket(Quil::Dom::parseDocument(std::string_view(text)), settings);
    }
};

// --- What the document maps ---

TEST_F(BaseConversion, EveryFeatureOfTheModelHasItsFeatureOrParameter) {
    // Walks the model rather than a fixed list, so a feature added to the model without a mapping
    // in the capabilities fails here under its own name.
    for (const Model::Feature& f : model().features()) {
        if (f.name == "PrivatePrintPassword") {
            // The stored password never goes into a ticket: the ticket has
            // its own password fields.
            EXPECT_FALSE(caps->featureOfSetting(f.name) || caps->parameterOfSetting(f.name));
            continue;
        }
        // A feature that is no list has a free value and needs a parameter; a list needs a feature
        // with options.
        if (!f.isList) {
            EXPECT_TRUE(caps->parameterOfSetting(f.name)) << f.name;
            continue;
        }
        const PrintSchema::FeatureMap* map = caps->featureOfSetting(f.name);
        // ASSERT, because the map is dereferenced on the next line.
        ASSERT_TRUE(map) << f.name;
        // Having the feature is not enough. A value without an option could not be written, so
        // each value in the model's list is looked up.
        for (const std::string& o : f.options) EXPECT_TRUE(map->optionForValue(o)) << f.name << " " << o;
    }
    // The model's description does not go into tickets.
    EXPECT_FALSE(caps->featureOfSetting("ModelSelection") || caps->parameterOfSetting("ModelSelection"));
}

// Looks up by name what the ticket must be able to carry, apart from the walk through the model
// above. The table then pins the exact option names, since a changed name would make a different
// ticket.
TEST_F(BaseConversion, TheTicketFormHasItsOwnFeaturesOptionsAndParameters) {
    for (const char* setting : {"Rotate180", "DuplexMode", "BasicTabPaper", "AuthenticationCertification", "Scheduled",
                                "Private", "Proof", "Hold", "Multiple"}) {
        EXPECT_TRUE(caps->featureOfSetting(setting)) << setting;
    }
    for (const char* setting : {"JobGUIVersion", "JobCharcode", "JobSC", "UserFormName", "UserFormWidth", "UserFormHeight",
                                "SchedulePrintDateTime", "PrivatePrintPswd", "PrivatePrintPswdEx", "dKeeperBoxPasswordEx"}) {
        EXPECT_TRUE(caps->parameterOfSetting(setting)) << setting;
    }
    // The setting's value and the option's name need not look alike: "Black-White" is
    // psk:Monochrome, "d-Keeper;Normal" is vlum:d-KeeperAndNormal, and even the empty value has an
    // option of its own, vlum:Unset.
    const struct {
        const char* setting;
        const char* value;
        const char* option;
    } options[] = {
        {"Color", "Color", "psk:Color"},
        {"Color", "Black-White", "psk:Monochrome"},
        {"ColorRenderMode", "TwinColor_2KG", "vlum:TwinColor_2KG"},
        {"PageOrder", "LeftToRight", "vlum:LeftToRight"},
        {"TabPaperManufacturer", "CustomTab", "vlum:CustomTab"},
        {"PrintJob", "d-Keeper;Normal", "vlum:d-KeeperAndNormal"},
        {"DuplexMode", "LongEdge", "psk:TwoSidedLongEdge"},
        {"CopyHandling", "Group", "psk:Uncollated"},
        {"CopyHandling", "RotatedSort", "vlum:RotatedSort"},
        {"PaperSize", "A4", "psk:ISOA4"},
        {"PaperSize", "Custom", "psk:CustomMediaSize"},
        {"ExplicitXMLJobSNMPCommunication", "", "vlum:Unset"},
    };
    for (const auto& o : options) {
        const PrintSchema::FeatureMap* f = caps->featureOfSetting(o.setting);
        ASSERT_TRUE(f) << o.setting;
        // The lookup goes from the setting's value to the option, the direction that writing a
        // ticket needs.
        const PrintSchema::OptionMap* m = f->optionForValue(o.value);
        ASSERT_TRUE(m) << o.setting << " " << o.value;
        EXPECT_EQ(m->name, o.option);
    }
    // The number of pages per sheet is a setting of its own but travels inside the Nin1 feature,
    // as a scored property of its option. It therefore has no entry among the table's options.
    EXPECT_EQ(caps->featureOfSetting("Nin1")->scoredSettings.at(0).setting, "Nin1PagesPerSheet");
    EXPECT_EQ(caps->parameterOfSetting("NumberOfCopies")->name, "psk:JobCopiesAllDocuments");
    EXPECT_EQ(caps->parameterOfSetting("CustomPaperSizeWidth")->name, "psk:PageMediaSizeMediaSizeWidth");
}

// --- Settings through a ticket and back ---

// Every mapped setting given a value other than its default: the last option
// of a list, a text with markup and other scripts, a number within bounds.
Properties everythingChanged(const Model& model, const PrintSchema::Capabilities& caps) {
    // Starts from the defaults, so a setting that none of the steps below touches keeps its
    // default and is still in the tree.
    Properties s = model.GetSettings();
    for (const Model::Feature& f : model.features()) {
        if (f.isList && !f.options.empty()) {
            // Lists come first. A feature that is neither a list with options nor a parameter,
            // such as the stored password, falls through both branches.
            s[f.name] = Property(f.options.back());
        } else if (const PrintSchema::ParameterMap* p = caps.parameterOfSetting(f.name)) {
            // The number is taken from the parameter's own lower bound: a minimum of 1 gives 8.
            // The bounds must lie at least 7 apart for it to be accepted. The text holds markup
            // characters and non-ASCII ones, which come back whole only if they are escaped and
            // encoded properly.
            s[f.name] = p->type == PrintSchema::DataType::Integer ? Property(std::to_string(p->minValue + 7))
                                                                  : Property(f.name + " <&> \"\xc3\xa9\xe2\x82\xac\"");
        }
    }
    // From here on single settings are replaced by hand, after the loop so that it cannot
    // overwrite them. This one is a wide text with a character beyond the 16-bit range.
    s["JobName"] = Property(std::wstring(L"Report \u00e9t\u00e9 \U0001F600"));
    s["Rotate180"] = "Rotate180";
    s["DuplexMode"] = "ShortEdge";
    // Stored as a number, not as text. The comparison after reading goes by text, so the kind of
    // value held does not matter there.
    s["JobCharcode"] = Property(932u);
    // The largest unsigned 32-bit number, which no signed 32-bit type can hold on the way through
    // the ticket.
    s["SchedulePrintDateTime"] = Property(4294967295u);
    // Spaces at both ends must survive, so neither writing nor reading may trim a text.
    s["UserFormName"] = " spaces ";
    return s;
}

// Writes both trees in all three scopes and reads each back. The content must be the same in every
// scope, and each ticket must pass the framework's rules.
TEST_F(BaseConversion, SettingsComeBackFromTheirTicketUnchanged) {
    const std::vector<std::pair<const char*, Properties>> trees = {
        {"defaults", model().GetSettings()},
        {"everything changed", everythingChanged(model(), *caps)},
    };
    for (std::size_t t = 0; t < trees.size(); ++t) {
        // The name is used in the failure messages; the settings are bound by reference and never
        // changed.
        const auto& [name, original] = trees[t];
        for (int scope : {0, 1, 2}) {
            const std::string text = write(original, scope);
            EXPECT_TRUE(IsValidTicket(text)) << name;
            // The tree read into holds other values for all of them.
            Properties back = trees[1 - t].second;
            read(text, back);
            // The capabilities say which settings a ticket can set; the others would still hold
            // the other tree's values and are not compared.
            for (const std::string_view key : caps->settingsRead()) {
                const Property* want = original.find(key);
                // A setting that the written tree did not have was not put into the ticket, so
                // there is nothing to compare it with.
                if (!want) continue;
                const Property* got = back.find(key);
                // ASSERT guards the dereference that follows.
                ASSERT_TRUE(got) << name << " " << key;
                EXPECT_EQ(got->text(), want->text()) << name << " " << key << " scope " << scope;
            }
        }
    }
}

// The same settings in another order: reversed, with a run of unrelated
// keys longer than the look-ahead between them, some of them missing (the
// ticket's are added on reading).
Properties shuffled(const Properties& settings, std::size_t dropEvery) {
    // Holds pointers to the entries instead of copies. They stay good because the source is const
    // here and outlives the function's work.
    std::vector<const Properties::Entry*> entries;
    for (const auto& e : settings) entries.push_back(&e);
    Properties out;
    std::size_t n = 0;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it, ++n) {
        // Reached once, halfway: with 10 entries, five are handled, then the 40 unrelated keys go
        // in, then the rest follows. It stands before the drop below, so they are added even when
        // the middle entry itself is dropped.
        if (n == entries.size() / 2)
            for (int i = 0; i < 40; ++i) out["Unrelated" + std::to_string(i)] = Property(i);
        // Zero drops nothing, and testing it first also keeps the remainder from dividing by zero.
        // With 7, the entries at 0, 7, 14 and so on are left out, counted from the end of the
        // original.
        if (dropEvery && n % dropEvery == 0) continue;
        out[(*it)->key] = (*it)->value;
    }
    return out;
}

// Writing and reading may use the order of the tree as a shortcut but must not depend on it. The
// in-order result serves as the yardstick for the shuffled one.
TEST_F(BaseConversion, ATreeInAnyOrderWritesAndReadsTheSame) {
    const Properties original = everythingChanged(model(), *caps);
    const std::string text = write(original);
    // Nothing is dropped here, so the two texts must agree to the byte; the unrelated keys must
    // leave no trace in the ticket.
    EXPECT_EQ(write(shuffled(original, 0)), text);

    // Read into the defaults in order and out of order: the same values.
    Properties inOrder = model().GetSettings();
    read(text, inOrder);
    // Here about one setting in seven is missing, so reading has to add entries as well as replace
    // them.
    Properties outOfOrder = shuffled(model().GetSettings(), 7);
    read(text, outOfOrder);
    for (const std::string_view key : caps->settingsRead()) {
        const Property* want = inOrder.find(key);
        // A key absent from the in-order tree as well says nothing about order and is passed over.
        if (!want) continue;
        const Property* got = outOfOrder.find(key);
        ASSERT_TRUE(got) << key;
        EXPECT_EQ(got->text(), want->text()) << key;
    }
    // The unrelated keys come through the read with their numbers, so reading neither clears the
    // tree nor writes into a neighbouring entry.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(outOfOrder["Unrelated" + std::to_string(i)].toInt(), i);
}

// One value put into an otherwise default tree, and whether the ticket then contains the feature
// or parameter for it.
struct HoldCase {
    const char* setting;
    const char* value;
    const char* name;  // in the ticket when the value is taken
    bool taken;
};
// googletest finds this function by its name and argument when it prints a parameter in a message.
// The attribute silences the warning for a function that nothing here calls directly.
[[maybe_unused]] void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.setting << " \"" << c.value << "\""; }

// For the count, spaces and a plus sign are fine, while 0 and 10000 lie outside the bounds, and
// "3.5" and "many" are no integers. The twenty-digit width is too large even for 64 bits. "none"
// fails by its letter case. An empty NickName is a value like any other and is written.
const HoldCase kHoldCases[] = {
    {"NumberOfCopies", "3", "psk:JobCopiesAllDocuments", true},
    {"NumberOfCopies", " +12 ", "psk:JobCopiesAllDocuments", true},
    {"NumberOfCopies", "0", "psk:JobCopiesAllDocuments", false},
    {"NumberOfCopies", "10000", "psk:JobCopiesAllDocuments", false},
    {"NumberOfCopies", "3.5", "psk:JobCopiesAllDocuments", false},
    {"NumberOfCopies", "many", "psk:JobCopiesAllDocuments", false},
    {"CustomPaperSizeWidth", "99999999999999999999", "psk:PageMediaSizeMediaSizeWidth", false},
    {"Staple", "Sideways", "psk:JobStapleAllDocuments", false},
    {"Staple", "none", "psk:JobStapleAllDocuments", false},
    {"NickName", "", "vlum:NickName", true},
};

using HoldConversion = WithCases<BaseConversion, HoldCase>;

// A value that does not fit is no error: the conversion does not throw, drops that one entry and
// still yields a valid ticket.
TEST_P(HoldConversion, WhatAFeatureOrParameterCannotHoldIsLeftOut) {
    const HoldCase& c = GetParam();
    Properties s = model().GetSettings();
    s[c.setting] = c.value;
    SmartPtr<Node> ticket = sdk->ConvertToPrintTicket(s, 0);
    // The search is by the name attribute among the ticket's children, so it serves features and
    // parameters alike.
    EXPECT_EQ(ticket->findChildByAttribute("name", c.name) != nullptr, c.taken) << c.setting << " " << c.value;
    EXPECT_TRUE(IsValidTicket(Quil::Dom::serialize(*ticket)));
}

// The label is built from two fields, since the rows have no name of their own; the row's index
// goes along because several rows share a setting.
INSTANTIATE_TEST_SUITE_P(Table, HoldConversion, ::testing::ValuesIn(kHoldCases),
                         [](const ::testing::TestParamInfo<HoldCase>& info) {
                             return CaseLabel(info.index, std::string(info.param.setting) + " " + info.param.value);
                         });

// Two sides of writing: the ticket gets the number and not the text it was typed as, and a setting
// missing from the tree is not filled in from the model's default.
TEST_F(BaseConversion, ACountIsWrittenAsItsNumberAndASettingThatIsNotThereIsLeftOut) {
    Properties s = model().GetSettings();
    s["NumberOfCopies"] = " +12 ";
    SmartPtr<Node> ticket = sdk->ConvertToPrintTicket(s, 0);
    // The first child of the parameter is its Value element, whose text is compared: " +12 " has
    // become "12".
    EXPECT_EQ(ticket->findChildByAttribute("name", "psk:JobCopiesAllDocuments")->child(0)->getText(), "12");
    s.remove("Staple");
    // The second conversion starts a new ticket, so nothing of the first, which did not have
    // Staple removed, can show through.
    ticket = sdk->ConvertToPrintTicket(s, 0);
    EXPECT_FALSE(ticket->findChildByAttribute("name", "psk:JobStapleAllDocuments"));
}

// --- Reading ---

TEST_F(BaseConversion, NamesAreReadByTheirNamespaceWhateverThePrefixes) {
    // None of the usual prefixes is bound as usual. Folding's prefix is declared on the feature
    // itself, so declarations below the root must count too. TonerSave carries the familiar vlum
    // prefix, but bound to a foreign namespace: matching by prefix would turn it to "True".
    const std::string text =
        "<f:PrintTicket xmlns:f=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
        "xmlns:k=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
        "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:d=\"http://www.w3.org/2001/XMLSchema\" version=\"1\">"
        "<f:Feature name=\"k:JobStapleAllDocuments\"><f:Option name=\"k:SaddleStitch\"/></f:Feature>"
        "<f:Feature xmlns:own=\"urn:quillnest:printschema:private\" name=\"own:Folding\">"
        "<f:Option name=\"own:Folding\"/></f:Feature>"
        "<f:Feature name=\"vlum:TonerSave\" xmlns:vlum=\"urn:someone:else\"><f:Option name=\"vlum:True\"/></f:Feature>"
        "<f:ParameterInit name=\"k:JobCopiesAllDocuments\"><f:Value i:type=\"d:integer\">4</f:Value></f:ParameterInit>"
        "</f:PrintTicket>";
    Properties s = model().GetSettings();
    read(text, s);
    EXPECT_EQ(s["Staple"].text(), "Saddle");
    EXPECT_EQ(s["Folding"].text(), "Folding");
    EXPECT_EQ(s["TonerSave"].text(), "False");  // another namespace: not the driver's feature
    EXPECT_EQ(s["NumberOfCopies"].text(), "4");
}

// One ticket mixes entries that can be read with others that cannot. A bad entry costs its own
// setting and nothing else, and the read does not throw.
TEST_F(BaseConversion, WhatItDoesNotKnowOrCannotTakeIsSkipped) {
    const std::string text = ticketOf(
        feature("psk:SomethingElse", "psk:Whatever") + feature("psk:JobStapleAllDocuments", "psk:StapleBottom") +
        "<psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"psk:Landscape\"/>"
        "<psf:Option name=\"psk:Portrait\"/></psf:Feature>" +
        "<psf:Feature name=\"psk:JobNUpAllDocumentsContiguously\"><psf:Option><psf:ScoredProperty "
        "name=\"psk:PagesPerSheet\"><psf:Value xsi:type=\"xsd:integer\">9</psf:Value></psf:ScoredProperty>"
        "</psf:Option></psf:Feature>" +
        parameter("vlum:Unknown", "xsd:string", "x") + parameter("psk:JobCopiesAllDocuments", "xsd:integer", " +7 ") +
        parameter("vlum:JobCharcode", "xsd:integer", "seven") +
        parameter("psk:PageMediaSizeMediaSizeWidth", "xsd:integer", "2000000") +
        parameter("vlum:NickName", "xsd:string", " two  spaces "));
    Properties s = model().GetSettings();
    // Gives the setting a known value before the read: "seven" is no integer, so 1252 has to be
    // there afterwards.
    s["JobCharcode"] = "1252";
    // Copied after the line above and before the read, so it holds what the skipped settings must
    // still be.
    const Properties before = s;
    read(text, s);
    // The feature is known but the option psk:StapleBottom is not, so the setting keeps its value
    // instead of being emptied.
    EXPECT_EQ(s["Staple"], before.find("Staple")->text());
    EXPECT_EQ(s["Orientation"].text(), "Landscape");  // the first option is the feature's
    EXPECT_EQ(s["Nin1PagesPerSheet"].text(), "9");    // scored, whatever the option's name
    // The option had no name, so the Nin1 setting stays, although the scored number 9 from the
    // same option was taken.
    EXPECT_EQ(s["Nin1"], before.find("Nin1")->text());
    // The number is normalised on reading as it is on writing: " +7 " becomes "7".
    EXPECT_EQ(s["NumberOfCopies"].text(), "7");
    EXPECT_EQ(s["JobCharcode"].text(), "1252");
    // 2000000 is a proper integer but beyond the width's bounds, so it is skipped like a text that
    // is no number.
    EXPECT_EQ(s["CustomPaperSizeWidth"], before.find("CustomPaperSizeWidth")->text());
    EXPECT_EQ(s["NickName"].text(), " two  spaces ");
    // An unknown parameter must not leave a new setting behind in the tree.
    EXPECT_FALSE(s.exists("Unknown"));
}

// A body that would set Staple to "Saddle" if it were read, so a document wrongly taken would not
// pass unnoticed. It has to stand above the table that uses it, since globals in one source file
// are initialised from top to bottom.
const std::string kStapleBody = feature("psk:JobStapleAllDocuments", "psk:SaddleStitch");

// A document that parses well but is not a ticket. The text is a std::string because it is put
// together at start-up.
struct NoTicketCase {
    const char* name;
    std::string text;
};
CASE_PRINTS_ITS_NAME(NoTicketCase)

const NoTicketCase kNoTicketCases[] = {
    {"capabilities", "<psf:PrintCapabilities " + kDecls + " version=\"1\">" + kStapleBody + "</psf:PrintCapabilities>"},
    {"a root of another name", "<ROOT/>"},
    {"a ticket in a root of another name", "<ROOT>" + kStapleBody + "</ROOT>"},
    {"the framework's name in another namespace", "<psf:PrintTicket xmlns:psf=\"urn:elsewhere\" version=\"1\">" + kStapleBody + "</psf:PrintTicket>"},
    {"no namespace", "<PrintTicket version=\"1\">" + kStapleBody + "</PrintTicket>"},
};

using NoTicket = WithCases<BaseConversion, NoTicketCase>;

// What counts is the root's name together with its namespace; familiar features inside do not make
// up for a wrong root. The check has to come before the first setting is written, as the
// comparison at the end demands an untouched tree.
TEST_P(NoTicket, WhatIsNoTicketIsRefusedAndChangesNothing) {
    const std::string& text = GetParam().text;
    Properties s = model().GetSettings();
    const Properties before = s;
    EXPECT_THROW(read(text, s), Quil::Exception) << text;
    EXPECT_TRUE(SameSettings(s, before)) << text;
}

INSTANTIATE_TEST_SUITE_P(Table, NoTicket, ::testing::ValuesIn(kNoTicketCases), CaseName<NoTicketCase>);

// Calls the base function directly, as there is no text to parse for a null or a bare node. Of
// roots with another name, a "ROOT" is let through if it contains a whole ticket; one that holds
// bare features is refused in the table above.
TEST_F(BaseConversion, NoNodeOrAnEmptyNodeIsNoTicketButATicketInARootIs) {
    Properties s = model().GetSettings();
    EXPECT_THROW(sdk->PrintTicketToSettings(nullptr, s), Quil::Exception);
    // The node a plugin starts from is not a ticket until the SDK has filled it.
    EXPECT_THROW(sdk->PrintTicketToSettings(SmartPtr<Node>(new Node("PrintTicket", "psk", "psk")), s),
                 Quil::Exception);
    // A ticket in a "ROOT" reads as the ticket.
    read("<ROOT>" + ticketOf(kStapleBody) + "</ROOT>", s);
    // Shows that the inner ticket was really read and not just tolerated.
    EXPECT_EQ(s["Staple"].text(), "Saddle");
}

// --- Merging features ---

TEST_F(BaseConversion, AMergedFeatureTakesThePlaceOfItsNamesakeOrGoesBeforeTheParameters) {
    // Merging has two outcomes: a feature that is already there is replaced at its position, and a
    // new one is inserted in front of the first parameter. The test follows both by child
    // positions and then reads the result back.
    Properties s = model().GetSettings();
    SmartPtr<Node> ticket = sdk->ConvertToPrintTicket(s, 0);
    // The number of children before any merge, the measure for all later counts.
    const std::size_t count = ticket->getNumChildren();
    // Finds the position of the staple feature. If it is missing the result is the count itself,
    // which the ASSERT below turns into a failure before the index is used.
    const std::size_t staple = [&] {
        for (std::size_t i = 0; i < count; ++i)
            if (ticket->child(i)->attributeText("name") == "psk:JobStapleAllDocuments") return i;
        return count;
    }();
    // Needed before staple is used as an index.
    ASSERT_LT(staple, count);
    // Written with another prefix bound to the same namespace: the same feature.
    sdk->MergeFeatureXml(ticket, "<psf:Feature xmlns:kw=\"http://schemas.microsoft.com/windows/2003/08/printing/"
                                 "printschemakeywords\" name=\"kw:JobStapleAllDocuments\">"
                                 "<psf:Option name=\"kw:SaddleStitch\"/></psf:Feature>");
    // The same count and the same position: the old feature is gone and not doubled, although the
    // two names are spelt with different prefixes.
    EXPECT_EQ(ticket->getNumChildren(), count);
    // The merged text keeps its own prefix kw; it is not rewritten to psk.
    EXPECT_EQ(ticket->child(staple)->child(0)->attributeText("name"), "kw:SaddleStitch");
    // The fragment declares none of its prefixes, so psf and vlum have to be understood without
    // declarations of their own.
    sdk->MergeFeatureXml(ticket, feature("vlum:NewThing", "vlum:On"));
    ASSERT_EQ(ticket->getNumChildren(), count + 1);
    // Counted after the merge. The new feature has moved the parameters back by one, so it must be
    // the child right before the first of them.
    std::size_t firstParameter = 0;
    while (ticket->child(firstParameter)->localName() != "ParameterInit") ++firstParameter;
    EXPECT_EQ(ticket->child(firstParameter - 1)->attributeText("name"), "vlum:NewThing");
    const std::string text = Quil::Dom::serialize(*ticket);
    EXPECT_TRUE(IsValidTicket(text));
    // Reading into fresh defaults shows that the feature with the foreign prefix still sets
    // Staple.
    Properties back = model().GetSettings();
    read(text, back);
    EXPECT_EQ(back["Staple"].text(), "Saddle");

    // The same on a ticket none has looked into yet.
    SmartPtr<Node> fresh = sdk->ConvertToPrintTicket(s, 0);
    // Above, the children were looked at before the first merge. Here the merges come straight
    // after the conversion, so they cannot rely on nodes that a caller has already visited.
    sdk->MergeFeatureXml(fresh, feature("psk:JobStapleAllDocuments", "psk:SaddleStitch"));
    sdk->MergeFeatureXml(fresh, feature("vlum:NewThing", "vlum:On"));
    // Merged again, a merged feature is replaced too.
    sdk->MergeFeatureXml(fresh, feature("vlum:NewThing", "vlum:Off"));
    // Three merges but one child more: the first replaced the staple feature, the second added
    // NewThing and the third replaced that.
    ASSERT_EQ(fresh->getNumChildren(), count + 1);
    // The positions found in the first ticket hold here too, as both come from the same settings
    // and went through the same kinds of merge.
    EXPECT_EQ(fresh->child(staple)->child(0)->attributeText("name"), "psk:SaddleStitch");
    EXPECT_EQ(fresh->child(firstParameter - 1)->child(0)->attributeText("name"), "vlum:Off");
    EXPECT_EQ(fresh->child(firstParameter - 1)->attributeText("name"), "vlum:NewThing");
    EXPECT_TRUE(IsValidTicket(Quil::Dom::serialize(*fresh)));
}

// Shared by the rows below, and placed above them so that it is initialised before the table is
// built from it.
const std::string kOption = "<psf:Option name=\"psk:A\"/>";

// A fragment that MergeFeatureXml must refuse, named after what is wrong with it.
struct MergeCase {
    const char* name;
    std::string text;
};
CASE_PRINTS_ITS_NAME(MergeCase)

const MergeCase kMergeCases[] = {
    {"not well-formed", "<psf:Feature name=\"psk:X\"><psf:Option name=\"psk:A\"></psf:Feature>"},
    {"two elements", feature("psk:X", "psk:A") + feature("psk:Y", "psk:A")},
    {"not a feature", "<psf:Property name=\"psk:X\"/>"},
    {"no name", "<psf:Feature>" + kOption + "</psf:Feature>"},
    {"two options", "<psf:Feature name=\"psk:X\">" + kOption + kOption + "</psf:Feature>"},
    {"no option", "<psf:Feature name=\"psk:X\"></psf:Feature>"},
    {"undeclared prefix in a name", feature("nowhere:X", "psk:A")},
    {"undeclared prefix in a value",
     "<psf:Feature name=\"psk:X\"><psf:Option name=\"psk:A\"><psf:ScoredProperty name=\"psk:S\">"
     "<psf:Value xsi:type=\"xsd:QName\">nowhere:Q</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>"},
    {"an integer that is none",
     "<psf:Feature name=\"psk:X\"><psf:Option name=\"psk:A\"><psf:ScoredProperty name=\"psk:S\">"
     "<psf:Value xsi:type=\"xsd:integer\">12a</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>"},
    {"an untyped value",
     "<psf:Feature name=\"psk:X\"><psf:Option name=\"psk:A\"><psf:ScoredProperty name=\"psk:S\">"
     "<psf:Value>1</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>"},
    {"a foreign element", "<psf:Feature name=\"psk:X\">" + kOption + "<psk:Extra/></psf:Feature>"},
    {"text in an option", "<psf:Feature name=\"psk:X\"><psf:Option name=\"psk:A\">words</psf:Option></psf:Feature>"},
    {"a foreign attribute", "<psf:Feature name=\"psk:X\" colour=\"red\">" + kOption + "</psf:Feature>"},
    {"markup smuggled in a name", "<psf:Feature name=\"psk:X\"><psf:Option name=\"vlum:a\"/></psf:Feature>"
                                  "<psf:Feature name=\"psk:Y\"/>"},
};

using RefusedMerge = WithCases<BaseConversion, MergeCase>;

// The fragments fail at different depths: some do not parse, some have the wrong shape, and some
// break a rule deep in a value. In all cases the exception must come before the ticket is altered,
// since a half-done merge would change the serialised text.
TEST_P(RefusedMerge, AFeatureAgainstTheRulesIsRefusedAndTheTicketStaysAsItWas) {
    const auto& [what, text] = GetParam();
    Properties s = model().GetSettings();
    SmartPtr<Node> ticket = sdk->ConvertToPrintTicket(s, 0);
    // Text and not a clone, so the comparison covers names, values and order at once.
    const std::string before = Quil::Dom::serialize(*ticket);
    EXPECT_THROW(sdk->MergeFeatureXml(ticket, text), Quil::Exception) << what;
    EXPECT_EQ(Quil::Dom::serialize(*ticket), before) << what;
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedMerge, ::testing::ValuesIn(kMergeCases), CaseName<MergeCase>);

// --- The ticket as a tree ---

// Builds every node of a tree.
void buildAll(const Node& n) {
    // The visit alone is the point: asking a node for its children makes it build them, and the
    // recursion carries this down to the leaves.
    for (const auto& c : n.children()) buildAll(*c);
}

// A ticket may keep parts that are not built into nodes yet, and serialising has to give the same
// text either way. Two scopes, with and without a merge, and both kinds of layout are compared.
TEST_F(BaseConversion, ATicketWritesTheSameWhetherItsNodesAreBuiltOrNot) {
    Properties s = everythingChanged(model(), *caps);
    s["PaperSize"] = "Custom";
    for (int scope : {0, 1}) {
        for (bool merged : {false, true}) {
            // A fresh copy for each round, because the conversion takes its settings by non-const
            // reference.
            Properties tree = s;
            SmartPtr<Node> ticket = sdk->ConvertToPrintTicket(tree, scope);
            if (merged) sdk->MergeFeatureXml(ticket, feature("psk:JobStapleAllDocuments", "psk:None"));
            // The clone alone is walked through; the ticket itself is left as the conversion and
            // the merge made it.
            SmartPtr<Node> built = ticket->clone();
            buildAll(*built);
            for (bool indent : {true, false}) {
                Quil::Dom::SerializeOptions o;
                o.indent = indent;
                o.indentText = "\t";
                EXPECT_EQ(Quil::Dom::serialize(*ticket, o), Quil::Dom::serialize(*built, o))
                    << "scope " << scope << " merged " << merged << " indent " << indent;
            }
            // Read back as text, the ticket writes itself out alike.
            const std::string text = Quil::Dom::serialize(*ticket);
            // Parsing and serialising once more must reproduce the text exactly, so nothing gets
            // lost or reordered on the way.
            EXPECT_EQ(Quil::Dom::serialize(*Quil::Dom::parseDocument(std::string_view(text))), text);
        }
    }
}

// Callers may change the tree they receive. Emptying one must affect neither another caller's
// tree, nor a later one, nor the conversion itself.
TEST_F(BaseConversion, TheCapabilitiesHandedOutAreACopy) {
    SmartPtr<Node> first = sdk->GetPrintCapabilities();
    SmartPtr<Node> second = sdk->GetPrintCapabilities();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->getName(), "PrintCapabilities");
    // Written before the damage is done, for comparison with a ticket written after it.
    const std::string ticketBefore = write(model().GetSettings());
    // Stands in for a plugin that edits the capabilities it was given.
    first->clearChildren();
    EXPECT_EQ(Quil::Dom::serialize(*second), Quil::Dom::serialize(*sdk->GetPrintCapabilities()));
    EXPECT_EQ(write(model().GetSettings()), ticketBefore);
}

// The record must hold the state at the time of the call. It is taken in the base functions: the
// plugin's ConvertToPrintTicket shows up as SettingsToPrintTicket, which it calls.
TEST_F(BaseConversion, TheRecordKeepsWhatEachCallSaw) {
    sdk->RecordCalls(true);
    Properties s = model().GetSettings();
    s["Staple"] = "TopLeft";
    SmartPtr<Node> ticket = sdk->ConvertToPrintTicket(s, 2);
    // Changed after the conversion on purpose. If the record merely referred to the tree, the
    // check below would find "None" instead of "TopLeft".
    s["Staple"] = "None";
    sdk->MergeFeatureXml(ticket, feature("vlum:X", "vlum:Y"));
    const auto& calls = sdk->RecordedCalls();
    // ASSERT, as both entries are indexed next.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].operation, "SettingsToPrintTicket");
    EXPECT_EQ(calls[0].scope, 2);
    EXPECT_EQ(calls[0].settings.find("Staple")->text(), "TopLeft");
    EXPECT_EQ(calls[1].operation, "MergeFeatureXml");
    EXPECT_EQ(calls[1].text, feature("vlum:X", "vlum:Y"));
    // Cleared before recording is switched off, so the empty list at the end can mean just one
    // thing: the last conversion was not recorded.
    sdk->ClearRecordedCalls();
    sdk->RecordCalls(false);
    sdk->ConvertToPrintTicket(s, 0);
    EXPECT_TRUE(sdk->RecordedCalls().empty());
}

// One thing is wrong at a time. The first two calls have a proper root and a bad scope, just
// outside the range on either side; the last two have scope 0 and a root that is misnamed or
// missing.
TEST_F(BaseConversion, AScopeIsZeroOneOrTwo) {
    Properties s = model().GetSettings();
    SmartPtr<Node> ticket(new Node("PrintTicket", "psk", "psk"));
    EXPECT_THROW(sdk->SettingsToPrintTicket(ticket, s, 3), Quil::Exception);
    EXPECT_THROW(sdk->SettingsToPrintTicket(ticket, s, -1), Quil::Exception);
    EXPECT_THROW(sdk->SettingsToPrintTicket(SmartPtr<Node>(new Node("Other", "psk", "psk")), s, 0), Quil::Exception);
    EXPECT_THROW(sdk->SettingsToPrintTicket(nullptr, s, 0), Quil::Exception);
}

// --- Documents ---

TEST(NameIndexOfTheMaps, FindsEveryNameItHoldsAndNoOther) {
    // Names alike but for one character at either end, in the middle, or in
    // length, many enough to grow the table several times.
    std::vector<std::string> names = {"", "a", "vlum:A4", "vlum:A4R", "vlum:A5", "psk:ISOA4"};
    // Each round adds a pair that differs in the last character, and a run of x whose length goes
    // from 0 to 39 and then starts over.
    for (int i = 0; i < 300; ++i) {
        names.push_back("vlum:Drawer" + std::to_string(i) + "_PaperSize");
        names.push_back("vlum:Drawer" + std::to_string(i) + "_PaperSizf");
        names.push_back(std::string(static_cast<std::size_t>(i % 40), 'x'));
    }
    std::sort(names.begin(), names.end());
    // The runs of x repeat after 40 rounds and the empty name was there already. A repeated name
    // would be refused by emplace and fail the loop below. unique drops neighbours only, hence the
    // sort; 645 names are left.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    PrintSchema::NameIndex index;
    // Each name is stored with its position in the sorted list, so the expected answer of every
    // lookup is known without a second table.
    for (std::size_t i = 0; i < names.size(); ++i) ASSERT_TRUE(index.emplace(names[i], i)) << names[i];
    EXPECT_EQ(index.size(), names.size());
    // Looked up after all names are in, so entries placed early must have survived the later
    // growth.
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(index.find(names[i]), i) << names[i];
    // A name given again is refused and keeps its place.
    EXPECT_FALSE(index.emplace("vlum:A4", 999));
    // The expected place is worked out from the sorted list: it must be the first one given, not
    // the 999 of the refused attempt.
    EXPECT_EQ(index.find("vlum:A4"), static_cast<std::size_t>(std::find(names.begin(), names.end(), "vlum:A4") - names.begin()));
    // Near misses: a name cut short, one made longer, one in other letter case, and the number
    // just past the last one stored, 299.
    for (const char* absent : {"vlum:A", "vlum:A44", "VLUM:A4", "vlum:Drawer300_PaperSize", "y"})
        EXPECT_EQ(index.find(absent), PrintSchema::NameIndex::npos) << absent;
    // An index that never held a name must answer as well, without a table to look in.
    EXPECT_EQ(PrintSchema::NameIndex().find("a"), PrintSchema::NameIndex::npos);
}

// Each document is broken in a single respect, and the exception must name the source passed to
// compile, so that the faulty document can be found.
TEST(CapabilitiesDocument, ABrokenDocumentIsRefusedNamingIt) {
    // The psf and psk prefixes are bound to short made-up names. The smallest document at the end
    // compiles with them, so compile does not insist on the framework's own.
    const std::string decls = "xmlns:psf=\"urn:f\" xmlns:psk=\"urn:k\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                              "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"";
    // Kept apart from the other declarations, so that one case can leave the private namespace
    // out.
    const std::string own = " xmlns:vlum=\"urn:quillnest:printschema:private\"";
    auto doc = [&](const std::string& extra, const std::string& body) {
        return "<psf:PrintCapabilities " + decls + extra + " version=\"1\">" + body + "</psf:PrintCapabilities>";
    };
    const std::string option = "<psf:Option name=\"vlum:On\"/>";
    // In "a setting twice" the features vlum:A and psk:A have different names, but both stand for
    // the setting A. Two features for one setting would leave open which of them to write.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not capabilities", "<psf:PrintTicket " + decls + own + "/>"},
        {"no private namespace", doc("", "")},
        {"a feature without a name", doc(own, "<psf:Feature>" + option + "</psf:Feature>")},
        {"a setting twice", doc(own, "<psf:Feature name=\"vlum:A\">" + option + "</psf:Feature>"
                                     "<psf:Feature name=\"psk:A\">" + option + "</psf:Feature>")},
        {"an option twice", doc(own, "<psf:Feature name=\"vlum:A\">" + option + option + "</psf:Feature>")},
        {"no data type", doc(own, "<psf:ParameterDef name=\"vlum:P\"/>")},
        {"an unknown data type",
         doc(own, "<psf:ParameterDef name=\"vlum:P\"><psf:Property name=\"psf:DataType\">"
                  "<psf:Value xsi:type=\"xsd:QName\">xsd:dateTime</psf:Value></psf:Property></psf:ParameterDef>")},
        {"bounds that are no numbers",
         doc(own, "<psf:ParameterDef name=\"vlum:P\"><psf:Property name=\"psf:DataType\">"
                  "<psf:Value xsi:type=\"xsd:QName\">xsd:integer</psf:Value></psf:Property>"
                  "<psf:Property name=\"psf:MinValue\"><psf:Value xsi:type=\"xsd:integer\">low</psf:Value></psf:Property>"
                  "<psf:Property name=\"psf:MaxValue\"><psf:Value xsi:type=\"xsd:integer\">9</psf:Value></psf:Property>"
                  "</psf:ParameterDef>")},
    };
    for (const auto& [what, text] : cases) {
        // Written out instead of EXPECT_THROW because the message is examined too. If compile
        // returns, the failure is noted and the loop goes on to the next case.
        try {
            PrintSchema::Capabilities::compile(Quil::Dom::parseDocument(std::string_view(text)), "\"test.xml\"");
            ADD_FAILURE() << what << " was taken";
        } catch (const Quil::Exception& e) {
            EXPECT_NE(std::string(e.message()).find("test.xml"), std::string::npos) << what << ": " << e.message();
        }
    }
    // The smallest document that maps something.
    auto caps = PrintSchema::Capabilities::compile(
        Quil::Dom::parseDocument(std::string_view(doc(own, "<psf:Feature name=\"vlum:A\">" + option + "</psf:Feature>"))),
        "\"test.xml\"");
    // ASSERT before the pointer is followed.
    ASSERT_TRUE(caps->featureOfSetting("A"));
    // With nothing else stated, the names without their prefix serve as setting and value: vlum:A
    // maps the setting A, and vlum:On its value "On".
    EXPECT_EQ(caps->featureOfSetting("A")->optionForValue("On")->name, "vlum:On");
}

// Without a toolkit there is no package to load from. Once one is set, an address without a file
// and a document of another kind still throw.
TEST(CapabilitiesDocument, AHostWithoutAPackageHasNoCapabilities) {
    SmartPtr<UIHost> host = Quil::makeObject<UIHost>(Model::load(QUIL_PACKAGE_DIR "/models/default.xml"));
    SmartPtr<BaseOnly> sdk(new BaseOnly(host.get()));
    EXPECT_THROW(sdk->GetPrintCapabilities(), Quil::Exception);
    host->setToolkit(Quil::XUL::Toolkit::create(QUIL_PACKAGE_DIR));
    EXPECT_THROW(sdk->LoadCapabilities(L"chrome://base/content/no-such-file.xml"), Quil::Exception);
    EXPECT_THROW(sdk->LoadCapabilities(L"chrome://base/content/tab_basic.xul"), Quil::Exception);
    // The plugin is the same one that failed three times before. A failed load must not be
    // remembered, so the right address works now.
    EXPECT_TRUE(sdk->GetPrintCapabilities());
}

}  // namespace
