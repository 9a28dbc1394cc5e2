// The preferences open on stored settings: every control of the three tabs
// shows them, opening changes only what the tabs' own opening rules change,
// shows nothing, and OK right after opening changes nothing. Over every model
// of the package, on its defaults and on a stored profile.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/preferences_walk.h"
#include "support/test_cases.h"

namespace preferences {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct OpeningCase {
    std::string name;
    std::string model;
    Pairs stored;
    // What the controls show besides the common check.
    std::vector<std::pair<std::wstring, std::wstring>> texts;
    std::vector<std::wstring> checked;
};
CASE_PRINTS_ITS_NAME(OpeningCase)

// Other options than the defaults, each allowed with the others, as the tabs
// store them (the explicit two-sided choice follows the two-sided option; the
// drawer holds the output size).
const Pairs kProfile{
    {"_Explicit2SidePrinting", "LongEdge"},
    {"Orientation", "Landscape"},    {"TonerSave", "True"},           {"LetterHead", "True"},
    {"_2SidePrinting", "LongEdge"},  {"Staple", "TopLeft"},           {"NickName", "Bob"},
    {"ManualScaling", "ManualScaling"}, {"CustomSquareScale", "400"},  {"ManualScaleValue", "400"},
    {"Nin1", "_2in1"},               {"Nin1Border", "Border"},        {"CopyHandling", "Group"},
    {"NumberOfCopies", "3"},         {"PrintPaperSize", "A3"},        {"PaperSource", "Drawer3"},
};

std::vector<OpeningCase> cases() {
    std::vector<OpeningCase> out;
    for (const std::string& model : packageModels()) {
        out.push_back({model + " defaults", model, {}, {{L"NumberOfCopies", L"1"}}, {L"Portrait"}});
        out.push_back({model + " stored profile",
                       model,
                       kProfile,
                       {{L"ePTKWJobAuthentication_NickName", L"Bob"}, {L"ManualScalingValue", L"400"},
                        {L"NumberOfCopies", L"3"}},
                       {L"Landscape", L"ePTKWJobTonerSave", L"ePTKWJobLetterHead", L"Nin1Border", L"ManualScale"}});
    }
    return out;
}

// Settings the tabs' own opening rules may change: the nickname's default
// (only while none is chosen) and the SNMP default.
bool changedByOpeningRules(const std::string& feature, const std::string& before) {
    if (feature == "NickName") return before == "????";
    return feature == "JobSNMPCommunication";
}

std::map<std::string, std::string> values(const Model& m) {
    std::map<std::string, std::string> out;
    for (const auto& e : m.GetSettings()) out[e.key] = e.value.text();
    return out;
}

struct Opening : ::testing::TestWithParam<OpeningCase> {};

TEST_P(Opening, ShowsTheStoredSettingsChangesOnlyItsOwnRulesAndOkKeepsThem) {
    const OpeningCase& c = GetParam();
    Session s(c.model);
    s.set(c.stored);
    const auto stored = values(s.model());
    s.host->clearTransitionLog();
    s.open();

    const auto opened = values(s.model());
    for (const auto& [feature, value] : opened) {
        const auto before = stored.find(feature);
        const std::string was = before == stored.end() ? std::string() : before->second;
        if (was == value) continue;
        EXPECT_TRUE(changedByOpeningRules(feature, was))
            << "opening changed \"" << feature << "\" from \"" << was << "\" to \"" << value << "\"";
    }
    EXPECT_TRUE(s.toolkit->getShown().empty()) << "opening showed " << Quil::narrow(s.toolkit->getShown()[0].address);

    for (const auto& fault : disagreements(s)) ADD_FAILURE() << fault;
    for (const auto& [id, text] : c.texts)
        EXPECT_EQ(s.find<Quil::XUL::TextBox>(id)->getValue(), text) << Quil::narrow(id);
    for (const auto& id : c.checked) EXPECT_TRUE(s.find<Quil::XUL::Toggle>(id)->isChecked()) << Quil::narrow(id);
    for (const auto& [feature, option] : c.stored) {
        if (feature == "NickName" || feature == "NumberOfCopies") continue;
        auto list = s.find<Quil::XUL::Visible>(Quil::widen(feature));
        Quil::SmartPtr<Quil::XUL::ListData> data;
        if (Quil::SmartPtr<Quil::XUL::ComboBox> combo{list}) data = combo->getData();
        if (Quil::SmartPtr<Quil::XUL::ListBox> box{list}) data = box->getData();
        if (!data) continue;
        const auto selected = Quil::SmartPtr<Quil::XUL::DefaultListData>(data)->selectedItem();
        ASSERT_TRUE(selected) << feature;
        EXPECT_EQ(Quil::narrow(selected->getValue()), option) << feature;
    }

    EXPECT_TRUE(s.user().accept());
    EXPECT_EQ(values(s.model()), opened);
}

INSTANTIATE_TEST_SUITE_P(EveryModel, Opening, ::testing::ValuesIn(cases()), CaseName<OpeningCase>);

}  // namespace
}  // namespace preferences

