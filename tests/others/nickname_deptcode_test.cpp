// The nickname and the department code of the Others tab: the defaults
// taken from the printer's registry values and the user, the boxes against
// their features, the department-code filter, and the pre-accept with its
// nickname check.
#include <gtest/gtest.h>

#include "others_fixture.h"
#include "quil/services/coders.h"

namespace others_test {
namespace {

const wchar_t kNickNameErrorPage[] = L"chrome://base/content/dlg_nicknameerrorchar.xul";

struct Identity : OthersFixture {
    void SetUp() override {
        OthersFixture::SetUp();
        // Fixes the user's name, so the default nickname "alice" does not depend on the account
        // that runs the tests.
        Quil::StandIn::setUserName(L"alice");
    }
    void registry(const char* name, const char* value) { Quil::StandIn::setRegistryValue("P1", name, value); }
    void supportss(const char* value) { host->getConfig()["quillnest.supportss.enable"] = value; }
    std::wstring text(const char* id) { return control<XUL::TextBox>(id)->getValue(); }
    // Typing goes through the user agent and so through the tab's text handlers. Tests that want
    // text in a box without the option being written call setText on the control instead.
    void type(const char* id, const std::wstring& text) { XUL::UserAgent(gui).type(Quil::widen(id), text); }
    bool accept() { return XUL::UserAgent(gui).accept(); }
};

struct NickNameDefaultCase {
    const char* name;
    const char* supportss;
    const char* alias;      // null: no "ALIAS" value
    const char* mintGate;   // null: no "MINTGATE_ID" value
    const char* nickName;   // the option afterwards
    const char* mintGateId;
    const wchar_t* box;
    Lines applied;          // after "NickName=????"
};

void PrintTo(const NickNameDefaultCase& c, std::ostream* os) { *os << c.name; }

struct NickNameDefault : Identity, ::testing::WithParamInterface<NickNameDefaultCase> {};

TEST_P(NickNameDefault, TakenWhenNoneIsChosen) {
    const NickNameDefaultCase& c = GetParam();
    supportss(c.supportss);
    // A null leaves the registry value absent, which is not the same as "": an empty "ALIAS" is
    // present and is taken as the nickname.
    if (c.alias) registry("ALIAS", c.alias);
    if (c.mintGate) registry("MINTGATE_ID", c.mintGate);
    set("NickName", "Bob");
    attachTab();
    host->clearTransitionLog();
    set("NickName", "????");
    EXPECT_EQ(option("NickName"), c.nickName);
    EXPECT_EQ(option("MintGateID"), c.mintGateId);
    EXPECT_EQ(text("ePTKWJobAuthentication_NickName"), c.box);
    Lines expected{"NickName=????"};
    expected.insert(expected.end(), c.applied.begin(), c.applied.end());
    EXPECT_EQ(transitions(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Others, NickNameDefault,
    ::testing::Values(
        NickNameDefaultCase{"the_user", "0", nullptr, "m-7", "alice", "", L"alice", {"NickName=alice"}},
        NickNameDefaultCase{"the_alias", "", "Al", nullptr, "Al", "", L"Al", {"NickName=Al"}},
        NickNameDefaultCase{"an_empty_alias", "", "", nullptr, "", "", L"", {"NickName="}},
        NickNameDefaultCase{"the_id_in_supportss", "1", "Al", "m-7", "m-7", "m-7", L"m-7",
                            {"MintGateID=m-7 NickName=m-7"}},
        NickNameDefaultCase{"supportss_2", "2", nullptr, "m-7", "m-7", "m-7", L"m-7", {"MintGateID=m-7 NickName=m-7"}},
        // Nothing is chosen for the user, and the box is left as it was:
        // with the nickname it opened on.
        NickNameDefaultCase{"supportss_without_an_id", "1", "Al", nullptr, "????", "", L"Bob", {}},
        NickNameDefaultCase{"supportss_with_an_empty_id", "2", nullptr, "", "????", "", L"Bob", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Identity, TheNicknameFollowsTheIdInSupportss) {
    supportss("1");
    set("MintGateID", "m-7");
    attachTab();
    set("NickName", "Bob");
    EXPECT_EQ(option("NickName"), "m-7");
    EXPECT_EQ(text("ePTKWJobAuthentication_NickName"), L"m-7");
}

TEST_F(Identity, ANicknameIsShownAsTheOptionHasIt) {
    attachTab();
    set("NickName", "Bob Lee");
    EXPECT_EQ(text("ePTKWJobAuthentication_NickName"), L"Bob Lee");
}

struct TypedNickNameCase {
    const char* name;
    const char* supportss;
    const char* mintGateId;   // before typing
    const char* nickName;     // afterwards
    const char* mintGateAfter;
};

void PrintTo(const TypedNickNameCase& c, std::ostream* os) { *os << c.name; }

struct TypedNickName : Identity, ::testing::WithParamInterface<TypedNickNameCase> {};

// Typing is not the same as setting the option. In supportss with the id "m-7", a nickname set on
// the model gives way to the id, while a typed "Carol" replaces the id as well.
TEST_P(TypedNickName, BecomesTheNickname) {
    const TypedNickNameCase& c = GetParam();
    // The setting and both starting options are in place before the tab attaches. Once it is
    // attached, a nickname set beside an id would be turned into the id, as the earlier test with
    // "Bob" shows.
    supportss(c.supportss);
    set("MintGateID", c.mintGateId);
    set("NickName", "Bob");
    attachTab();
    type("ePTKWJobAuthentication_NickName", L"Carol");
    EXPECT_EQ(option("NickName"), c.nickName);
    EXPECT_EQ(option("MintGateID"), c.mintGateAfter);
    EXPECT_EQ(text("ePTKWJobAuthentication_NickName"), Quil::widen(c.nickName));
}

INSTANTIATE_TEST_SUITE_P(
    Others, TypedNickName,
    ::testing::Values(TypedNickNameCase{"without_supportss", "", "m-7", "Carol", "m-7"},
                      TypedNickNameCase{"supportss_without_an_id", "1", "", "Carol", ""},
                      // The id takes the typed nickname with it: the two stay one.
                      TypedNickNameCase{"supportss_with_an_id", "1", "m-7", "Carol", "Carol"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DeptCodeShownCase {
    const char* name;
    const char* option;
    const char* registry;  // null: no "DEPTCODE" value
    const wchar_t* box;
};

void PrintTo(const DeptCodeShownCase& c, std::ostream* os) { *os << c.name; }

struct DeptCodeShown : Identity, ::testing::WithParamInterface<DeptCodeShownCase> {};

TEST_P(DeptCodeShown, OptionToBox) {
    const DeptCodeShownCase& c = GetParam();
    if (c.registry) registry("DEPTCODE", c.registry);
    attachTab();
    // Known text goes into the box before the options change, so an empty result is the tab's
    // doing. Going by way of "x" makes "-1" a change even if it was the option already.
    control<XUL::TextBox>("DepartmentCode")->setText(L"before");
    set("DepartmentCode", "x");
    set("DepartmentCode", c.option);
    EXPECT_EQ(text("DepartmentCode"), c.box);
    // The printer's code is only shown: with "-1" chosen and "1234" in the registry the box reads
    // 1234, but the option is still "-1".
    EXPECT_EQ(option("DepartmentCode"), c.option);
}

INSTANTIATE_TEST_SUITE_P(Others, DeptCodeShown,
                         ::testing::Values(DeptCodeShownCase{"a_code", "Sales-7", "1234", L"Sales-7"},
                                           DeptCodeShownCase{"none_with_the_printers_code", "-1", "1234", L"1234"},
                                           DeptCodeShownCase{"none_without", "-1", nullptr, L""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Identity, TheBoxStaysMaskedWhileItShowsThePrintersCode) {
    registry("DEPTCODE", "1234");
    set("DepartmentCode", "x");
    attachTab();
    set("DepartmentCode", "-1");
    auto box = control<XUL::TextBox>("DepartmentCode");
    // Filling the box from the registry does not lift the mask: "1234" is its text and is drawn as
    // four asterisks.
    EXPECT_TRUE(box->isPasswordMode());
    EXPECT_EQ(box->getDisplayText(), L"****");
}

TEST_F(Identity, ThePrintersCodeIsNotRecordedInClear) {
    registry("DEPTCODE", "1234");
    set("DepartmentCode", "x");
    attachTab();
    calls();
    set("DepartmentCode", "-1");
    // One read is recorded, with eight asterisks for a code of four characters, so the record
    // gives away neither the code nor its length. The box still receives the real value.
    EXPECT_EQ(calls("PrinterValue.read"), (Lines{"PrinterValue.read [P1] DEPTCODE: ********"}));
    EXPECT_EQ(text("DepartmentCode"), L"1234");
}

struct FilterCase {
    const char* name;
    std::wstring typed;
    std::wstring kept;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

struct DeptCodeFilter : Identity, ::testing::WithParamInterface<FilterCase> {};

TEST_P(DeptCodeFilter, KeepsOnlyTheAdmittedCharactersInOrder) {
    const FilterCase& c = GetParam();
    attachTab();
    host->clearTransitionLog();
    type("DepartmentCode", c.typed);
    EXPECT_EQ(text("DepartmentCode"), c.kept);
    // The coded form is worked out from the filtered text, so typing " 12 34 " must give the code
    // "1234" and the coded form of "1234". A text that is filtered down to nothing still makes a
    // transition, with an empty code.
    const std::string kept = Quil::narrow(c.kept);
    // The code and its coded form, in one transition, whatever the device wants.
    EXPECT_EQ(transitions().front(), "DepartmentCode=" + kept + " DepartmentCodeEx=" + Quil::EncodePassword(kept));
    EXPECT_EQ(option("DepartmentCode"), kept);
}

// Letters, digits, the hyphen, the underscore and the full stop are kept. Letters means ASCII
// ones: the accented and the ideographic characters are dropped, which leaves "t1".
INSTANTIATE_TEST_SUITE_P(
    Others, DeptCodeFilter,
    ::testing::Values(FilterCase{"admitted", L"Az09-_.", L"Az09-_."}, FilterCase{"spaces", L" 12 34 ", L"1234"},
                      FilterCase{"slashes", L"/a\\b/", L"ab"}, FilterCase{"only_refused", L"#* /\t", L""},
                      FilterCase{"runs_of_refused", L"a!!b??c", L"abc"},
                      FilterCase{"beyond_ascii", L"\u00e9t\u00e91\u65e5", L"t1"}, FilterCase{"empty", L"", L""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Identity, TheFilterTakesLongTextInOnePass) {
    attachTab();
    // Far more than a box admits; every other character refused.
    std::wstring pasted;
    // Even positions get '7' and odd ones '/', so half of the 200000 characters should remain.
    for (int i = 0; i < 200000; ++i) pasted += (i % 2 ? L'/' : L'7');
    // The argument is made by hand and passed to the filter directly, which rewrites its text in
    // place. Erasing the refused characters one at a time would move the rest of the text 100000
    // times.
    auto arg = Quil::makeObject<XUL::TextChangeEventArg>(control<XUL::TextBox>("DepartmentCode"), pasted, L"");
    plugin->FilterDeptCodeText(arg);
    EXPECT_EQ(arg->getText(), std::wstring(100000, L'7'));
}

struct PreAcceptCase {
    const char* name;
    const char* code;
    const char* encryption;
    const char* storedAfter;  // "DepartmentCodeEx" afterwards
};

void PrintTo(const PreAcceptCase& c, std::ostream* os) { *os << c.name; }

struct PreAccept : Identity, ::testing::WithParamInterface<PreAcceptCase> {};

TEST_P(PreAccept, FinishesTheDepartmentCode) {
    const PreAcceptCase& c = GetParam();
    attachTab();
    set("DepartmentCode", c.code);
    set("EncryptionEnabled", c.encryption);
    set("DepartmentCodeEx", "as-written");
    // "as-written" was stored last, after the code itself was set, so a different value afterwards
    // can only come from the pre-accept.
    EXPECT_TRUE(accept());
    EXPECT_EQ(option("DepartmentCodeEx"), c.storedAfter);
}

// "-1" clears the coded form with or without encryption. A real code is coded afresh only with
// encryption on; otherwise what is stored stays, even "as-written".
INSTANTIATE_TEST_SUITE_P(
    Others, PreAccept,
    ::testing::Values(PreAcceptCase{"none_chosen", "-1", "False", ""},
                      PreAcceptCase{"none_chosen_with_encryption", "-1", "True", ""},
                      PreAcceptCase{"a_code_with_encryption", "Sales-7", "True", "ffff53616C65732D37"},
                      PreAcceptCase{"a_code_without", "Sales-7", "False", "as-written"}),
    [](const auto& info) { return std::string(info.param.name); });

struct NickNameCheckCase {
    const char* name;
    std::wstring nickName;
    bool accepted;
};

void PrintTo(const NickNameCheckCase& c, std::ostream* os) { *os << c.name; }

struct NickNameCheck : Identity, ::testing::WithParamInterface<NickNameCheckCase> {};

TEST_P(NickNameCheck, RefusesForbiddenCharacters) {
    const NickNameCheckCase& c = GetParam();
    attachTab();
    set("NickName", "Bob");
    // As the box holds it when accepted.
    control<XUL::TextBox>("ePTKWJobAuthentication_NickName")->setText(c.nickName);
    // The option still holds "Bob" when the accept begins: the pre-accept checks the text in the
    // box and copies it to the option only if it passes. A refused text leaves "Bob" in place and
    // brings up the error dialog once.
    EXPECT_EQ(accept(), c.accepted);
    EXPECT_EQ(option("NickName"), c.accepted ? Quil::narrow(c.nickName) : std::string("Bob"));
    EXPECT_EQ(dialogsShown(), c.accepted ? std::vector<std::wstring>{}
                                         : std::vector<std::wstring>{std::wstring(kNickNameErrorPage) + L" cancelled"});
}

std::vector<NickNameCheckCase> nickNameCases() {
    std::vector<NickNameCheckCase> out = {
        {"letters_and_spaces", L"Ann Lee", true}, {"empty", L"", true}, {"digits_and_signs", L"a.b-c_d!@#$%&'()", true}};
    const std::pair<wchar_t, const char*> forbidden[] = {
        {L'/', "slash"},  {L'\\', "backslash"}, {L'[', "opening_bracket"}, {L']', "closing_bracket"},
        {L'"', "quote"},  {L':', "colon"},      {L';', "semicolon"},       {L'|', "bar"},
        {L'<', "less"},   {L'>', "greater"},    {L'+', "plus"},            {L'=', "equals"},
        {L',', "comma"},  {L'?', "question"},   {L'*', "asterisk"},        {L'\t', "tab"}};
    // The cases keep bare pointers to their names, so the strings have to outlive this function;
    // being static, they do.
    static std::vector<std::string> names;
    // Room for the 48 names, 16 characters in 3 places, is taken first. If the vector grew while
    // being filled, the strings would move and pointers already handed out to short names could
    // dangle.
    names.reserve(std::size(forbidden) * 3);
    for (const auto& [c, name] : forbidden) {
        // A forbidden character is tried at the start, in the middle and at the end: for the slash
        // "/Ann", "An/n" and "Ann/".
        const std::pair<const char*, std::wstring> places[] = {
            {"_first", std::wstring(1, c) + L"Ann"}, {"_middle", L"An" + std::wstring(1, c) + L"n"},
            {"_last", L"Ann" + std::wstring(1, c)}};
        for (const auto& [place, text] : places) {
            names.push_back(std::string(name) + place);
            out.push_back({names.back().c_str(), text, false});
        }
    }
    return out;
}

// GoogleTest admits only letters, digits and underscores in these names, hence words such as
// "slash" in place of the characters.
INSTANTIATE_TEST_SUITE_P(Others, NickNameCheck, ::testing::ValuesIn(nickNameCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Identity, ARefusedNicknameStillFinishesTheCodeAndHandsOverThePapers) {
    attachTab();
    set("DepartmentCode", "-1");
    set("DepartmentCodeEx", "as-written");
    plugin->formsList = Quil::makeObject<FormsListData>(toolkit, std::vector<Form>{});
    plugin->formsList->AddForm(Form(L"Card", 100000, 150000), nullptr, false, false);
    calls();
    control<XUL::TextBox>("ePTKWJobAuthentication_NickName")->setText(L"Ann:Lee");
    // The pre-accept does not stop at the failed nickname check: its result is false, yet the
    // coded form is cleared and the paper of 100 by 150 mm is given to the printer.
    EXPECT_FALSE(accept());
    EXPECT_EQ(option("DepartmentCodeEx"), "");
    EXPECT_EQ(calls("Form."), (Lines{"Form.Add [P1] Card: 100000 x 150000"}));
    // The tab is still open: the user may mend the nickname and accept.
    control<XUL::TextBox>("ePTKWJobAuthentication_NickName")->setText(L"Ann Lee");
    EXPECT_TRUE(accept());
    EXPECT_EQ(option("NickName"), "Ann Lee");
}

TEST_F(Identity, WithoutANicknameBoxThePreAcceptChecksNoNickname) {
    attachTab();
    // The box is taken out of the tab's own map only. The colon in "Ann:Lee" would be refused if
    // the check ran, so an accept shows that it was passed over.
    plugin->textBoxes.erase("ePTKWJobAuthentication_NickName");
    set("NickName", "Ann:Lee");
    EXPECT_TRUE(accept());
    EXPECT_EQ(option("NickName"), "Ann:Lee");
}

}  // namespace
}  // namespace others_test
