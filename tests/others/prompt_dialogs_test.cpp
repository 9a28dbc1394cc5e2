// The department-code and LDAP-server prompts, run on their own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "others/dlg_invalid_dept_code.h"
#include "others/dlg_ldap_servers_list.h"
#include "others_fixture.h"
#include "support/test_cases.h"

namespace others_test {
namespace {

// A test hands script() a page, the steps to run on it and whether to accept or cancel, then opens
// the dialog through one of the run helpers. DoModal does not return until the page closes, so the
// script must be set up first and whatever is to be checked while the page is open has to be noted
// by a step.
struct Prompts : OthersFixture {
    // What a script step saw while the dialog was open.
    std::vector<std::string> seen;

    void SetUp() override {
        OthersFixture::SetUp();
        seen.clear();
    }

    // Wraps a check as a script step that appends its result to seen, so the order of seen is the
    // order of the steps. The step captures this and runs later, inside DoModal.
    XUL::ScriptStep note(std::function<std::string(XUL::GUI&)> what) {
        return XUL::ScriptStep::run([this, what](XUL::UserAgent& user) { seen.push_back(what(*user.getGUI())); });
    }
    // The state is given as text so that it can stand in seen beside the box texts and option
    // values.
    static std::string okState(XUL::GUI& dialog) {
        SmartPtr<XUL::SubDialog> root(dialog.getRootElement());
        return root->getOkButton()->isEnabled() ? "ok enabled" : "ok disabled";
    }
    bool runDeptCode() {
        DlgInvalidDeptCode dialog(host.get(), gui);
        return dialog.DoModal();
    }
    bool runLdap() {
        DlgLdapServersList dialog(host.get(), gui);
        return dialog.DoModal();
    }
    // Collects the value of each DepartmentCode write in log order and keeps repeats, so a test
    // can count the writes as well as see the last one.
    std::vector<std::string> departmentCodesApplied() {
        std::vector<std::string> out;
        for (const auto& r : host->transitionLog())
            for (const auto& [feature, value] : r.pairs)
                if (feature == "DepartmentCode") out.push_back(value.text());
        return out;
    }
};

struct MaskCase {
    const char* deptMask;  // null: no such setting
    bool masked;
};
[[maybe_unused]] void PrintTo(const MaskCase& c, std::ostream* os) { *os << (c.deptMask ? c.deptMask : "(absent)"); }

// The comparison is exact: "False" alone shows the code in clear, while "false", an empty value
// and a missing setting all leave it masked.
const MaskCase kMaskCases[] = {{nullptr, true}, {"True", true}, {"False", false}, {"false", true}, {"", true}};

using PromptsMask = WithCases<Prompts, MaskCase>;

TEST_P(PromptsMask, TheCodeIsMaskedUnlessTheUserChoseToSeeIt) {
    const auto& c = GetParam();
    // A null mask removes the setting, whereas "" stores an empty one. The table has a row for
    // each, since they are different states of the model.
    if (c.deptMask) {
        set("chk_deptmask", c.deptMask);
    } else {
        model().GetSettings().remove("chk_deptmask");
    }
    script(kDeptCodePage, {note([](XUL::GUI& d) {
               SmartPtr<XUL::TextBox> box(d.findControl(L"edt_InvDCDeptCodeToCheck"));
               return std::string(box->isPasswordMode() ? "masked" : "clear");
           }),
                           note(okState)},
           false);
    runDeptCode();
    // Nothing has been typed in these cases, so the accept button is expected to be disabled
    // whatever the mask says.
    EXPECT_EQ(seen, (std::vector<std::string>{c.masked ? "masked" : "clear", "ok disabled"}));
}

INSTANTIATE_TEST_SUITE_P(Table, PromptsMask, ::testing::ValuesIn(kMaskCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.deptMask ? c.deptMask : "(absent)");
});

struct TypedCase {
    const wchar_t* typed;
    const char* boxText;
    const char* ok;
    const char* departmentCode;
};
[[maybe_unused]] void PrintTo(const TypedCase& c, std::ostream* os) { *os << Quil::narrow(c.typed); }

// In the first row the space and the # are dropped, so "ab 12#x" becomes "ab12x". Where nothing
// survives the filter, as with "#!?", the button is disabled and the stored code stays "kept".
const TypedCase kTypedCases[] = {
    {L"ab 12#x", "ab12x", "ok enabled", "ab12x"},
    {L"A-b_c.9", "A-b_c.9", "ok enabled", "A-b_c.9"},
    {L"\u00c4\u00df1\u20ac2", "12", "ok enabled", "12"},
    {L"   ", "", "ok disabled", "kept"},
    {L"#!?", "", "ok disabled", "kept"},
    {L"\t-\t", "-", "ok enabled", "-"},
};

using PromptsTyped = WithCases<Prompts, TypedCase>;

TEST_P(PromptsTyped, TypedTextIsFilteredAndWrittenAsTyped) {
    const auto& c = GetParam();
    set("DepartmentCode", "kept");
    // The stored code is read by a step, not after the run, because the script ends by cancelling
    // and a cancel empties DepartmentCode.
    script(kDeptCodePage,
           {XUL::ScriptStep::type(L"edt_InvDCDeptCodeToCheck", c.typed), note([](XUL::GUI& d) {
                return Quil::narrow(SmartPtr<XUL::TextBox>(d.findControl(L"edt_InvDCDeptCodeToCheck"))->getValue());
            }),
            note(okState), note([this](XUL::GUI&) { return option("DepartmentCode"); })},
           false);
    runDeptCode();
    EXPECT_EQ(seen, (std::vector<std::string>{c.boxText, c.ok, c.departmentCode}));
}

INSTANTIATE_TEST_SUITE_P(Table, PromptsTyped, ::testing::ValuesIn(kTypedCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, Quil::narrow(c.typed));
});

