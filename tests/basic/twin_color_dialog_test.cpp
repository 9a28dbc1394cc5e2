// The twin colour details dialog: its edit scope, the list kept in step with
// the model, an inert dialog when its page is missing, and no connection left
// behind once it is gone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "basic/twin_color_dialog.h"
#include "basic_tab_fixture.h"

namespace {

using basictest::BasicTab;
using Quil::SmartPtr;
namespace XUL = Quil::XUL;

const wchar_t kPage[] = L"chrome://base/content/dlg_twincolourdetail.xul";

// Records what the model announces for "ColorRenderMode".
struct Announcements : Quil::SignalTarget {
    std::vector<std::pair<std::string, std::string>> changes;
    void onChange(ModelSelectionChange& e) { changes.emplace_back(e.oldOption.text(), e.newOption.text()); }
};

struct TwinColourDialog : BasicTab {
    Announcements announced;

    void SetUp() override {
        BasicTab::SetUp();
        attach();
        set("ColorRenderMode", "TwinColorRed");
        model().SelectionChanged("ColorRenderMode").connect(&announced, &Announcements::onChange);
    }
    XUL::DefaultListData& renderModes(Quil::TwinColorDialog& dialog) {
        return *SmartPtr<XUL::DefaultListData>(dialog.list->getData());
    }
    int stateOf(Quil::TwinColorDialog& dialog, const wchar_t* value) {
        auto& modes = renderModes(dialog);
        return modes.getItem(modes.indexOf(value)).getState();
    }
    std::wstring selected(Quil::TwinColorDialog& dialog) {
        auto item = renderModes(dialog).selectedItem();
        return item ? item->getValue() : L"(none)";
    }
};

struct ScopeCase {
    const char* name;
    std::vector<const wchar_t*> picks;  // render modes chosen in the dialog, in order
    bool accept;
    bool scripted;
    const char* after;                                            // "ColorRenderMode" once closed
    std::vector<std::pair<std::string, std::string>> announced;  // old, new, in order
    const char* closing;                                          // the scope's end
};

std::string scopeCaseName(const ::testing::TestParamInfo<ScopeCase>& i) { return i.param.name; }
void PrintTo(const ScopeCase& c, std::ostream* os) { *os << c.name; }

struct TwinColourScope : TwinColourDialog, ::testing::WithParamInterface<ScopeCase> {};

TEST_P(TwinColourScope, EachPickIsAppliedAndTheScopeKeepsOrUndoesThem) {
    const ScopeCase& c = GetParam();
    if (c.scripted) {
        XUL::DialogScript script;
        for (const wchar_t* pick : c.picks) script.steps.push_back(XUL::ScriptStep::choose(L"cmb_TwnColourList", pick));
        script.closing = c.accept ? XUL::DialogScript::Accept : XUL::DialogScript::Cancel;
        toolkit->scriptDialog(kPage, script);
    }
    host->clearTransitionLog();
    Quil::TwinColorDialog dialog(host.get(), gui, 1);
    EXPECT_EQ(dialog.connectionCount(), 5u);
    dialog.Show();

    EXPECT_EQ(option("ColorRenderMode"), c.after);
    EXPECT_EQ(announced.changes, c.announced);
    EXPECT_EQ(host->scopeLog(), (std::vector<std::string>{"begin", c.closing}));
    EXPECT_EQ(host->openScopes(), 0u);
    EXPECT_EQ(host->currentDependencyContext(), (std::pair<std::string, std::string>{"dependency", "dlg_twincolourdetail"}));
    // Each pick is one transition of its own, applied at once.
    ASSERT_EQ(applied().size(), c.picks.size());
    for (std::size_t i = 0; i < c.picks.size(); ++i)
        EXPECT_EQ(applied()[i], (basictest::Pairs{{"ColorRenderMode", Quil::narrow(c.picks[i])}}));
    // The list follows the model, also back through a rollback.
    if (!c.announced.empty()) {
        EXPECT_EQ(selected(dialog), Quil::widen(c.after));
    }
    EXPECT_EQ(toolkit->pendingScripts(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    TwinColour, TwinColourScope,
    ::testing::Values(
        ScopeCase{"accepted_keeps_the_last_pick",
                  {L"TwinColorBlue", L"TwinColorCyan"}, true, true, "TwinColorCyan",
                  {{"TwinColorRed", "TwinColorBlue"}, {"TwinColorBlue", "TwinColorCyan"}}, "commit"},
        ScopeCase{"cancelled_announces_the_way_back",
                  {L"TwinColorBlue", L"TwinColorCyan"}, false, true, "TwinColorRed",
                  {{"TwinColorRed", "TwinColorBlue"}, {"TwinColorBlue", "TwinColorCyan"},
                   {"TwinColorCyan", "TwinColorRed"}},
                  "rollback"},
        ScopeCase{"accepted_without_a_pick", {}, true, true, "TwinColorRed", {}, "commit"},
        ScopeCase{"unscripted_showing_is_cancelled_and_changes_nothing", {}, false, false, "TwinColorRed", {},
                  "rollback"}),
    scopeCaseName);

TEST_F(TwinColourDialog, TheListStartsAsThePageHasItAndFollowsTheModel) {
    Quil::TwinColorDialog dialog(host.get(), gui, 1);
    // The dialog itself neither selects nor changes states before the model
    // speaks: the page's own start.
    EXPECT_EQ(selected(dialog), L"(none)");
    EXPECT_EQ(stateOf(dialog, L"TwinColorWhite"), XUL::ItemNormal);
    EXPECT_EQ(stateOf(dialog, L"Auto"), XUL::ItemHidden);
    // A change made elsewhere moves the selection.
    set("ColorRenderMode", "TwinColorGreen");
    EXPECT_EQ(selected(dialog), L"TwinColorGreen");
    // Every render mode of the model has its item.
    for (const auto& mode : model().findFeature("ColorRenderMode")->options)
        EXPECT_TRUE(renderModes(dialog).contains(Quil::widen(mode))) << mode;
    // Each item and label has its text in the locale table.
    for (std::size_t i = 0; i < renderModes(dialog).getCount(); ++i) {
        const std::wstring label = renderModes(dialog).getItem(i).getText();
        EXPECT_EQ(toolkit->localize(label).find(L"$IDS_"), std::wstring::npos) << Quil::narrow(label);
    }
    for (const auto& control : dialog.dialog->getControls()) {
        const std::wstring label = control->getLabel();
        EXPECT_EQ(toolkit->localize(label).find(L"$IDS_"), std::wstring::npos) << Quil::narrow(label);
    }
}

TEST_F(TwinColourDialog, AForbiddenRenderModeIsHiddenNeverGreyed) {
    Quil::TwinColorDialog dialog(host.get(), gui, 1);
    struct Step {
        const char* paperType;
        int whiteState;
    };
    // White toner needs opaque media: transparencies forbid it.
    const Step steps[] = {{"Transparency", XUL::ItemHidden}, {"Plain", XUL::ItemNormal}, {"Transparency", XUL::ItemHidden}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.paperType);
        set("PaperType", s.paperType);
        EXPECT_EQ(stateOf(dialog, L"TwinColorWhite"), s.whiteState);
        EXPECT_EQ(stateOf(dialog, L"TwinColorRed"), XUL::ItemNormal);
        EXPECT_EQ(stateOf(dialog, L"Auto"), XUL::ItemHidden);
    }
    // A greyed item is not the dialog's doing: allowing it again makes it normal.
    auto& modes = renderModes(dialog);
    modes.setState(modes.indexOf(L"TwinColorWhite"), XUL::ItemUnavailable);
    set("PaperType", "Plain");
    EXPECT_EQ(stateOf(dialog, L"TwinColorWhite"), XUL::ItemNormal);
}

TEST_F(TwinColourDialog, AHiddenRenderModeCannotBePickedAndTheScopeStillCloses) {
    XUL::DialogScript script;
    script.steps.push_back(XUL::ScriptStep::choose(L"cmb_TwnColourList", L"TwinColorBlue"));
    // The page offers no pick of a mode that is no colour pair.
    script.steps.push_back(XUL::ScriptStep::choose(L"cmb_TwnColourList", L"Auto"));
    toolkit->scriptDialog(kPage, script);
    Quil::TwinColorDialog dialog(host.get(), gui, 1);
    EXPECT_THROW(dialog.Show(), Quil::Exception);
    // The refused step closed the dialog with cancelled: the pick before it
    // is undone.
    EXPECT_EQ(option("ColorRenderMode"), "TwinColorRed");
    EXPECT_EQ(host->scopeLog(), (std::vector<std::string>{"begin", "rollback"}));
    EXPECT_EQ(host->openScopes(), 0u);
}

TEST_F(TwinColourDialog, AModeForbiddenBeforeTheDialogOpensKeepsThePagesState) {
    // Only the model's announcements change item states; what the list shows
    // at the start is the page's.
    set("PaperType", "Transparency");
    Quil::TwinColorDialog dialog(host.get(), gui, 1);
    EXPECT_EQ(stateOf(dialog, L"TwinColorWhite"), XUL::ItemNormal);
    set("PaperType", "Plain");
    EXPECT_EQ(stateOf(dialog, L"TwinColorWhite"), XUL::ItemNormal);
    set("PaperType", "Transparency");
    EXPECT_EQ(stateOf(dialog, L"TwinColorWhite"), XUL::ItemHidden);
}

TEST_F(TwinColourDialog, WithoutItsPageTheDialogIsInert) {
    // A package folder of this process only: builds may run the suite side by side.
    const auto empty =
        std::filesystem::temp_directory_path() / ("quil_basic_no_twin_colour_page_" + std::to_string(getpid()));
    std::filesystem::create_directories(empty / "base" / "content");
    auto bare = XUL::GUI::create(XUL::Toolkit::create(empty.string()));
    {
        Quil::TwinColorDialog dialog(host.get(), bare, 1);
        EXPECT_FALSE(dialog.dialog);
        EXPECT_FALSE(dialog.list);
        EXPECT_EQ(dialog.connectionCount(), 0u);
        dialog.Show();
    }
    EXPECT_TRUE(host->scopeLog().empty());
    EXPECT_TRUE(host->dependencyContexts().empty());
    std::filesystem::remove_all(empty);
}

TEST_F(TwinColourDialog, NothingReachesADestroyedDialog) {
    SmartPtr<XUL::GUI> dialogGui;
    SmartPtr<XUL::ComboBox> list;
    {
        Quil::TwinColorDialog dialog(host.get(), gui, 1);
        dialogGui = dialog.dialog;
        list = dialog.list;
    }
    // Only the recorder is left on the model's signal; the dialog's own
    // controls no longer lead to it.
    EXPECT_EQ(model().SelectionChanged("ColorRenderMode").slotCount(), 1u);
    EXPECT_TRUE(model().EnableChanged("ColorRenderMode").empty());
    EXPECT_TRUE(list->selectionChanged.empty());
    SmartPtr<XUL::SubDialog> root(dialogGui->getRootElement());
    EXPECT_TRUE(root->accepted.empty());
    EXPECT_TRUE(root->cancelled.empty());
    set("ColorRenderMode", "TwinColorGreen");
    set("PaperType", "Transparency");
    EXPECT_EQ(option("ColorRenderMode"), "TwinColorGreen");
    EXPECT_EQ(SmartPtr<XUL::DefaultListData>(list->getData())->selectedItem(), nullptr);
}

}  // namespace
