// A person's actions on the controls, and the silent setters.
#include <cwctype>

#include "support/test_cases.h"
#include "xul_fixture.h"

namespace {

using namespace xultest;

// The tests below all act on this one page, through a UserAgent that plays the person, while a
// Recorder turns the signals it is connected to into lines of text whose order can be compared.
// Actions either emit signals or fail with a message that names the control and the reason;
// setters emit nothing. The case tables depend on the page's order and starting state: in "size",
// item 0 is selected, 1 is unavailable, 2 is hidden, 3 repeats the value of 0 and 4 is "Letter".
// The radios "inch" and "b" start checked, and the third tab is hidden.
const char* kPage = R"(<tabpanel id="root">
  <tabpage id="first" label="First">
    <button id="go" label="Go"/>
    <link id="web" label="Web"/>
    <checkbox id="flag"/>
    <radiogroup id="units">
      <radio id="inch" checked="true"/>
      <radio id="mm"/>
    </radiogroup>
    <radio id="a" group="letters"/>
    <vbox id="other">
      <radio id="b" group="letters" checked="true"/>
    </vbox>
    <combobox id="size">
      <item value="A4" label="A4" selected="true"/>
      <item value="A3" label="A3" state="1"/>
      <item value="B5" label="B5" state="2"/>
      <item value="A4" label="A4 again"/>
      <item value="Letter" label="Letter"/>
    </combobox>
    <listbox id="nup"><item value="None"/><item value="_2in1"/></listbox>
    <textbox id="name" maxlength="5"/>
    <textbox id="code" type="password"/>
    <textbox id="copies" type="integer" min="1" max="999" value="1"/>
    <textbox id="shift" type="float" decimalplaces="1" min="0" max="30" increment="0.1"/>
    <textbox id="summary" readonly="true"/>
    <vbox id="hidden" hidden="true"><button id="inside"/></vbox>
    <vbox id="off" disabled="true"><checkbox id="offbox"/></vbox>
  </tabpage>
  <tabpage id="second" label="Second"/>
  <tabpage id="third" label="Third" hidden="true"/>
</tabpanel>)";

// Members are initialised in the order they are declared, and each needs the one before: the
// toolkit comes from the package and the document from the toolkit. Keep that order.
class UserActions : public ::testing::Test {
protected:
    ScratchPackage package;
    SmartPtr<Toolkit> toolkit = package.toolkit();
    SmartPtr<GUI> gui = GUI::create(toolkit);
    Recorder r;

    void SetUp() override {
        gui->addOverlayText(kPage, L"page.xul");
        // The document must be shown before a person can act on it; a click before that is refused
        // as "not on screen".
        gui->show();
    }
    UserAgent user() { return UserAgent(gui); }
    // Finds a control and converts it to T. A wrong id and a wrong type both end in an empty
    // pointer and are reported with the id. The check does not stop the test, and the pointer is
    // returned either way.
    template <class T>
    SmartPtr<T> get(const wchar_t* id) {
        SmartPtr<T> c(gui->findControl(id));
        EXPECT_TRUE(c) << narrow(id);
        return c;
    }
};

TEST_F(UserActions, ClickingButtonsLabelsAndCheckBoxesEmitsTheirSignals) {
    // A link is reached through the Label class and emits its own clicked signal, logged here as
    // "label web".
    get<Button>(L"go")->clicked.connect(&r, &Recorder::onButton);
    get<Label>(L"web")->clicked.connect(&r, &Recorder::onLabel);
    get<Toggle>(L"flag")->toggled.connect(&r, &Recorder::onToggle);
    user().click(L"go");
    user().click(L"web");
    user().click(L"flag");
    user().click(L"flag");
    EXPECT_EQ(r.log, (std::vector<std::string>{"clicked go", "label web", "toggled flag on", "toggled flag off"}));
}

