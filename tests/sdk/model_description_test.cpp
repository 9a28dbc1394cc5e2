// Model descriptions: what a description declares, the default model of the
// package, and the descriptions that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "quil/exception.h"
#include "sdk/model.h"
#include "sdk_test_support.h"

namespace {

// Parses small descriptions from strings and loads the packaged default.xml, then checks what the
// resulting Model answers about features, options, groups, dialogs and rules. For refusals, wrap
// puts a body inside a model element and refusal turns the exception into its message, which a
// table then searches for fragments. The rule tests change a setting, through GetSettings or
// apply, and ask IsOptionEnabled what is allowed afterwards. The tests on the DefaultModel fixture
// share one loaded instance, so a test that changes settings has to load its own.
const std::string kDefaultModel = std::string(QUIL_PACKAGE_DIR) + "/models/default.xml";

// Returns the message of the Quil::Exception that parsing throws, or "(accepted)" if nothing is
// thrown. That fallback holds no file name, so the search for "bad.xml" in the table test fails on
// a description that slipped through. Exceptions of other types pass on to the test.
std::string refusal(const std::string& xml, const std::string& source = "bad.xml") {
    try {
        Model::parse(xml, source);
    } catch (const Quil::Exception& e) {
        return e.message();
    }
    return "(accepted)";
}

std::string wrap(const std::string& body) { return "<model name='m'>" + body + "</model>"; }

// The expected names, order and defaults mirror the description behind sdktest::smallModel(), so a
// change there has to be matched here.
TEST(ModelDescription, SmallModelDeclaresWhatItSays) {
    auto model = sdktest::smallModel();
    EXPECT_EQ(model->getName(), "small");
    EXPECT_EQ(model->getSource(), "small.xml");
    EXPECT_EQ(model->GetOption("ModelSelection"), "EX-PERO");
    EXPECT_TRUE(model->isDescriptionOption("ColorGroup"));
    EXPECT_EQ(model->GetOption("Fold"), "None");  // no default: the first option
    EXPECT_EQ(model->GetOption("Name"), "????");
    // ASSERT ends the test on a null pointer, which the next line would dereference.
    ASSERT_NE(model->findFeature("Name"), nullptr);
    EXPECT_FALSE(model->findFeature("Name")->isList);
    EXPECT_EQ(model->groupMembers("booklet"), (std::vector<std::string>{"Paper", "Fold"}));
    // "*" names a group that covers the features. Comparing vectors makes the order count as well,
    // and ColorGroup, a model-description option, must not appear among the members.
    EXPECT_EQ(model->groupMembers("*"),
              (std::vector<std::string>{"Duplex", "Staple", "Fold", "Paper", "Color", "Name", "Margin"}));
    // An unknown group throws instead of giving an empty list, so a misspelt name cannot pass for
    // a group without members.
    EXPECT_THROW(model->groupMembers("nothing"), Quil::Exception);
    EXPECT_EQ(*model->customisation().find("SNMPSupported"), "True");
    EXPECT_EQ(model->defaults()["Paper"], "A4");
    EXPECT_EQ(model->defaults()["ModelSelection"], "EX-PERO");
}

// Rows look for fragments, not whole messages, so wording may change as long as the culprit's name
// and the key phrase stay. Names are searched with their quotation marks: "Paper" in quotes is not
// satisfied by a longer name that merely contains it.
TEST(ModelDescription, RefusedDescriptionsNameTheFileAndTheCulprit) {
    // A valid feature for the rows to build on, so that what they add is what gets refused. It
    // knows A4 and A3 alone, which makes B5 and Letter unknown options, and Fold and Duplex
    // unknown features.
    const std::string list = "<feature name='Paper' default='A4'><option value='A4'/><option value='A3'/></feature>";
    struct Case {
        std::string xml;
        // Each fragment must occur somewhere in the message; their order does not matter.
        std::vector<std::string> mentions;
    };
    const std::vector<Case> cases = {
        {wrap("<features>" + list + list + "</features>"), {"\"Paper\"", "twice"}},
        {wrap("<features><feature name='Paper' default='B5'><option value='A4'/></feature></features>"),
         {"\"B5\"", "\"Paper\"", "not one of its options"}},
        {wrap("<features><feature name='Paper'><option value='A4'/><option value='A4'/></feature></features>"),
         {"\"A4\"", "twice"}},
        {wrap("<features><feature name='Paper' type='list'/></features>"), {"\"Paper\"", "no options"}},
        {wrap("<description><option name='Paper' value='x'/></description><features>" + list + "</features>"),
         {"\"Paper\"", "model-description option"}},
        {wrap("<features>" + list + "</features><groups><group name='booklet'><member feature='Fold'/></group></groups>"),
         {"\"booklet\"", "unknown feature \"Fold\""}},
        {wrap("<groups><group name='*'/></groups>"), {"\"*\""}},
        {wrap("<groups><group name='g'/><group name='g'/></groups>"), {"\"g\"", "twice"}},
        {wrap("<dialogs><dialog name='dlg_x'/><dialog name='dlg_x'/></dialogs>"), {"\"dlg_x\"", "twice"}},
        {wrap("<dialogs><dialog name='dlg_x'><member feature='Fold'/></dialog></dialogs>"),
         {"\"dlg_x\"", "unknown feature \"Fold\""}},
        {wrap("<features>" + list + "</features><permissions><forbid feature='Fold' option='Fold'>"
              "<when feature='Paper' option='A4'/></forbid></permissions>"),
         {"unknown feature \"Fold\""}},
        {wrap("<features>" + list + "</features><permissions><forbid feature='Paper' option='B5'>"
              "<when feature='Paper' option='A4'/></forbid></permissions>"),
         {"unknown option \"B5\"", "\"Paper\""}},
        {wrap("<features>" + list + "</features><permissions><forbid feature='Paper' option='A3'>"
              "<when feature='Duplex' option='None'/></forbid></permissions>"),
         {"unknown feature \"Duplex\""}},
        {wrap("<features>" + list + "</features><permissions><forbid feature='Paper' option='A3'>"
              "<when feature='Paper' option='Letter'/></forbid></permissions>"),
         {"unknown option \"Letter\""}},
        {wrap("<features>" + list + "</features><permissions><forbid feature='Paper' option='A3'/></permissions>"),
         {"no condition"}},
        {wrap("<customisation><entry name='k' value='1'/><entry name='k' value='2'/></customisation>"), {"\"k\"", "twice"}},
        {wrap("<features><feature name='Paper' default='A4' kind='list'><option value='A4'/></feature></features>"),
         {"line 1", "no attribute \"kind\""}},
        {wrap("<settings/>"), {"unknown section <settings>"}},
        {wrap("<features><option value='A4'/></features>"), {"cannot hold <option>"}},
        {wrap("<features><feature default='A4'><option value='A4'/></feature></features>"), {"\"name\""}},
        {wrap("<features><feature name='T' type='text'><option value='a'/></feature></features>"),
         {"text feature \"T\""}},
        {wrap("<description><option name='ModelSelection' value='x'><extra/></option></description>"),
         {"<option> cannot hold <extra>"}},
        {wrap("<features><feature name='Paper'><option value='A4'>A3</option></feature></features>"),
         {"<option> holds text"}},
        {wrap("<features>" + list + "</features><groups><group name='g'><member feature='Paper'><member "
              "feature='Paper'/></member></group></groups>"),
         {"<member> cannot hold <member>"}},
        {wrap("<features>" + list + "</features><permissions><forbid feature='Paper' option='A3'>"
              "<when feature='Paper' option='A4'>always</when></forbid></permissions>"),
         {"<when> holds text"}},
        {wrap("<customisation><entry name='k' value='1'><entry name='j' value='2'/></entry></customisation>"),
         {"<entry> cannot hold <entry>"}},
        {"<printer/>", {"<model>"}},
        {"<model>\n<features>\n<feature name='x'>\n</model>", {":4:", "well-formed"}},
    };
    for (const auto& c : cases) {
        const std::string message = refusal(c.xml);
        // Checked here for every row, so the rows need not list the file name among their
        // fragments.
        EXPECT_NE(message.find("bad.xml"), std::string::npos) << message;
        for (const auto& m : c.mentions) {
            // "line N" is written as "bad.xml:N:".
            const std::string wanted = m.rfind("line ", 0) == 0 ? "bad.xml:" + m.substr(5) + ":" : m;
            // EXPECT lets the loop go on, so a single run reports all the missing fragments.
            EXPECT_NE(message.find(wanted), std::string::npos) << "expected " << wanted << " in: " << message;
        }
    }
}

TEST(ModelDescription, AMissingFileIsNamed) {
    try {
        Model::load("/nonexistent/model.xml");
        // FAIL() returns from the test, so the catch below is entered through an exception from
        // load and not through this failure.
        FAIL() << "loaded a missing file";
    } catch (const Quil::Exception& e) {
        EXPECT_NE(e.message().find("/nonexistent/model.xml"), std::string::npos);
    }
}

// ColorGroup is declared in the description section, yet a when may name it like a feature. It has
// a value but no list of options, so the condition on "Off" is accepted although "Off" is declared
// nowhere; for a feature, an undeclared option is refused.
TEST(ModelDescription, ConditionsMayNameModelDescriptionOptions) {
    auto model = Model::parse(wrap("<description><option name='ColorGroup' value='On'/></description>"
                                   "<features><feature name='Color'><option value='Auto'/><option value='Mono'/></feature></features>"
                                   "<permissions><forbid feature='Color' option='Auto'><when feature='ColorGroup' option='Off'/>"
                                   "</forbid></permissions>"),
                              "m.xml");
    EXPECT_TRUE(model->IsOptionEnabled("Color", "Auto"));
    // Written straight into the settings, without apply. The next query must already see it, so
    // any verdict kept from the earlier call would have to be renewed on this path too.
    model->GetSettings()["ColorGroup"] = "Off";
    EXPECT_FALSE(model->IsOptionEnabled("Color", "Auto"));
}

TEST(ModelDescription, TensOfThousandsOfRulesLoadAndApplyInLinearTime) {
    // One list feature whose every option a rule forbids, one rule each.
    constexpr int kRules = 80000;
    std::string options, rules;
    for (int i = 0; i < kRules; ++i) {
        // The index keeps the values distinct, o0 to o79999, since a repeated option would be
        // refused.
        options += "<option value='o" + std::to_string(i) + "'/>";
        rules += "<forbid feature='Big' option='o" + std::to_string(i) + "'><when feature='Gate' option='Shut'/></forbid>";
    }
    const std::string xml = wrap("<features><feature name='Big'>" + options +
                                 "</feature><feature name='Gate'><option value='Open'/><option value='Shut'/></feature>"
                                 "</features><permissions>" + rules + "</permissions>");
    // Started after the text is built, so parsing and applying are what is timed. A steady clock
    // cannot be set back or forward in between.
    const auto start = std::chrono::steady_clock::now();
    auto model = Model::parse(xml, "big.xml");
    Quil::State::Transition t;
    // Gate has no default and so starts at its first option, Open, where none of the rules hold.
    // Shut makes the conditions of all 80,000 true in one step.
    t.assign("Gate", "Shut");
    model->apply(t, false);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Asks about the last option, o79999, to show that the rules were read and applied to the end.
    // The time was taken before this query.
    EXPECT_FALSE(model->IsOptionEnabled("Big", "o" + std::to_string(kRules - 1)));
    // Seconds even on a loaded machine under the sanitizers, minutes when
    // quadratic.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 15000);
}

// Loads default.xml once for the suite and keeps it in a static member, because googletest builds
// a new fixture object for each test. Tests must leave the shared model as they found it, or those
// that run later would no longer see the defaults.
struct DefaultModel : ::testing::Test {
    static Quil::SmartPtr<Model> model;
    static void SetUpTestSuite() { model = Model::load(kDefaultModel); }
    // Gives up the reference when the suite ends instead of during static destruction, after main
    // has returned.
    static void TearDownTestSuite() { model = nullptr; }
};
Quil::SmartPtr<Model> DefaultModel::model;

TEST_F(DefaultModel, CarriesTheOptionsTheTabsUse) {
    // Each row is a subset: the model may offer further options in any order, but the listed ones
    // must exist. Spelling is exact, so "INCH" in CusPapSizUnit and "Inch" in TabPaperUnits are
    // not interchangeable.
    const std::vector<std::pair<std::string, std::vector<std::string>>> lists = {
        {"OriginalPaperSize", {"A4", "Letter", "A3", "Custom", "Ledger", "ROC16K"}},
        {"PrintPaperSize", {"Original", "Custom", "A4Tab", "LetterTab", "A4", "A3", "Letter", "B5", "A4R", "LetterR", "B5R", "ROC16KR"}},
        {"PaperSize", {"Custom", "A4", "Letter", "A4Tab", "LetterTab", "Postcard", "Legal", "A4R", "LetterR"}},
        {"PaperSource", {"Auto", "Bypass", "Drawer1", "Drawer2", "Drawer3", "Drawer4", "Manual"}},
        {"PaperType", {"PlainThin", "Plain_Auto", "Plain", "Thin", "Tab"}},
        {"Destination", {"UpperExit", "Inner"}},
        {"Color", {"Auto", "TwinColor", "Black-White"}},
        {"ColorRenderMode", {"TwinColorGreen", "TwinColorBlue", "TwinColorCyan", "TwinColorMagenta", "TwinColorYellow",
                             "TwinColorWhite", "TwinColorRed", "Automatic", "Auto", "Black-White"}},
        {"Orientation", {"Portrait", "ReversePortrait", "Landscape", "ReverseLandscape"}},
        {"ManualScaling", {"ManualScaling", "None"}},
        {"ScaleType", {"CustomSquare", "None", "ContentSizeToPageImageableSize"}},
        {"CusPapSizUnit", {"INCH", "MM", "RegionUnit"}},
        {"TabPaperManufacturer", {"KOKUYO-A4-S", "KING-JIM-A4-S", "Blanks-USA-Copy-5", "Blanks-USA-Copy-8", "Custom"}},
        {"TabPaperUnits", {"Inch", "MilliMeter", "RegionUnits"}},
        {"PrintJob", {"Normal", "Scheduled", "Private", "Proof", "Hold", "d-Keeper", "Multiple"}},
        {"_2SidePrinting", {"None", "LongEdge", "ShortEdge", "Booklet"}},
        {"Nin1", {"None", "_2in1", "_4in1", "_6in1", "_8in1", "_9in1", "_16in1"}},
        {"Nin1Direction", {"None", "L2R", "R2L", "L2RC", "R2LC"}},
        {"Nin1Border", {"Border", "None"}},
        {"Staple", {"None", "Saddle"}},
        {"Folding", {"None", "Folding"}},
        {"CopyHandling", {"Sort", "Group", "RotatedSort"}},
        {"RealOrientation", {"Portrait", "Landscape"}},
        {"PosterPrint", {"None", "_1x2", "_2x2", "_3x3", "_4x4"}},
        {"CustomMargin", {"CustomMargin", "None"}},
        {"CustomMarginUnit", {"INCH", "MM", "RegionUnit"}},
        {"PageOrder", {"L2R", "R2L"}},
        {"BookletCenterMargin", {"BookletCenterMargin", "None"}},
        {"BookletCenterMarginUnit", {"INCH", "MM", "RegionUnit"}},
        {"Resolution", {"_300dpi", "_600dpi"}},
        {"DefMenuSettings", {"cmb_DefMenSet_tab_basic", "cmb_DefMenSet_tab_finishing", "cmb_DefMenSet_tab_others"}},
        {"JobSNMPCommunication", {"SNMPCommunication", "None"}},
        {"ExplicitJobSNMPCommunication", {"SNMPCommunication", "None"}},
        {"ExplicitXMLJobSNMPCommunication", {"SNMPCommunication", "None", ""}},
        {"UserAuthenticationType", {"LDAP", "Off"}},
        {"IDPrintPosition", {"BOTTOMLEFT", "TOPLEFT", "BOTTOMRIGHT", "TOPRIGHT"}},
        {"IDPrintFont", {"Helvetica", "AlbertusMT", "Chicago", "Eurostile", "Geneva", "GillSans", "LetterGothic", "Monaco",
                         "Taffy", "TimesNewRomanPSMT"}},
        {"IDPrintFontColour", {"Black", "Grey", "Red", "Green", "Blue", "LightRed", "LightGreen", "LightBlue"}},
        {"InserterUnitPaperSize", {"Letter"}},
        {"MultiPrintJobType", {"SchedulePrint", "PrivatePrint", "HoldPrint", "ProofPrint", "ProofPrivatePrint", "ProofHoldPrint"}},
        {"Drawer1_PaperSize", {"A4R", "LetterR", "B5R", "ROC16KR", "Custom", "A4Tab", "LetterTab", "A4"}},
        {"Drawer4_PaperType", {"PlainThin"}},
        {"Drawer2_Attribute", {"OneSide", "Black", "OneSide_Black"}},
    };
    for (const auto& [feature, options] : lists) {
        const Model::Feature* f = model->findFeature(feature);
        // Ends the whole test at the first missing feature, because the checks below dereference
        // the pointer.
        ASSERT_NE(f, nullptr) << feature;
        EXPECT_TRUE(f->isList) << feature;
        for (const auto& o : options)
            EXPECT_NE(std::find(f->options.begin(), f->options.end(), o), f->options.end()) << feature << " " << o;
    }
    // Compared exactly, unlike the lists above: a third option or the order False, True would
    // fail. Order matters because a feature without a default starts at its first option.
    const std::vector<std::string> flags = {"CusDoNotShowDialog", "CancelJob", "ExtendPrintArea", "TonerSave",
                                            "NoPrintBlankPages", "LetterHead", "chk_deptmask", "IDPrintEnable",
                                            "DeckVistaLink", "EncryptionEnabled", "DisplayingDriverUI"};
    for (const auto& f : flags) {
        ASSERT_NE(model->findFeature(f), nullptr) << f;
        EXPECT_EQ(model->findFeature(f)->options, (std::vector<std::string>{"True", "False"})) << f;
    }
    // These have to remain free text; giving one of them a list of options would turn isList true
    // and fail here.
    const std::vector<std::string> texts = {
        "CustomOriginalPaperSize", "CustomPrintPaperSize", "CustomOriginalPaperSizeWidth", "CustomPrintPaperSizeHeight",
        "CustomPaperSizeWidth", "NumberOfCopies", "ManualScaleValue", "CustomSquareScale", "Localisation",
        "TabPaperExtension", "TabPaperShift", "PrivatePrintPassword", "CustomMarginLeft", "CustomMarginBottom",
        "BookletCenterMarginValue", "BookletOuterMarginValue", "LDAP", "LDAPServerNames", "NickName", "MintGateID",
        "DepartmentCode", "DepartmentCodeEx", "SNMPCommunityName", "IDPrintFontSize", "LocalDiscoveryIP",
        "CustomDrawer3_PaperSize", "ImageQualityType", "RenderingIntent", "BlackHigh"};
    for (const auto& f : texts) {
        ASSERT_NE(model->findFeature(f), nullptr) << f;
        EXPECT_FALSE(model->findFeature(f)->isList) << f;
    }
    // Looked up apart from the features, as a name cannot be both: parsing refuses a feature that
    // bears the name of a model-description option.
    for (const char* d : {"ModelSelection", "ModelNumber", "KallistorModel", "kR3Model", "XMLCustomisation", "OutputPDL",
                          "Product", "MFPRegion", "ShipmentCulture", "DefaultDuplexing", "DefaultDuplexMode",
                          "ExtendCharsforPassword", "PrivatePrintRestriction", "HoldPrintRestriction", "ColorGroup",
                          "MaxNumCopies", "AutoDuplexingUnit", "FinisherModel", "MaxJobNameLength"})
        EXPECT_TRUE(model->isDescriptionOption(d)) << d;
    EXPECT_TRUE(model->hasGroup("booklet"));
    EXPECT_TRUE(model->hasGroup("custom_margins"));
    // Dialog members are compared in full and in order, whereas the two groups above need only
    // exist.
    EXPECT_EQ(model->dialogMembers("dlg_bookletdetails"),
              (std::vector<std::string>{"BookletCenterMarginUnit", "BookletCenterMargin", "BookletCenterMarginValue",
                                        "BookletOuterMarginValue"}));
    EXPECT_EQ(model->dialogMembers("dlg_margins"), (std::vector<std::string>{"CustomMarginUnit", "ExtendPrintArea"}));
    EXPECT_TRUE(model->dialogMembers("dlg_twincolourdetail").empty());
    // Tests that the keys exist, not what they hold. ModelSelection is a model-description option
    // as well, so the two sets of names may overlap.
    for (const char* k : {"SNMPSupported", "ModelSelection", "SNMPCommunityName", "LocalDiscoveryIP"})
        EXPECT_TRUE(model->customisation().exists(k)) << k;
}

// Values are compared as strings, numbers such as "4200" included. GetOption serves
// model-description options too: XMLCustomisation is one, and its lower-case "true" differs from
// the "True" of the flags. The rows hold as long as no other test has altered the shared model.
TEST_F(DefaultModel, DefaultsTheTabsRelyOn) {
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"NickName", "????"}, {"DepartmentCode", "-1"}, {"PrintPaperSize", "Original"}, {"XMLCustomisation", "true"},
        {"PosterPrint", "None"}, {"CustomMarginLeft", "4200"}, {"_2SidePrinting", "None"}, {"chk_deptmask", "True"},
        {"DefMenuSettings", "cmb_DefMenSet_tab_basic"}, {"CancelJob", "False"}, {"DeckVistaLink", "True"}};
    for (const auto& [f, v] : expected) EXPECT_EQ(model->GetOption(f), v) << f;
}