TEST_F(Prompts, TypingNeverAppliesTheTextFromBeforeTheChange) {
    script(kDeptCodePage,
           {XUL::ScriptStep::type(L"edt_InvDCDeptCodeToCheck", L"12#3"),
            XUL::ScriptStep::type(L"edt_InvDCDeptCodeToCheck", L"12345")},
           true);
    // Cleared just before the run, so the writes compared below come from the dialog.
    host->clearTransitionLog();
    EXPECT_TRUE(runDeptCode());
    // Each typing writes the text it leaves in the box, from its first signal on.
    EXPECT_EQ(departmentCodesApplied(), (std::vector<std::string>{"123", "123", "12345", "12345"}));
    EXPECT_EQ(option("DepartmentCode"), "12345");
    EXPECT_EQ(option("CancelJob"), "False");
}

// The middle typing, "# #", filters down to nothing, so the button has to go back to disabled and
// then recover with the next usable text.
TEST_F(Prompts, TheAcceptButtonFollowsTheLastText) {
    script(kDeptCodePage,
           {XUL::ScriptStep::type(L"edt_InvDCDeptCodeToCheck", L"4711"), note(okState),
            XUL::ScriptStep::type(L"edt_InvDCDeptCodeToCheck", L"# #"), note(okState),
            XUL::ScriptStep::type(L"edt_InvDCDeptCodeToCheck", L"0815"), note(okState)},
           true);
    EXPECT_TRUE(runDeptCode());
    EXPECT_EQ(seen, (std::vector<std::string>{"ok enabled", "ok disabled", "ok enabled"}));
    // The empty text left the code as it was.
    EXPECT_EQ(option("DepartmentCode"), "0815");
    // Two writes for each usable text and none between them: the empty text was not written, not
    // even as an empty value.
    EXPECT_EQ(departmentCodesApplied(), (std::vector<std::string>{"4711", "4711", "0815", "0815"}));
}

// With no typing step the box stays empty and the button disabled, so the scripted accept ends in
// an exception and no result is returned.
TEST_F(Prompts, AcceptingWithoutACodeIsRefused) {
    script(kDeptCodePage, {}, true);
    EXPECT_THROW(runDeptCode(), Quil::Exception);
}

// Typing has already replaced "1234" with "4711" by the time of the cancel. The cancel does not
// bring the earlier code back but leaves the option empty.
TEST_F(Prompts, CancellingTheCodePromptCancelsTheJob) {
    set("DepartmentCode", "1234");
    script(kDeptCodePage, {XUL::ScriptStep::type(L"edt_InvDCDeptCodeToCheck", L"4711")}, false);
    EXPECT_FALSE(runDeptCode());
    EXPECT_EQ(option("CancelJob"), "True");
    EXPECT_EQ(option("DepartmentCode"), "");
}