TEST_F(UserActions, RadioGroupsCheckOneAndSignalOnlyTheClickedOne) {
    // All four radios are connected, so a signal from the radio that loses its check would show up
    // in the log. Two lines after three clicks mean that "inch" and "b" were unchecked silently.
    for (const wchar_t* id : {L"inch", L"mm", L"a", L"b"}) get<Toggle>(id)->toggled.connect(&r, &Recorder::onToggle);
    user().click(L"mm");
    EXPECT_FALSE(get<Toggle>(L"inch")->isChecked());
    EXPECT_TRUE(get<Toggle>(L"mm")->isChecked());
    user().click(L"mm");  // already checked: nothing
    // The "group" attribute ties radios across containers.
    user().click(L"a");
    EXPECT_FALSE(get<Toggle>(L"b")->isChecked());
    EXPECT_EQ(r.log, (std::vector<std::string>{"toggled mm on", "toggled a on"}));
    // Setting a radio is silent and keeps the group to one checked.
    get<RadioButton>(L"inch")->setChecked(true);
    EXPECT_FALSE(get<Toggle>(L"mm")->isChecked());
    EXPECT_EQ(r.log.size(), 2u);
    // The group holds two radios, yet getGroup() of "inch" has one entry, so its size is not the
    // number of radios in the group.
    EXPECT_EQ(get<RadioButton>(L"inch")->getGroup().size(), 1u);
}

// Each combo line gives the index from the signal and then what is selected at that moment. The
// two agree, so a handler that reads the control already finds the new choice.
TEST_F(UserActions, ChoosingMovesTheSelectionFirstThenSignals) {
    get<ComboBox>(L"size")->selectionChanged.connect(&r, &Recorder::onCombo);
    get<ListBox>(L"nup")->selectionChanged.connect(&r, &Recorder::onList);
    user().choose(L"size", L"Letter");
    user().chooseIndex(L"size", 3);  // the second "A4", by position
    // Item 3 is selected now and also has the value "A4". Choosing by value still moves to item 0,
    // because it takes the first match and does not look at the current item.
    user().choose(L"size", L"A4");   // by value: the first one
    user().chooseIndex(L"nup", 1);
    EXPECT_EQ(r.log, (std::vector<std::string>{"combo size 4 selected 4", "combo size 3 selected 3",
                                               "combo size 0 selected 0", "list nup 1"}));
}

struct ChoiceCase {
    const char* name;
    // A plain function pointer: the lambdas in the table capture nothing, and the test passes the
    // agent in when it runs the case.
    void (*act)(UserAgent);
    // Part of the expected message, not the whole of it.
    const char* why;
};
CASE_PRINTS_ITS_NAME(ChoiceCase)

const ChoiceCase kChoiceCases[] = {
    {"unavailable item", [](UserAgent u) { u.choose(L"size", L"A3"); }, "item 'A3' is unavailable"},
    {"hidden item", [](UserAgent u) { u.chooseIndex(L"size", 2); }, "item 'B5' is hidden"},
    {"missing value", [](UserAgent u) { u.choose(L"size", L"Ledger"); }, "no item 'Ledger'"},
    {"index past the end", [](UserAgent u) { u.chooseIndex(L"size", 5); }, "no item at index 5"},
    {"not a list", [](UserAgent u) { u.choose(L"go", L"x"); }, "not a list"},
};

using RefusedChoice = WithCases<UserActions, ChoiceCase>;