namespace preferences {
namespace {

// A dialog opened from its button on stored settings, and the controls whose
// shown state it is about.
struct DialogCase {
    std::string name;
    std::string model;
    Pairs stored;
    std::wstring button;
    std::wstring page;
    std::vector<std::wstring> boxes;   // text boxes
    std::vector<std::wstring> toggles;  // check boxes and radios
};
CASE_PRINTS_ITS_NAME(DialogCase)

// What the dialog shows as it opens: each box's text, each toggle's state.
std::vector<std::string> shownByDialog(const DialogCase& c, const std::string& model) {
    Quil::StandIn::setInchRegion(true);
    Session s(model);
    Quil::StandIn::setInchRegion(true);
    s.set(c.stored);
    s.open();
    std::vector<std::string> shown;
    Quil::XUL::DialogScript script;
    script.steps.push_back(Quil::XUL::ScriptStep::run([&](Quil::XUL::UserAgent& u) {
        for (const auto& id : c.boxes) {
            Quil::SmartPtr<Quil::XUL::TextBox> box(u.getGUI()->findControl(id));
            shown.push_back(Quil::narrow(id) + "=" + (box ? Quil::narrow(box->getValue()) : std::string("(none)")));
        }
        for (const auto& id : c.toggles) {
            Quil::SmartPtr<Quil::XUL::Toggle> box(u.getGUI()->findControl(id));
            shown.push_back(Quil::narrow(id) + (box && box->isChecked() ? " checked" : " unchecked"));
        }
    }));
    script.closing = Quil::XUL::DialogScript::Cancel;
    s.toolkit->scriptDialog(c.page, script);
    s.user().click(c.button);
    return shown;
}

std::vector<DialogCase> dialogCases() {
    const DialogCase booklet{"",
                             "",
                             {{"_2SidePrinting", "Booklet"},
                              {"_Explicit2SidePrinting", "Booklet"},
                              {"BookletCenterMarginUnit", "INCH"},
                              {"BookletCenterMargin", "BookletCenterMargin"},
                              {"BookletCenterMarginValue", "2540"},
                              {"BookletOuterMarginValue", "12700"}},
                             L"BookletDetails",
                             L"chrome://base/content/dlg_bookletdetails.xul",
                             {L"edt_BookletCMargin", L"edt_BookletOMargin"},
                             {L"inch", L"mm", L"chk_BookletWithoutCMargin"}};
    const DialogCase margins{"",
                             "",
                             {{"CustomMargin", "CustomMargin"},
                              {"CustomMarginUnit", "INCH"},
                              {"CustomMarginLeft", "12700"},
                              {"CustomMarginRight", "25400"},
                              {"CustomMarginTop", "6350"},
                              {"CustomMarginBottom", "5080"}},
                             L"btn_FnshCustomMargin",
                             L"chrome://base/content/dlg_margin.xul",
                             {L"CustomMarginLeft", L"CustomMarginRight", L"CustomMarginTop", L"CustomMarginBottom"},
                             {L"inch", L"mm"}};
    std::vector<DialogCase> out;
    for (const std::string& model : packageModels()) {
        for (DialogCase c : {booklet, margins}) {
            c.name = model + " " + Quil::narrow(c.page.substr(c.page.rfind('/') + 1));
            c.model = model;
            out.push_back(std::move(c));
        }
    }
    return out;
}

struct DialogOnEveryModel : ::testing::TestWithParam<DialogCase> {
    void TearDown() override { Quil::StandIn::reset(); }
};

// The package's own model is the reference: every other model's dialog shows
// the same stored values the same way, so none can forget a member its
// dialog shows.
TEST_P(DialogOnEveryModel, ShowsTheStoredValuesAsTheReferenceModelDoes) {
    const DialogCase& c = GetParam();
    const std::vector<std::string> shown = shownByDialog(c, c.model);
    EXPECT_EQ(shown, shownByDialog(c, "default.xml"));
    // Stored in inches, shown in inches.
    EXPECT_TRUE(std::find(shown.begin(), shown.end(), "inch checked") != shown.end()) << "the inch radio";
    for (const auto& line : shown) EXPECT_EQ(line.find("=("), std::string::npos) << line;
    for (const auto& line : shown) EXPECT_NE(line.back(), '=') << "an empty box: " << line;
}

INSTANTIATE_TEST_SUITE_P(EveryModel, DialogOnEveryModel, ::testing::ValuesIn(dialogCases()), CaseName<DialogCase>);

}  // namespace
}  // namespace preferences