// A copy of the package whose prompt pages lack the controls the prompts
// bind; removed again at the end.
struct PackageWithoutPromptControls {
    // The process id in the name keeps test processes running at the same time out of each other's
    // copy.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("others-prompt-pages-" + std::to_string(::getpid()));

    // Anything left under the same name is removed first, so the pages edited below are fresh
    // copies. The element texts must match the pages character for character, attributes included.
    PackageWithoutPromptControls() {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        std::filesystem::copy(QUIL_PACKAGE_DIR "/base", root / "base", std::filesystem::copy_options::recursive);
        drop("dlg_invaliddeptcode.xul", R"(<textbox id="edt_InvDCDeptCodeToCheck" maxlength="32"/>)");
        drop("dlg_ldapserverselection.xul", R"(<combobox id="LDAPServerlist"/>)");
    }
    ~PackageWithoutPromptControls() { std::filesystem::remove_all(root); }

    // Reads the whole page into memory, cuts out the first occurrence of the element and writes
    // the rest back over the file.
    void drop(const char* page, const std::string& element) {
        const auto file = root / "base" / "content" / page;
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        std::string xml = text.str();
        const auto at = xml.find(element);
        // Without this throw, a reworded page would keep its control and the test would no longer
        // exercise a page that lacks it.
        if (at == std::string::npos) throw std::runtime_error(std::string(page) + " has no " + element);
        xml.erase(at, element.size());
        std::ofstream(file) << xml;
    }
};

TEST_F(Prompts, APageWithoutItsControlLeavesThePromptWithoutHandlers) {
    PackageWithoutPromptControls package;
    // Toolkit and GUI are built anew from the edited package and given to the host before a prompt
    // opens, since the run helpers pass the gui member to the dialogs.
    toolkit = XUL::Toolkit::create(package.root.string());
    host->setToolkit(toolkit);
    gui = XUL::GUI::create(toolkit);
    host->setGUI(gui);
    set("DepartmentCode", "1234");
    set("UserAuthenticationType", "LDAP");
    set("LDAPServerNames", "alpha#beta");
    set("LDAP", "gamma");
    host->clearTransitionLog();

    // The accept button keeps the page's state, and accepting writes nothing.
    script(kDeptCodePage, {note(okState)}, true);
    EXPECT_TRUE(runDeptCode());
    script(kLdapPage, {note(okState)}, true);
    EXPECT_TRUE(runLdap());
    // On the full pages an untouched prompt shows a disabled button. Here no handler is bound to
    // disable it, so it stays enabled and can be accepted.
    EXPECT_EQ(seen, (std::vector<std::string>{"ok enabled", "ok enabled"}));
    EXPECT_TRUE(host->transitionLog().empty());
    EXPECT_EQ(option("DepartmentCode"), "1234");
    EXPECT_EQ(option("LDAP"), "gamma");
    EXPECT_EQ(option("CancelJob"), "False");
}

TEST(DeptCodeText, FilterKeepsTheCharactersOfACode) {
    EXPECT_EQ(FilterDeptCode(L"a-Z_0.9 #\u00e9\u0660"), L"a-Z_0.9");
    for (wchar_t c : std::wstring(L"@[`{/:")) EXPECT_FALSE(IsDeptCodeCharacter(c)) << static_cast<int>(c);
}

struct ListCase {
    const char* name;
    const char* authentication;
    const char* chosen;
    std::vector<std::string> listed;
};
CASE_PRINTS_ITS_NAME(ListCase)

const ListCase kListCases[] = {
    {"a server not listed", "LDAP", "zeta", {"alpha", "beta", "gamma"}},
    {"no server", "LDAP", "", {"alpha", "beta", "gamma"}},
    // A text that occurs in the names counts as listed, a part of a name too.
    {"a part of a listed name", "LDAP", "gam", {}},
    {"a listed server", "LDAP", "beta", {}},
    {"another authentication", "Local", "", {}},
};

using PromptsList = WithCases<Prompts, ListCase>;