TEST_P(RefusedChoice, UnavailableHiddenAndMissingItemsCannotBeChosen) {
    const ChoiceCase& c = GetParam();
    get<ComboBox>(L"size")->selectionChanged.connect(&r, &Recorder::onCombo);
    const std::string msg = errorOf([&] { c.act(user()); });
    EXPECT_NE(msg.find(c.why), std::string::npos) << msg;
    EXPECT_TRUE(r.log.empty());
    // A refused choice must leave the item that the page selected, besides emitting nothing.
    EXPECT_EQ(get<ComboBox>(L"size")->getData()->getSelectedIndex(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedChoice, ::testing::ValuesIn(kChoiceCases), CaseName<ChoiceCase>);

TEST_F(UserActions, AnUnavailableItemIsRefusedWithItsListNamedUntilItIsAvailable) {
    get<ComboBox>(L"size")->selectionChanged.connect(&r, &Recorder::onCombo);
    // This takes the first row of the table by position, so the row for the unavailable item must
    // stay first. The message also names the list and the page it came from, followed by a colon
    // for the place in it.
    EXPECT_NE(errorOf([&] { kChoiceCases[0].act(user()); }).find("combobox 'size' (page.xul:"), std::string::npos);
    EXPECT_TRUE(r.log.empty());
    EXPECT_EQ(get<ComboBox>(L"size")->getData()->getSelectedIndex(), 0u);
    // Greyed back to normal, the item can be chosen.
    SmartPtr<DefaultListData>(get<ComboBox>(L"size")->getData())->setGreyed(1, false);
    user().choose(L"size", L"A3");
    // One signal in all: making the item available emitted nothing, and the choice emitted once.
    EXPECT_EQ(r.log.size(), 1u);
}

struct UnreachableCase {
    const char* name;
    const wchar_t* id;
    // Makes the control unreachable just before the click. It is empty for the last two rows,
    // because the page itself already hides or disables the box around the control.
    void (*prepare)(SmartPtr<Visible>);
    const char* why;
};
CASE_PRINTS_ITS_NAME(UnreachableCase)

const UnreachableCase kUnreachableCases[] = {
    {"hidden button", L"go", [](SmartPtr<Visible> v) { v->hide(); }, "it is hidden"},
    {"disabled button", L"go", [](SmartPtr<Visible> v) { v->disable(); }, "it is disabled"},
    {"button of a hidden page", L"go", [](SmartPtr<Visible> v) { v->getParentContainer()->setVisible(false); },
     "it is hidden"},
    {"button in a hidden box of the page", L"inside", [](SmartPtr<Visible>) {}, "it is hidden"},
    {"check box in a disabled box of the page", L"offbox", [](SmartPtr<Visible>) {}, "it is disabled"},
};

using UnreachableControl = WithCases<UserActions, UnreachableCase>;

TEST_P(UnreachableControl, HiddenAndDisabledControlsRefuseAPerson) {
    const UnreachableCase& c = GetParam();
    SmartPtr<Visible> v = gui->findControl(c.id);
    // Converting gives an empty pointer for the check box row, so only the buttons are connected.
    // For the check box, the state compared at the end shows that the click did nothing.
    SmartPtr<Button> b(v);
    if (b) b->clicked.connect(&r, &Recorder::onButton);
    c.prepare(v);
    const std::string msg = errorOf([&] { user().click(c.id); });
    EXPECT_NE(msg.find(c.why), std::string::npos) << msg;
    // The message names the control that was clicked, even when it is its container that is hidden
    // or disabled.
    EXPECT_NE(msg.find(narrow(c.id)), std::string::npos) << msg;
    EXPECT_TRUE(r.log.empty());
    EXPECT_FALSE(get<Toggle>(L"offbox")->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Table, UnreachableControl, ::testing::ValuesIn(kUnreachableCases),
                         CaseName<UnreachableCase>);

// Typing runs in three steps: textEdited offers the text, the box takes what the handlers left in
// it, and textChanged announces the result. The log shows the box still empty during the first
// signal and holding "ABC" during the last.
TEST_F(UserActions, TypingEditsThenTakesTheFinalTextThenAnnounces) {
    struct Upper : SignalTarget {
        void onEdited(SmartPtr<TextChangeEventArg> e) {
            std::wstring t = e->getText();
            for (auto& c : t) c = static_cast<wchar_t>(std::towupper(c));
            // Writing to the event is how a handler changes what the box will take; the box itself
            // is not touched here.
            e->setText(t);
        }
    } upper;
    SmartPtr<TextBox> name = get<TextBox>(L"name");
    // The recorder is connected before the handler that changes the text, and so logs "abc" as it
    // was typed. Connected the other way round, it would meet the text already in capitals.
    name->textEdited.connect(&r, &Recorder::onEdited);
    name->textEdited.connect(&upper, &Upper::onEdited);
    name->textChanged.connect(&r, &Recorder::onTextChanged);
    user().type(L"name", L"abc");
    EXPECT_EQ(name->getValue(), L"ABC");
    EXPECT_EQ(r.log, (std::vector<std::string>{"edited abc box ", "changed ABC box ABC"}));
}

// The name box after a person typed up to its limit twice.
struct Typing : UserActions {
    SmartPtr<TextBox> name;
    void SetUp() override {
        // The base SetUp builds and shows the page, so it must run before the box is looked up and
        // typed into.
        UserActions::SetUp();
        name = get<TextBox>(L"name");
        // Connected before the typing, so SetUp leaves two lines in the log. The tests on this
        // fixture compare with that count to show that nothing was added.
        name->textChanged.connect(&r, &Recorder::onTextChanged);
        // Five characters fill the box exactly, so a text as long as the limit is accepted. The
        // next one is 3 + 2 = 5 units and also fits.
        user().type(L"name", L"abcde");
        // The limit counts UTF-16 units: one character above U+FFFF takes two.
        user().type(L"name", std::wstring(L"abc") + wchar_t(0x1F600));
    }
};

// A text the box refuses outright. Five characters can be too long: "abcd" and one character above
// U+FFFF make 4 + 2 = 6 units. The integer box refuses "-3" for its sign, while the decimal box
// takes the same text and brings it into its range, as the clamp table shows.
struct TypingCase {
    const char* name;
    const wchar_t* id;
    std::wstring text;
    const char* why;
};
CASE_PRINTS_ITS_NAME(TypingCase)

const TypingCase kTypingCases[] = {
    {"past the length", L"name", L"abcdef", "longer than its 5"},
    {"past the length in UTF-16 units", L"name", std::wstring(L"abcd") + wchar_t(0x1F600), "longer than its 5"},
    {"a letter in an integer box", L"copies", L"12a", "only digits"},
    {"a sign in an integer box", L"copies", L"-3", "only digits"},
    {"a read-only box", L"summary", L"x", "read-only"},
    {"a button", L"go", L"x", "not a text box"},
};

using RefusedTyping = WithCases<Typing, TypingCase>;

TEST_P(RefusedTyping, TypingIsRefusedWhereAPersonCouldNotType) {
    const TypingCase& c = GetParam();
    const std::string msg = errorOf([&] { user().type(c.id, c.text); });
    EXPECT_NE(msg.find(c.why), std::string::npos) << narrow(c.id) << ": " << msg;
    // The text from SetUp must survive, so a refused text is not cut to the limit and entered in
    // part.
    EXPECT_EQ(name->getValue(), std::wstring(L"abc") + wchar_t(0x1F600));
    EXPECT_EQ(r.log.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedTyping, ::testing::ValuesIn(kTypingCases), CaseName<TypingCase>);

TEST_F(Typing, TextWithinTheLimitsReachesTheLibraryAsTyped) {
    EXPECT_EQ(name->getValue(), std::wstring(L"abc") + wchar_t(0x1F600));
    EXPECT_EQ(r.log.size(), 2u);
    // Typing an empty text is allowed and clears the box.
    user().type(L"name", L"");
    EXPECT_EQ(name->getValue(), L"");
}

// Only a number outside the range is rewritten, and in a decimal box with the box's decimal
// places: 45.25 becomes "30.0". A number inside the range stays as typed, so "29.95" is not
// rounded to one place. Empty text and text that is no number stay too. The twenty-digit number is
// beyond what 64 bits hold (about 1.8e19) and still ends at the maximum.
struct ClampCase {
    const char* name;
    const wchar_t* id;
    std::wstring typed;
    std::wstring committed;
};
CASE_PRINTS_ITS_NAME(ClampCase)

const ClampCase kClampCases[] = {
    {"integer below the range", L"copies", L"0", L"1"},
    {"integer above the range", L"copies", L"1000", L"999"},
    {"integer too large for a number", L"copies", L"99999999999999999999", L"999"},
    {"integer within the range", L"copies", L"12", L"12"},
    {"integer box emptied", L"copies", L"", L""},
    {"decimal above the range", L"shift", L"45.25", L"30.0"},
    {"decimal below the range", L"shift", L"-3", L"0.0"},
    {"decimal within the range", L"shift", L"29.95", L"29.95"},
    {"no number in a decimal box", L"shift", L"many", L"many"},
};

// A number box commits a typed number outside its range as the nearest end
// of the range, as a framework's spin box does; both signals carry the
// committed text.
using NumberBoxClamp = WithCases<UserActions, ClampCase>;

TEST_P(NumberBoxClamp, NumberBoxesClampWhatIsTypedToTheirRange) {
    const ClampCase& c = GetParam();
    Recorder seen;
    SmartPtr<TextBox> box = get<TextBox>(c.id);
    box->textEdited.connect(&seen, &Recorder::onEdited);
    box->textChanged.connect(&seen, &Recorder::onTextChanged);
    user().type(c.id, c.typed);
    EXPECT_EQ(box->getValue(), c.committed);
    // Both signals come even when the text ends as it began: "copies" starts at "1", and typing
    // "0" commits "1" again. The test stops here on a wrong count, because the next line reads the
    // first entry.
    ASSERT_EQ(seen.log.size(), 2u);
    // Searching backwards from position 0 can only match at the start, so this tests a prefix. The
    // space after the text keeps "1" from matching "12". The first signal already carries the
    // clamped text, so clamping happens before textEdited.
    EXPECT_EQ(seen.log[0].rfind("edited " + narrow(c.committed) + " ", 0), 0u) << seen.log[0];
}

INSTANTIATE_TEST_SUITE_P(Table, NumberBoxClamp, ::testing::ValuesIn(kClampCases), CaseName<ClampCase>);

TEST_F(UserActions, SettersAreSilent) {
    SmartPtr<TextBox> name = get<TextBox>(L"name");
    // Every signal is connected before its setter is called, so anything a setter emitted would be
    // in the log at the end.
    name->textChanged.connect(&r, &Recorder::onTextChanged);
    name->textEdited.connect(&r, &Recorder::onEdited);
    get<Toggle>(L"flag")->toggled.connect(&r, &Recorder::onToggle);
    get<ComboBox>(L"size")->selectionChanged.connect(&r, &Recorder::onCombo);
    get<TabPanel>(L"root")->selectionChanged.connect(&r, &Recorder::onChanged);
    // The length limit binds typing only. A setter may store more than five characters, and the
    // text is kept whole.
    name->setText(L"much longer than five");
    get<Toggle>(L"flag")->setChecked(true);
    auto data = SmartPtr<DefaultListData>(get<ComboBox>(L"size")->getData());
    data->select(4);
    data->select(L"A4");
    data->setLabel(0, L"x");
    data->setState(4, 2);
    get<TabPanel>(L"root")->setSelectedIndex(1);
    get<Label>(L"web")->setLabel(L"Site");
    get<Visible>(L"go")->hide();
    // The rest of the setters: a number box's value, greying, the list box,
    // a radio of a group, visibility and enabling both ways.
    SmartPtr<FloatTextBox> shift = get<FloatTextBox>(L"shift");
    shift->textChanged.connect(&r, &Recorder::onTextChanged);
    shift->textEdited.connect(&r, &Recorder::onEdited);
    shift->setValue(2.5f);
    data->setGreyed(0, true);
    data->setGreyed(0, false);
    SmartPtr<ListBox> nup = get<ListBox>(L"nup");
    nup->selectionChanged.connect(&r, &Recorder::onList);
    SmartPtr<DefaultListData>(nup->getData())->select(1);
    for (const wchar_t* id : {L"inch", L"mm"}) get<Toggle>(id)->toggled.connect(&r, &Recorder::onToggle);
    get<RadioButton>(L"mm")->setChecked(true);
    get<Toggle>(L"flag")->setChecked(false);
    // Each control goes through disabling and hiding and back. Some calls change nothing, such as
    // enable() on a control that is already enabled, and these must be silent as well.
    for (const wchar_t* id : {L"go", L"flag", L"size", L"name"}) {
        SmartPtr<Visible> v = gui->findControl(id);
        v->disable();
        v->setEnabled(true);
        v->setVisible(false);
        v->show();
        v->enable();
    }
    // One check covers all the setters above. The lines after it show that the setters did take
    // effect and were not just ignored.
    EXPECT_TRUE(r.log.empty());
    EXPECT_EQ(name->getValue(), L"much longer than five");
    // setLabel also updates the attribute, so both ways of reading the label agree.
    EXPECT_EQ(get<Visible>(L"web")->getAttribute("label"), L"Site");
    EXPECT_EQ(shift->getValue(), L"2.5");
    EXPECT_TRUE(get<Toggle>(L"mm")->isChecked());
    EXPECT_FALSE(get<Toggle>(L"inch")->isChecked());
}

// Every kind of action, on a control that is hidden or disabled (itself or
// through its container), is refused with the control named; nothing is
// emitted and nothing changes.
struct ActionCase {
    const char* name;
    const wchar_t* id;         // the control made unreachable
    bool hide;                 // hidden, else disabled
    void (*act)(UserAgent);
    // This is the control acted on, which need not be the one made unreachable: disabling the
    // group "units" gives a message about radio 'mm'.
    const char* control;       // how the message names it
};
CASE_PRINTS_ITS_NAME(ActionCase)

const ActionCase kActionCases[] = {
    {"choose in a hidden list", L"size", true, [](UserAgent u) { u.choose(L"size", L"Letter"); }, "combobox 'size'"},
    {"choose by index in a disabled list", L"size", false, [](UserAgent u) { u.chooseIndex(L"size", 4); },
     "combobox 'size'"},
    {"choose in a disabled list box", L"nup", false, [](UserAgent u) { u.chooseIndex(L"nup", 1); }, "listbox 'nup'"},
    {"type in a hidden box", L"name", true, [](UserAgent u) { u.type(L"name", L"x"); }, "textbox 'name'"},
    {"type in a disabled box", L"name", false, [](UserAgent u) { u.type(L"name", L"x"); }, "textbox 'name'"},
    {"click a radio of a disabled group", L"units", false, [](UserAgent u) { u.click(L"mm"); }, "radio 'mm'"},
    {"select a disabled tab", L"second", false, [](UserAgent u) { u.selectTab(L"second"); }, "tabpage 'second'"},
    {"select a tab of a disabled panel", L"root", false, [](UserAgent u) { u.selectTab(L"second"); },
     "tabpage 'second'"},
};

using RefusedAction = WithCases<UserActions, ActionCase>;

TEST_P(RefusedAction, EveryKindOfActionIsRefusedOnAHiddenOrDisabledControl) {
    const ActionCase& c = GetParam();
    get<ComboBox>(L"size")->selectionChanged.connect(&r, &Recorder::onCombo);
    get<ListBox>(L"nup")->selectionChanged.connect(&r, &Recorder::onList);
    get<TextBox>(L"name")->textEdited.connect(&r, &Recorder::onEdited);
    get<Toggle>(L"mm")->toggled.connect(&r, &Recorder::onToggle);
    // selectionChanging is the first signal of a page change, so an empty log shows that the
    // refusal comes before the change even starts.
    get<TabPanel>(L"root")->selectionChanging.connect(&r, &Recorder::onChanging);
    SmartPtr<Visible> v = gui->findControl(c.id);
    if (c.hide) v->hide();
    else v->disable();
    const std::string msg = errorOf([&] { c.act(user()); });
    EXPECT_NE(msg.find(c.control), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.hide ? "it is hidden" : "it is disabled"), std::string::npos) << msg;
    EXPECT_TRUE(r.log.empty());
    // All the controls are compared with their starting state in every case, not only the one the
    // action was aimed at.
    EXPECT_EQ(get<ComboBox>(L"size")->getData()->getSelectedIndex(), 0u);
    EXPECT_EQ(get<TextBox>(L"name")->getValue(), L"");
    EXPECT_TRUE(get<Toggle>(L"inch")->isChecked());
    EXPECT_EQ(get<TabPanel>(L"root")->getSelectedIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedAction, ::testing::ValuesIn(kActionCases), CaseName<ActionCase>);

// The type attribute decides the class behind a textbox element: "float" gives a FloatTextBox and
// "integer" an IntegerTextBox, each with its limits read from the page.
TEST_F(UserActions, NumberBoxesWriteAndReadTheirValues) {
    SmartPtr<FloatTextBox> shift = get<FloatTextBox>(L"shift");
    EXPECT_EQ(shift->getDecimals(), 1);
    EXPECT_FLOAT_EQ(shift->getMaximum(), 30.0f);
    // The comparison is in double precision, so an increment that had passed through a float would
    // fail it.
    EXPECT_DOUBLE_EQ(shift->getIncrement(), 0.1);
    // 12 / 25.4 is about 0.4724, written as "0.5" with one decimal place and as "0.472" with
    // three. The value is set again after setDecimals, so that the text is written with the new
    // number of places.
    shift->setValue(12.0f / 25.4f);
    EXPECT_EQ(shift->getValue(), L"0.5");
    shift->setDecimals(3);
    shift->setValue(12.0f / 25.4f);
    EXPECT_EQ(shift->getValue(), L"0.472");
    shift->setText(L"");
    // Empty text reads as zero and is not an error.
    EXPECT_EQ(shift->getFloatValue(), 0.0f);
    SmartPtr<IntegerTextBox> copies(SmartPtr<TextBox>(gui->findControl(L"copies")));
    ASSERT_TRUE(copies);
    EXPECT_EQ(copies->getMinimum(), 1);
    EXPECT_EQ(copies->getMaximum(), 999);
    copies->setMinMax(1, 9999);
    EXPECT_EQ(copies->getMaximum(), 9999);
    SmartPtr<TextBox> code = get<TextBox>(L"code");
    code->setText(L"1234");
    EXPECT_EQ(code->getDisplayText(), L"****");
    // Masking affects only the displayed text: with the mode off, the stored "1234" shows again.
    code->setPasswordMode(false);
    EXPECT_EQ(code->getDisplayText(), L"1234");
}

TEST_F(UserActions, SelectingAPageChangesThenShowsIt) {
    SmartPtr<TabPanel> panel = get<TabPanel>(L"root");
    panel->selectionChanging.connect(&r, &Recorder::onChanging);
    panel->selectionChanged.connect(&r, &Recorder::onChanged);
    SmartPtr<TabPage> second = get<TabPage>(L"second");
    // TabPage has a shown signal of its own, which hides the one inherited from Visible. The cast
    // reaches the inherited signal; the next line connects the page's own. Selecting the page
    // emits both, the inherited one first.
    static_cast<Visible&>(*second).shown.connect(&r, &Recorder::onShown);
    second->shown.connect(&r, &Recorder::onPageShown);
    user().selectTab(L"second");
    user().selectTab(L"second");  // the page in view: nothing
    EXPECT_EQ(r.log, (std::vector<std::string>{"changing 1 from 0", "changed 1 now 1", "shown second",
                                               "page shown second"}));
    // A hidden page and an unknown id are both refused, with different reasons.
    EXPECT_NE(errorOf([&] { user().selectTab(L"third"); }).find("it is hidden"), std::string::npos);
    EXPECT_NE(errorOf([&] { user().selectTab(L"fourth"); }).find("no tab page 'fourth'"), std::string::npos);
    user().click(L"first");  // a click on a page's tab selects it
    EXPECT_EQ(panel->getSelectedIndex(), 0);
}

TEST_F(UserActions, ShowingTheDocumentShowsThePanelThenItsSelectedPage) {
    // The fixture's document is already shown, so a second one is needed to watch the first
    // showing.
    SmartPtr<GUI> doc = GUI::create(toolkit);
    doc->addOverlayText(kPage, L"page.xul");
    SmartPtr<TabPanel> panel(doc->getRootElement());
    // Selected before the document is shown, so only the second page may report that it is shown.
    // The first page is connected as well, to prove that it stays quiet.
    panel->setSelectedIndex(1);
    panel->shown.connect(&r, &Recorder::onShown);
    SmartPtr<TabPage>(doc->findControl(L"first"))->shown.connect(&r, &Recorder::onPageShown);
    SmartPtr<TabPage>(doc->findControl(L"second"))->shown.connect(&r, &Recorder::onPageShown);
    EXPECT_FALSE(panel->isRealized());
    EXPECT_NE(errorOf([&] { UserAgent(doc).click(L"go"); }).find("not on screen"), std::string::npos);
    doc->show();
    EXPECT_TRUE(panel->isRealized());
    // This button sits in a hidden box on a page that is not selected, yet it is realized. Being
    // realized therefore does not mean being visible.
    EXPECT_TRUE(doc->findControl(L"inside")->isRealized());
    EXPECT_EQ(r.log, (std::vector<std::string>{"shown root", "page shown second"}));
}

TEST_F(UserActions, AcceptingThePreferencesAsksEachPageUntilOneVetoes) {
    struct Veto : SignalTarget {
        std::vector<std::string> seen;
        bool veto = false;
        void onPreAccept(SmartPtr<PreAcceptEventArg> e) {
            // The page is noted before the veto is considered, so the page that refuses is itself
            // in the list.
            seen.push_back(narrow(e->getSource()->getId()));
            if (veto && e->getSource()->getId() == L"second") e->cancel();
        }
    } v;
    // The third page is hidden, but it is asked too: accepting goes through all the pages in
    // order, not only those a person can select.
    for (const wchar_t* id : {L"first", L"second", L"third"})
        get<TabPage>(id)->preAccept.connect(&v, &Veto::onPreAccept);
    EXPECT_TRUE(user().accept());
    EXPECT_EQ(v.seen, (std::vector<std::string>{"first", "second", "third"}));
    v.seen.clear();
    v.veto = true;
    // The second page cancels, so accept() returns false and the third page is no longer asked.
    EXPECT_FALSE(user().accept());
    EXPECT_EQ(v.seen, (std::vector<std::string>{"first", "second"}));
}

TEST_F(UserActions, UnknownIdsAreNamed) {
    // The document's name in the message is the one given to addOverlayText with the page's text.
    EXPECT_NE(errorOf([&] { user().click(L"nowhere"); }).find("no control 'nowhere' in 'page.xul'"),
              std::string::npos);
}

}  // namespace
