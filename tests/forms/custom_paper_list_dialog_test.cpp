// The custom paper size list dialog: the add button's limit, deleting with
// its confirmation, cancel putting the rows back, the unit of the size column
// and accepting, which hands the rows to the printer and rebuilds the Basic
// tab's size lists.
#include <string>
#include <vector>

#include "custom_paper_dialog_fixture.h"
#include "forms/dlg_custom_paper_size.h"
#include "quil/strings.h"

namespace {

using namespace custompaper_test;
using Names = std::vector<std::wstring>;

// The test and the dialog share one list object, so rows and events can be read while the dialog
// is open, from a check step, and again after it has closed.
struct ListDialog : CustomPaperDialogs {
    SmartPtr<FormsListData> list;
    ListEvents events;

    // Has to come before run, which hands the list to the dialog. The log therefore also catches
    // what the dialog does to the list as it opens.
    void useForms(std::vector<Form> forms) {
        list = SmartPtr<FormsListData>(new FormsListData(toolkit, std::move(forms)));
        list->itemsChanged.connect(&events, &ListEvents::onEvent);
        list->selectionChanged.connect(&events, &ListEvents::onEvent);
    }
    // The script is queued first because DoModal plays it. The dialog is gone when this returns,
    // so its controls can only be looked at from a step. The result is true when the user accepts.
    bool run(Steps steps, bool accept) {
        script(kListPage, std::move(steps), accept);
        DlgCustomPaperSize dialog(host.get(), gui, list);
        return dialog.DoModal();
    }
    Names names() const {
        Names out;
        for (const auto& r : list->rows) out.push_back(r.name);
        return out;
    }
    static bool enabled(XUL::UserAgent& a, const wchar_t* id) { return in(a, id)->isEnabled(); }
    // The detail dialog's scripted user adding a paper.
    void willAdd(const wchar_t* name, const wchar_t* width, const wchar_t* height) {
        // Width and height are typed in the unit currently set, which is why callers set
        // CusPapSizUnit to MM: 120 then becomes 120000. Two scripts queued for this page are used
        // in the order they were queued.
        script(kDetailPage,
               {XUL::ScriptStep::type(L"name", name), XUL::ScriptStep::type(L"width", width),
                XUL::ScriptStep::type(L"height", height)},
               true);
    }
    // Clicks delete as the button's signal would, whatever its state.
    static XUL::ScriptStep pressDelete() {
        return check([](XUL::UserAgent& a) {
            SmartPtr<XUL::Button> button = in<XUL::Button>(a, L"buton_delete");
            // With no row selected the button is disabled, so going through the signal is what
            // lets the Delete cases reach the handler's own checks.
            button->clicked.emit(Quil::EventArg<XUL::Button>(button));
        });
    }
};

std::vector<Form> papers(int count) {
    std::vector<Form> out;
    for (int i = 0; i < count; ++i) out.emplace_back(L"P" + std::to_wstring(100 + i), 100000 + i * 1000, 200000);
    return out;
}

// --- The add button and the limit ---

struct LimitCase {
    const char* name;
    const char* limit;  // null: not configured
    int rows;
    bool addAtOpen;
    bool addAfterDelete;
    int effectiveLimit;
};

// GoogleTest prints a parameter through this; without it a failure would show the struct as raw
// bytes.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

struct AddButtonLimit : ListDialog, ::testing::WithParamInterface<LimitCase> {};

TEST_P(AddButtonLimit, EnablesAddWhileTheRowsAreBelowTheLimit) {
    const LimitCase& c = GetParam();
    // Left unset for null, so that a missing key is tested rather than an empty value.
    if (c.limit) host->getConfig()["quillnest.custompaper.limit"] = c.limit;
    useForms(papers(c.rows));
    std::vector<bool> add;
    Steps steps = {check([&](XUL::UserAgent& a) { add.push_back(enabled(a, L"button_add")); })};
    if (c.rows > 0) {
        steps.push_back(XUL::ScriptStep::click(L"buton_delete"));
        steps.push_back(check([&](XUL::UserAgent& a) { add.push_back(enabled(a, L"button_add")); }));
        // The confirmation opens while the list dialog's script is running, so its answer has to
        // be queued before run.
        script(kDeletePage, {}, true);
    }
    run(steps, false);
    EXPECT_EQ(add.front(), c.addAtOpen);
    if (c.rows > 0) {
        EXPECT_EQ(add.back(), c.addAfterDelete);
    }
    EXPECT_EQ(CustomPaperLimit(*host), c.effectiveLimit);
}

// Twenty rows disable the button under a limit of 5 as well as of 20, so for "5 papers" it is the
// state after the delete that tells them apart: 19 rows are below 20 but not below 5.
const LimitCase kLimitCases[] = {
    {"TwentyOfTwenty", "20", 20, false, true, 20},
    {"NineteenOfTwenty", "20", 19, true, true, 20},
    {"MissingTakesTwenty", nullptr, 20, false, true, 20},
    {"NotANumberTakesTwenty", "many", 20, false, true, 20},
    {"PartlyANumberTakesTwenty", "5 papers", 20, false, true, 20},
    {"BlanksAroundANumber", " 3 ", 3, false, true, 3},
    {"ZeroAllowsNone", "0", 0, false, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Limit, AddButtonLimit, ::testing::ValuesIn(kLimitCases),
                         [](const ::testing::TestParamInfo<LimitCase>& i) { return std::string(i.param.name); });

// --- Deleting ---

struct DeleteCase {
    const char* name;
    int rows;
    std::size_t selected;
    bool confirm;
    bool asked;
    Names left;
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

struct Delete : ListDialog, ::testing::WithParamInterface<DeleteCase> {};

TEST_P(Delete, RemovesTheSelectedRowOnlyOnceConfirmed) {
    const DeleteCase& c = GetParam();
    useForms({{L"A", 100000, 148000}, {L"B", 110000, 148000}, {L"C", 120000, 148000}});
    list->rows.resize(static_cast<std::size_t>(c.rows));
    // Written straight to the field, so no selection event is raised. An index of 5 with three
    // rows means that no row is selected.
    list->selectedIndex = c.selected;
    script(kDeletePage, {}, c.confirm);
    Names during;
    // The names are taken while the dialog is open because run cancels it, and cancelling puts a
    // deleted row back.
    run({pressDelete(), check([&](XUL::UserAgent&) { during = names(); })}, false);
    EXPECT_EQ(during, c.left);
    const auto shown = dialogsShown();
    EXPECT_EQ(std::find(shown.begin(), shown.end(), std::wstring(kDeletePage) + (c.confirm ? L" accepted" : L" cancelled")) !=
                  shown.end(),
              c.asked);
}

const DeleteCase kDeleteCases[] = {
    {"SelectedRowConfirmed", 3, 1, true, true, {L"A", L"C"}},
    {"SelectedRowDeclined", 3, 1, false, true, {L"A", L"B", L"C"}},
    // The confirmation is asked, but there is nothing to remove.
    {"NoRowSelected", 3, 5, true, true, {L"A", L"B", L"C"}},
    {"NoRows", 0, 0, true, false, {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, Delete, ::testing::ValuesIn(kDeleteCases),
                         [](const ::testing::TestParamInfo<DeleteCase>& i) { return std::string(i.param.name); });

TEST_F(ListDialog, DeleteButtonFollowsTheSelection) {
    useForms({{L"A", 100000, 148000}, {L"B", 110000, 148000}});
    // Two is one past the last row, so the button starts disabled. Choosing B enables it, and
    // select(7), called on the list rather than through a control, disables it again: the button
    // follows the list's selection whoever changes it.
    list->selectedIndex = 2;
    std::vector<bool> seen;
    const auto note = [&](XUL::UserAgent& a) { seen.push_back(enabled(a, L"buton_delete")); };
    run({check(note), XUL::ScriptStep::choose(L"CustomPapers", L"B"), check(note), check([&](XUL::UserAgent&) {
             list->select(std::size_t(7));
         }),
         check(note)},
        false);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
}

// --- Cancel and accept ---

TEST_F(ListDialog, CancelPutsBackTheRowsInTheirOrderAndHandsNothingOver) {
    // The order C, A, B is not alphabetical, so rows that came back sorted instead of in their old
    // order would show.
    Quil::StandIn::setPrinterForms(L"P1", {{L"C", 120000, 148000}, {L"A", 100000, 148000}, {L"B", 110000, 148000}});
    useForms(GetCustomPapers(Quil::PrinterKey(L"P1")));
    // Reading the calls also clears them, so the check below sees only what the dialog run causes.
    formCalls();
    set("CusPapSizUnit", "MM");
    willAdd(L"D", L"130", L"180");
    willAdd(L"E", L"140", L"180");
    script(kDeletePage, {}, true);
    Names during;
    EXPECT_FALSE(run({XUL::ScriptStep::click(L"button_add"), XUL::ScriptStep::click(L"button_add"),
                      XUL::ScriptStep::choose(L"CustomPapers", L"A"), XUL::ScriptStep::click(L"buton_delete"),
                      check([&](XUL::UserAgent&) { during = names(); })},
                     false));
    EXPECT_EQ(during, (Names{L"C", L"B", L"D", L"E"}));
    EXPECT_EQ(names(), (Names{L"C", L"A", L"B"}));
    EXPECT_TRUE(list->backupRows.empty());
    EXPECT_TRUE(formCalls().empty());
    EXPECT_EQ(Quil::StandIn::printerForms(L"P1").size(), 3u);
    SmartPtr<XUL::ComboBox> original(gui->findControl(L"OriginalPaperSize"));
    // Guards the loop below, which would pass without checking anything on an empty list.
    EXPECT_FALSE(original->getData()->getCount() == 0);
    // Searching backwards from position 0 can match only at the start, so each value is checked
    // for the OPS_ prefix that custom papers get on accept.
    for (std::size_t i = 0; i < original->getData()->getCount(); ++i)
        EXPECT_NE(original->getData()->getItem(i).getValue().rfind(L"OPS_", 0), 0u);
}

TEST_F(ListDialog, AcceptHandsTheRowsToThePrinterAndRebuildsTheSizeLists) {
    Quil::StandIn::setPrinterForms(L"P1", {{L"Label A", 100000, 148000}});
    useForms(GetCustomPapers(Quil::PrinterKey(L"P1")));
    formCalls();
    set("CusPapSizUnit", "MM");
    willAdd(L"Postcard", L"120", L"180");
    script(kDeletePage, {}, true);
    EXPECT_TRUE(run({XUL::ScriptStep::choose(L"CustomPapers", L"Label A"), XUL::ScriptStep::click(L"buton_delete"),
                     XUL::ScriptStep::click(L"button_add")},
                    true));
    // The delete reaches the printer before the add, and the typed 120 x 180 arrives as 120000 x
    // 180000.
    EXPECT_EQ(formCalls(), (std::vector<std::string>{"Form.Delete [P1] Label A", "Form.Add [P1] Postcard: 120000 x 180000"}));
    EXPECT_EQ(Quil::StandIn::printerForms(L"P1"),
              (std::vector<Quil::StandIn::PrinterForm>{{L"Postcard", 120000, 180000}}));
    EXPECT_TRUE(list->backupRows.empty());
    for (const auto& [id, value] : {std::pair{L"OriginalPaperSize", L"OPS_Postcard"}, std::pair{L"PrintPaperSize", L"PPS_Postcard"}}) {
        SCOPED_TRACE(Quil::narrow(id));
        SmartPtr<XUL::ComboBox> combo(gui->findControl(id));
        XUL::ListItem& last = combo->getData()->getItem(combo->getData()->getCount() - 1);
        EXPECT_EQ(last.getValue(), value);
        EXPECT_EQ(last.getText(), L"Postcard (120.0 x 180.0mm)");
    }
}

TEST_F(ListDialog, AddingANameTheListHasAsksBeforeOverwriting) {
    useForms({{L"A4 Custom", 100000, 148000}, {L"B", 110000, 148000}});
    set("CusPapSizUnit", "MM");
    willAdd(L"a4 custom", L"150", L"200");
    script(kOverwritePage, {}, true);
    willAdd(L"B", L"160", L"200");
    script(kOverwritePage, {}, false);
    Names during;
    // Copied while the dialog is open, since cancelling restores the old width of 100000.
    std::int32_t overwrittenWidth = 0;
    run({XUL::ScriptStep::click(L"button_add"), XUL::ScriptStep::click(L"button_add"), check([&](XUL::UserAgent&) {
             during = names();
             overwrittenWidth = list->rows[0].width;
         })},
        false);
    // The first one overwrote its row in place, the second was declined.
    EXPECT_EQ(during, (Names{L"a4 custom", L"B"}));
    EXPECT_EQ(overwrittenWidth, 150000);
    // One event for the whole run: the overwrite announces row 0 as changed and adds nothing, and
    // the declined question raises no event. Putting the rows back on cancel raises none either.
    EXPECT_EQ(events.events, (std::vector<std::string>{"2:0"}));
}

TEST_F(ListDialog, ADetailDialogCancelledAddsNothing) {
    useForms({{L"A", 100000, 148000}});
    set("CusPapSizUnit", "MM");
    script(kDetailPage, {XUL::ScriptStep::type(L"name", L"New")}, false);
    Names during;
    run({XUL::ScriptStep::click(L"button_add"), check([&](XUL::UserAgent&) { during = names(); })}, false);
    EXPECT_EQ(during, (Names{L"A"}));
    EXPECT_TRUE(events.events.empty());
}

// --- The unit of the size column ---

struct UnitCase {
    const char* name;
    const char* unitAtOpen;
    bool inchRegion;
    const wchar_t* chosen;  // null: none
    const char* unitAfter;
    std::vector<std::string> events;
    std::wstring firstSize;
};

void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.name; }

struct UnitSwitch : ListDialog, ::testing::WithParamInterface<UnitCase> {};

TEST_P(UnitSwitch, RelabelsEveryRowOnceAndOnlyOnAChange) {
    const UnitCase& c = GetParam();
    // Needed before the dialog opens, as that is when RegionUnit is resolved to INCH or MM.
    Quil::StandIn::setInchRegion(c.inchRegion);
    set("CusPapSizUnit", c.unitAtOpen);
    useForms({{L"A", 215900, 279400}, {L"B", 100000, 148000}});
    std::wstring shown;
    Steps steps;
    if (c.chosen) steps.push_back(XUL::ScriptStep::choose(L"CusPapSizUnit", c.chosen));
    steps.push_back(check([&](XUL::UserAgent& a) {
        // A notification that changes nothing relabels nothing.
        const std::string unit = option("CusPapSizUnit");
        // Old and new value are equal here. If the handler passed this on, the list would announce
        // both rows once more, because SetAllUnitsInch and SetAllUnitsMm do not check whether the
        // unit differs.
        ModelSelectionChange same{"CusPapSizUnit", Quil::Property(unit), Quil::Property(unit)};
        model().SelectionChanged("CusPapSizUnit").emit(same);
        // A failed cast leaves shown empty, so the comparison fails instead of the test crashing.
        auto* row = dynamic_cast<XUL::ListViewItem*>(&in<XUL::ListView>(a, L"CustomPapers")->getData()->getItem(0));
        shown = row ? row->getColumnTexts()[1] : L"";
    }));
    run(steps, false);
    // The dialog was cancelled, yet the chosen unit stays: cancelling restores the rows, not this
    // option.
    EXPECT_EQ(option("CusPapSizUnit"), c.unitAfter);
    EXPECT_EQ(events.events, c.events);
    EXPECT_EQ(shown, c.firstSize);
}

// InchesToMillimetres gets one pair of events from opening in inches and one from the choice. Rows
// start in millimetres, so MillimetresToInches gets only the pair from the choice. 215900 / 25400
// gives 8.50 and 279400 / 25400 gives 11.00.
const UnitCase kUnitCases[] = {
        // The resolved unit is announced like any change, and inches are then
    // set once more as the dialog opens in them.
    {"RegionUnitInAnInchRegion", "RegionUnit", true, nullptr, "INCH", {"2:0", "2:1", "2:0", "2:1"}, L"8.50 x 11.00 inch"},
    {"RegionUnitInAMetricRegion", "RegionUnit", false, nullptr, "MM", {"2:0", "2:1"}, L"215.9 x 279.4 mm"},
    {"InchesToMillimetres", "INCH", false, L"MM", "MM", {"2:0", "2:1", "2:0", "2:1"}, L"215.9 x 279.4 mm"},
    {"MillimetresToInches", "MM", true, L"INCH", "INCH", {"2:0", "2:1"}, L"8.50 x 11.00 inch"},
};

INSTANTIATE_TEST_SUITE_P(Units, UnitSwitch, ::testing::ValuesIn(kUnitCases),
                         [](const ::testing::TestParamInfo<UnitCase>& i) { return std::string(i.param.name); });

TEST_F(ListDialog, ShowsTheRowsAsAPersonReadsThem) {
    useForms({{L"A", 215900, 279400}});
    set("CusPapSizUnit", "MM");
    SmartPtr<XUL::ListViewData> bound;
    run({check([&](XUL::UserAgent& a) { bound = in<XUL::ListView>(a, L"CustomPapers")->getData(); })}, false);
    // The list view works on the list object itself, not on a copy.
    EXPECT_EQ(bound, SmartPtr<XUL::ListViewData>(list));
    EXPECT_EQ(toolkit->localize(bound->getColumnHeaders()[1]), L"Size");
}

}  // namespace