TEST_P(PromptsList, TheServerListIsOfferedWhenNoListedServerIsChosen) {
    const auto& c = GetParam();
    set("UserAuthenticationType", c.authentication);
    set("LDAPServerNames", "alpha#beta#gamma");
    set("LDAP", c.chosen);
    script(kLdapPage, {note([](XUL::GUI& d) {
               auto data = SmartPtr<XUL::ComboBox>(d.findControl(L"LDAPServerlist"))->getData();
               std::string out;
               for (std::size_t i = 0; i < data->getCount(); ++i) {
                   auto& item = data->getItem(i);
                   out += Quil::narrow(item.getValue()) + "|" + Quil::narrow(item.getText()) + " ";
               }
               // A selected index at or beyond the item count is read as no selection, which also
               // covers the empty list.
               return out + (data->getSelectedIndex() < data->getCount() ? "selected" : "none selected");
           }),
                       note(okState)},
           false);
    runLdap();
    std::string expected;
    for (const auto& n : c.listed) expected += n + "|" + n + " ";
    EXPECT_EQ(seen, (std::vector<std::string>{expected + "none selected", "ok disabled"}));
}

INSTANTIATE_TEST_SUITE_P(Table, PromptsList, ::testing::ValuesIn(kListCases), [](const auto& info) {
    const auto& c = info.param;
    return CaseLabel(info.index, c.name);
});

TEST_F(Prompts, ChoosingAServerWritesItAtOnce) {
    set("UserAuthenticationType", "LDAP");
    set("LDAPServerNames", "alpha#beta");
    script(kLdapPage,
           {XUL::ScriptStep::choose(L"LDAPServerlist", L"beta"),
            note([this](XUL::GUI&) { return option("LDAP"); }), note(okState),
            // An item without a value chooses nothing.
            XUL::ScriptStep::run([](XUL::UserAgent& user) {
                SmartPtr<XUL::ComboBox> list(user.getGUI()->findControl(L"LDAPServerlist"));
                SmartPtr<XUL::DefaultListData>(list->getData())->pushBack(L"(none)", L"");
                // alpha and beta hold indexes 0 and 1, so the item just appended is number 2.
                // Choosing it disables the button but leaves "beta" stored.
                user.chooseIndex(L"LDAPServerlist", 2);
            }),
            note([this](XUL::GUI&) { return option("LDAP"); }), note(okState)},
           false);
    EXPECT_FALSE(runLdap());
    EXPECT_EQ(seen, (std::vector<std::string>{"beta", "ok enabled", "beta", "ok disabled"}));
    // Cancelling cancels the job and forgets the server.
    EXPECT_EQ(option("CancelJob"), "True");
    EXPECT_EQ(option("LDAP"), "");
}

TEST_F(Prompts, AcceptingTheChosenServerWritesNothingMore) {
    set("UserAuthenticationType", "LDAP");
    set("LDAPServerNames", "alpha#beta");
    script(kLdapPage, {XUL::ScriptStep::choose(L"LDAPServerlist", L"alpha")}, true);
    host->clearTransitionLog();
    EXPECT_TRUE(runLdap());
    // The single transition is the write made on choosing; accepting adds none.
    ASSERT_EQ(host->transitionLog().size(), 1u);
    EXPECT_EQ(option("LDAP"), "alpha");
    EXPECT_EQ(option("CancelJob"), "False");
}

TEST(LdapServers, AServerIsListedWhereverItOccursInTheJoinedNames) {
    EXPECT_TRUE(IsListedLdapServer(L"alpha#beta", L"alpha"));
    EXPECT_TRUE(IsListedLdapServer(L"alpha#beta", L"beta"));
    EXPECT_TRUE(IsListedLdapServer(L"#alpha##beta#", L"beta"));
    EXPECT_TRUE(IsListedLdapServer(L"alpha#beta", L"alph"));  // the beginning of a name
    EXPECT_TRUE(IsListedLdapServer(L"alpha#beta", L"a#b"));   // across two names
    EXPECT_TRUE(IsListedLdapServer(L"alpha #beta", L"alpha"));
    EXPECT_FALSE(IsListedLdapServer(L"alpha#beta", L""));
    EXPECT_FALSE(IsListedLdapServer(L"", L"alpha"));
    EXPECT_FALSE(IsListedLdapServer(L"alpha#beta", L"Alpha"));  // case counts
}

}  // namespace
}  // namespace others_test
