// The job options of the Others tab: each check box and list against its
// feature both ways, the masking of the department code, fast print and
// the resolution, the letterhead and blank-page permissions, and the
// default menu list.
#include <gtest/gtest.h>

#include "others_fixture.h"

namespace others_test {
namespace {

struct JobOptions : OthersFixture {
    void SetUp() override {
        OthersFixture::SetUp();
        // ID print and job retention are offered only on request.
        host->getConfig()["quillnest.supportss.enable"] = "2";
        host->getConfig()["quillnest.driver.JobRetentionSupport"] = "1";
    }
    void click(const char* id) { XUL::UserAgent(gui).click(Quil::widen(id)); }
    void choose(const char* id, const char* value) { XUL::UserAgent(gui).choose(Quil::widen(id), Quil::widen(value)); }
    bool checked(const char* id) { return control<XUL::CheckBox>(id)->isChecked(); }
    SmartPtr<XUL::DefaultListData> list(const char* id) {
        return SmartPtr<XUL::DefaultListData>(control<XUL::ComboBox>(id)->getData());
    }
    // The index of an empty list is not below its count, and that reads as "(none)" instead of
    // reaching for an item that is not there.
    std::string selected(const char* id) {
        auto data = list(id);
        const std::size_t i = data->getSelectedIndex();
        return i < data->getCount() ? Quil::narrow(data->getItem(i).getValue()) : std::string("(none)");
    }
};

// The control's id and its feature are kept apart because they need not match: "ePTKWJobTonerSave"
// drives "TonerSave", while "IDPrintEnable" is both.
struct CheckBoxCase {
    const char* name;
    const char* id;
    const char* feature;
};

void PrintTo(const CheckBoxCase& c, std::ostream* os) { *os << c.name; }

const CheckBoxCase kCheckBoxes[] = {
    {"toner_save", "ePTKWJobTonerSave", "TonerSave"},
    {"blank_pages", "ePTKWJobNoPrintBlankPages", "NoPrintBlankPages"},
    {"letterhead", "ePTKWJobLetterHead", "LetterHead"},
    {"department_code_mask", "chk_deptmask", "chk_deptmask"},
    {"id_print", "IDPrintEnable", "IDPrintEnable"},
};

struct CheckBoxes : JobOptions, ::testing::WithParamInterface<CheckBoxCase> {};

TEST_P(CheckBoxes, ControlToOption) {
    const CheckBoxCase& c = GetParam();
    attachTab();
    const bool before = checked(c.id);
    // Two clicks, one each way, whichever state the box starts in: a box that starts checked
    // expects False and then True. The second click brings back the start.
    for (bool expected : {!before, before}) {
        host->clearTransitionLog();
        click(c.id);
        // Only the first transition since the click is compared, so further ones that a handler
        // sets off do not matter here.
        EXPECT_EQ(transitions().front(), std::string(c.feature) + "=" + (expected ? "True" : "False"));
        EXPECT_EQ(option(c.feature), expected ? "True" : "False");
        EXPECT_EQ(checked(c.id), expected);
    }
}

TEST_P(CheckBoxes, OptionToControl) {
    const CheckBoxCase& c = GetParam();
    attachTab();
    // The last "True" follows a "False", so it is a change even when the option was "True" to
    // begin with and the first step changed nothing.
    for (const char* value : {"True", "False", "True"}) {
        SCOPED_TRACE(value);
        set(c.feature, value);
        EXPECT_EQ(checked(c.id), std::string(value) == "True");
    }
}

INSTANTIATE_TEST_SUITE_P(Others, CheckBoxes, ::testing::ValuesIn(kCheckBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

// Watches the mask option before the tab's own handler sees it.
struct MaskWatcher : Quil::SignalTarget {
    SmartPtr<XUL::TextBox> box;
    std::vector<bool> maskedWhenAnnounced;
    // The mode is sampled at the moment of the call; reading it after the click would not tell
    // which handler had set it.
    void seen(ModelSelectionChange&) { maskedWhenAnnounced.push_back(box->isPasswordMode()); }
};

TEST_F(JobOptions, TheMaskCheckBoxMasksTheCodeBeforeTheModelHearsOfIt) {
    attachTab();
    MaskWatcher watcher;
    watcher.box = control<XUL::TextBox>("DepartmentCode");
    // Connected in front, the watcher runs before the tab's handler for the option. A mode already
    // changed at that point must come from the check box's own handler.
    model().SelectionChanged("chk_deptmask").connectFront(&watcher, &MaskWatcher::seen);
    EXPECT_TRUE(watcher.box->isPasswordMode());
    click("chk_deptmask");
    click("chk_deptmask");
    // The box starts masked, so the first click unmasks it and is announced with false; the second
    // masks it again and is announced with true.
    EXPECT_EQ(watcher.maskedWhenAnnounced, (std::vector<bool>{false, true}));
}

TEST_F(JobOptions, TheMaskOptionMasksTheCode) {
    attachTab();
    auto box = control<XUL::TextBox>("DepartmentCode");
    box->setText(L"Sales-7");
    set("chk_deptmask", "False");
    EXPECT_FALSE(box->isPasswordMode());
    EXPECT_EQ(box->getDisplayText(), L"Sales-7");
    set("chk_deptmask", "True");
    EXPECT_TRUE(box->isPasswordMode());
    EXPECT_EQ(box->getDisplayText(), L"*******");
}

TEST_F(JobOptions, IdPrintOptionEnablesTheSettingsButton) {
    attachTab();
    auto button = control("but_IDPrint");
    EXPECT_FALSE(button->isEnabled());  // as the page has it
    set("IDPrintEnable", "True");
    EXPECT_TRUE(button->isEnabled());
    set("IDPrintEnable", "False");
    EXPECT_FALSE(button->isEnabled());
}

struct ListCase {
    const char* name;
    const char* id;
    const char* feature;
    const char* value;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

struct Lists : JobOptions, ::testing::WithParamInterface<ListCase> {};

TEST_P(Lists, ControlToOption) {
    const ListCase& c = GetParam();
    set("UserAuthenticationType", "LDAP");
    set("LDAPServerNames", "alpha#beta");
    // The authentication type and the server names are chosen before the tab attaches, so its LDAP
    // list has "beta" to offer; "alpha#beta" names two servers, parted by "#".
    attachTab();
    host->clearTransitionLog();
    choose(c.id, c.value);
    // The whole log is compared: a choice makes one transition, and the list's own reaction to it
    // writes nothing more.
    EXPECT_EQ(transitions(), Lines{std::string(c.feature) + "=" + c.value});
    EXPECT_EQ(selected(c.id), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Others, Lists,
    ::testing::Values(ListCase{"default_menu", "cmb_DefMenSet", "DefMenuSettings", "cmb_DefMenSet_tab_finishing"},
                      ListCase{"job_retention", "JobRetentionPeriod", "JobRetentionPeriod", "_7Days"},
                      ListCase{"ldap_server", "LDAP", "LDAP", "beta"}),
    [](const auto& info) { return std::string(info.param.name); });

// The list of a feature selects the first item of the new option that can
// be chosen; an option it cannot show leaves the selection alone. A second
// "_7Days" item follows the page's four.
struct OptionToListCase {
    const char* name;
    std::vector<std::size_t> greyed;  // items of "JobRetentionPeriod" put in state 1
    const char* option;
    std::size_t selected;
};

void PrintTo(const OptionToListCase& c, std::ostream* os) { *os << c.name; }

struct OptionToList : JobOptions, ::testing::WithParamInterface<OptionToListCase> {};

TEST_P(OptionToList, SelectsTheFirstItemThatCanBeChosen) {
    const OptionToListCase& c = GetParam();
    attachTab();
    auto data = list("JobRetentionPeriod");
    // The added item gets index 4, after the page's 0 to 3, and shares its value with item 2.
    data->pushBack(L"Seven days again", L"_7Days");
    for (std::size_t i : c.greyed) data->getItem(i).setGreyed(true);
    set("JobRetentionPeriod", c.option);
    EXPECT_EQ(data->getSelectedIndex(), c.selected);
}

// "_7Days" is at 2 and 4, "_30Days" at 3. With 2 greyed the search goes on to 4. With both greyed,
// or with 3 greyed for "_30Days", nothing can be chosen and the selection stays at 0, where it
// began.
INSTANTIATE_TEST_SUITE_P(Others, OptionToList,
                         ::testing::Values(OptionToListCase{"an_item_of_the_option", {}, "_30Days", 3},
                                           OptionToListCase{"the_first_of_two", {}, "_7Days", 2},
                                           OptionToListCase{"a_greyed_first_passed_over", {2}, "_7Days", 4},
                                           OptionToListCase{"its_only_item_greyed", {3}, "_30Days", 0},
                                           OptionToListCase{"both_greyed", {2, 4}, "_7Days", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JobOptions, AnOptionTheListLacksLeavesTheSelection) {
    attachTab();
    set("JobRetentionPeriod", "_1Day");
    // The event is made by hand and passed straight to the handler, so the model's option stays
    // "_1Day" and only the list's answer to a value it does not have is tested.
    ModelSelectionChange e{"JobRetentionPeriod", Quil::Property("_1Day"), Quil::Property("_2Years")};
    plugin->OnListOptionChanged(e);
    EXPECT_EQ(selected("JobRetentionPeriod"), "_1Day");
}

struct DefMenuCase {
    const char* name;
    const char* value;
    bool greyed;  // the Finishing tab's item
    const char* after;
};

void PrintTo(const DefMenuCase& c, std::ostream* os) { *os << c.name; }

struct DefaultMenu : JobOptions, ::testing::WithParamInterface<DefMenuCase> {};

TEST_P(DefaultMenu, SelectsTheTabOrFallsBackToTheFirst) {
    const DefMenuCase& c = GetParam();
    attachTab();
    set("DefMenuSettings", "cmb_DefMenSet_tab_others");
    // Item 1 is greyed only after the Others tab has been selected. That earlier selection matters
    // too: a fall-back to the first item then shows as a move and not as a list left alone.
    if (c.greyed) list("cmb_DefMenSet")->getItem(std::size_t{1}).setGreyed(true);
    set("DefMenuSettings", c.value);
    // The fall-back is not confined to the list: the option is rewritten as well, so
    // "cmb_DefMenSet_tab_gone" ends as "cmb_DefMenSet_tab_basic" in both places.
    EXPECT_EQ(option("DefMenuSettings"), c.after);
    EXPECT_EQ(selected("cmb_DefMenSet"), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Others, DefaultMenu,
    ::testing::Values(DefMenuCase{"a_tab_offered", "cmb_DefMenSet_tab_finishing", false, "cmb_DefMenSet_tab_finishing"},
                      DefMenuCase{"a_greyed_tab", "cmb_DefMenSet_tab_finishing", true, "cmb_DefMenSet_tab_basic"},
                      DefMenuCase{"a_tab_not_offered", "cmb_DefMenSet_tab_gone", false, "cmb_DefMenSet_tab_basic"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JobOptions, AnEmptyDefaultMenuListChangesNothing) {
    attachTab();
    // An empty list has no first item to fall back to. The option must then keep the value it was
    // given, and no second transition may follow.
    control<XUL::ComboBox>("cmb_DefMenSet")->setData(Quil::makeObject<XUL::DefaultListData>());
    host->clearTransitionLog();
    set("DefMenuSettings", "cmb_DefMenSet_tab_gone");
    EXPECT_EQ(transitions(), Lines{"DefMenuSettings=cmb_DefMenSet_tab_gone"});
    EXPECT_EQ(option("DefMenuSettings"), "cmb_DefMenSet_tab_gone");
}

struct ResolutionCase {
    const char* name;
    const char* resolution;
    bool fast;
};

void PrintTo(const ResolutionCase& c, std::ostream* os) { *os << c.name; }

struct Resolution : JobOptions, ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(Resolution, OptionToFastPrint) {
    const ResolutionCase& c = GetParam();
    attachTab();
    // The box starts opposite to the expected state, so the test cannot pass unless the handler
    // sets it.
    control<XUL::CheckBox>("FastPrint")->setChecked(!c.fast);
    // The old value is "_600dpi" in each case, even when the new one is the same: the handler has
    // to go by the new value alone. The comparison is exact, so "_300DPI" does not count as fast.
    ModelSelectionChange e{"Resolution", Quil::Property("_600dpi"), Quil::Property(c.resolution)};
    plugin->OnResolutionChanged(e);
    EXPECT_EQ(checked("FastPrint"), c.fast);
}

INSTANTIATE_TEST_SUITE_P(Others, Resolution,
                         ::testing::Values(ResolutionCase{"fast", "_300dpi", true},
                                           ResolutionCase{"normal", "_600dpi", false},
                                           ResolutionCase{"any_other", "_1200dpi", false},
                                           ResolutionCase{"case_differs", "_300DPI", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JobOptions, FastPrintToResolution) {
    attachTab();
    click("FastPrint");
    EXPECT_EQ(option("Resolution"), "_300dpi");
    click("FastPrint");
    EXPECT_EQ(option("Resolution"), "_600dpi");
}

TEST_F(JobOptions, FastPrintIsShownWhileItsResolutionIsAllowed) {
    attachTab();
    // Choosing "TwinColor" takes the fast resolution away and the box follows by hiding; "Auto"
    // brings both back.
    auto box = control("FastPrint");
    set("Color", "TwinColor");
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(box->isEnabled());  // hidden, not disabled
    set("Color", "Auto");
    EXPECT_TRUE(box->isVisible());
    // Events for the other resolution change nothing.
    ModelEnableChange other{"Resolution", Quil::Property("_600dpi"), false};
    // The event says that "_600dpi" is no longer allowed. A handler that looked only at the
    // feature would hide the box here, so it has to look at the option too.
    plugin->OnResolutionEnableChanged(other);
    EXPECT_TRUE(box->isVisible());
}

TEST_F(JobOptions, BlankPagesFollowThePermissionOfTheOptionAnnounced) {
    attachTab();
    // "Booklet" takes away the permission for this feature and the box is disabled; "LongEdge"
    // gives it back.
    auto box = control("ePTKWJobNoPrintBlankPages");
    set("_2SidePrinting", "Booklet");
    EXPECT_FALSE(box->isEnabled());
    set("_2SidePrinting", "LongEdge");
    EXPECT_TRUE(box->isEnabled());
}

TEST_F(JobOptions, LetterheadIsEnabledOnlyWhileBothOptionsAreAllowed) {
    // A second rule that forbids "False" on its own condition.
    useModel(defaultModelWith({{"</permissions>", R"(<forbid feature="LetterHead" option="False">
      <when feature="TonerSave" option="True"/>
    </forbid></permissions>)"}}));
    // The model is exchanged before the tab attaches, so the tab starts out with the added rule.
    attachTab();
    auto box = control("ePTKWJobLetterHead");
    struct Step {
        const char* feature;
        const char* value;
        bool enabled;
    };
    // The steps build on one another. In the third "True" is allowed again, but TonerSave is still
    // "True" and keeps "False" forbidden, so the box remains disabled until the fourth lifts that
    // too. A check of "True" alone would enable it one step early.
    const Step steps[] = {
        {"_2SidePrinting", "Booklet", false},  // "True" forbidden
        {"TonerSave", "True", false},          // both forbidden
        {"_2SidePrinting", "LongEdge", false},  // "False" still forbidden
        {"TonerSave", "False", true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.feature) + "=" + s.value);
        set(s.feature, s.value);
        EXPECT_EQ(box->isEnabled(), s.enabled);
    }
}

}  // namespace
}  // namespace others_test