// With the defaults in force, no rule may forbid a default, or the model would start in a state
// its own rules reject. Text features have no options to check and are skipped.
TEST_F(DefaultModel, EveryDefaultOptionIsAllowedAtStart) {
    for (const auto& f : model->features())
        if (f.isList) {
            EXPECT_TRUE(model->IsOptionEnabled(f.name, f.defaultOption)) << f.name << " " << f.defaultOption;
        }
}

TEST_F(DefaultModel, RulesFollowTheFinisher) {
    // A copy of its own, because the apply below changes settings that the other tests expect at
    // their defaults.
    auto m = Model::load(kDefaultModel);
    EXPECT_FALSE(m->IsOptionEnabled("Staple", "Saddle"));
    EXPECT_FALSE(m->IsOptionEnabled("Folding", "Folding"));
    // One change has to move rules both ways. _2SidePrinting starts at None, which forbids Saddle
    // and Folding; Booklet frees them and in turn forbids Original, the starting value of
    // PrintPaperSize, along with _2in1 and _4x4.
    m->apply(sdktest::transition({{"_2SidePrinting", "Booklet"}}), false);
    EXPECT_TRUE(m->IsOptionEnabled("Staple", "Saddle"));
    EXPECT_TRUE(m->IsOptionEnabled("Folding", "Folding"));
    EXPECT_FALSE(m->IsOptionEnabled("PrintPaperSize", "Original"));
    EXPECT_FALSE(m->IsOptionEnabled("Nin1", "_2in1"));
    EXPECT_FALSE(m->IsOptionEnabled("PosterPrint", "_4x4"));
}

}  // namespace