namespace preferences {
namespace {

struct IdPrintCase {
    const char* name;
    const char* supportss;
    const char* enabled;  // "IDPrintEnable" stored
    bool buttonEnabled;
    bool boxShown;
};
CASE_PRINTS_ITS_NAME(IdPrintCase)

constexpr IdPrintCase kIdPrintCases[] = {
    {"supportss 1, on", "1", "True", true, false},
    {"supportss 2, on", "2", "True", true, true},
    {"supportss 2, off", "2", "False", false, true},
};

using IdPrintAtOpening = ::testing::TestWithParam<IdPrintCase>;

// Where ID print is offered, its button follows the stored choice as soon as
// the preferences open, so the dialog can be reached.
TEST_P(IdPrintAtOpening, TheButtonFollowsTheStoredChoice) {
    const IdPrintCase& c = GetParam();
    Session s("default.xml");
    s.host->getConfig()["quillnest.supportss.enable"] = c.supportss;
    s.set({{"IDPrintEnable", c.enabled}});
    s.open();
    auto button = s.find<Quil::XUL::Button>(L"but_IDPrint");
    auto box = s.find<Quil::XUL::CheckBox>(L"IDPrintEnable");
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->isEnabled(), c.buttonEnabled);
    EXPECT_EQ(box->isVisible(), c.boxShown);
    if (c.boxShown) {
        EXPECT_EQ(box->isChecked(), std::string(c.enabled) == "True");
    }
    if (!c.buttonEnabled) return;
    s.toolkit->scriptDialog(L"chrome://base/content/dlg_idprintsettings.xul", Quil::XUL::DialogScript::Cancel);
    s.user().click(L"but_IDPrint");
    ASSERT_EQ(s.toolkit->getShown().size(), 1u);
    EXPECT_EQ(s.toolkit->getShown()[0].address, L"chrome://base/content/dlg_idprintsettings.xul");
}

INSTANTIATE_TEST_SUITE_P(Table, IdPrintAtOpening, ::testing::ValuesIn(kIdPrintCases), CaseName<IdPrintCase>);

}  // namespace
}  // namespace preferences
