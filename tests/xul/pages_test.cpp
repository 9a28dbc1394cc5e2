// The driver package's preferences pages and the loading of pages in general.
#include <functional>
#include <map>
#include <set>

#include "support/test_cases.h"
#include "xul_fixture.h"

namespace {

using namespace xultest;

// Any asks just that the element exists, for ids whose class does not matter to the lookup.
enum class Kind { Any, ComboBox, ListBox, TextBox, IntegerTextBox, CheckBox, RadioButton, Button, Label, Separator,
                  TabPage, StaticImage };

// Converting a SmartPtr to a class the element does not have gives null, so each case is a
// run-time type check. The switch has no default; the last return is for a value that is none of
// the enumerators. A new enumerator needs its own case, or it is reported as a mismatch.
bool isKind(const SmartPtr<Visible>& v, Kind k) {
    switch (k) {
        case Kind::Any: return bool(v);
        case Kind::ComboBox: return bool(SmartPtr<ComboBox>(v));
        case Kind::ListBox: return bool(SmartPtr<ListBox>(v));
        case Kind::TextBox: return bool(SmartPtr<TextBox>(v));
        // Goes through TextBox first, so the element must pass as a plain text box as well as an
        // integer one.
        case Kind::IntegerTextBox: return bool(SmartPtr<IntegerTextBox>(SmartPtr<TextBox>(v)));
        // Check boxes and radio buttons must also convert to Toggle, because that is the class
        // through which their checked state is read further down.
        case Kind::CheckBox: return bool(SmartPtr<CheckBox>(v)) && bool(SmartPtr<Toggle>(v));
        case Kind::RadioButton: return bool(SmartPtr<RadioButton>(v)) && bool(SmartPtr<Toggle>(v));
        case Kind::Button: return bool(SmartPtr<Button>(v));
        case Kind::Label: return bool(SmartPtr<Label>(v));
        case Kind::Separator: return bool(SmartPtr<Separator>(v));
        case Kind::TabPage: return bool(SmartPtr<TabPage>(v));
        case Kind::StaticImage: return bool(SmartPtr<StaticImage>(v));
    }
    return false;
}

// Pairs an id with the class expected of it, both for the tab pages and for the dialogs.
struct IdKind {
    const wchar_t* id;
    Kind kind;
};

// Every id of the catalogue's tables for the three tab pages, with the class
// its lookup expects.
const IdKind kCatalogue[] = {
    // tab_basic.xul
    {L"OriginalPaperSize", Kind::ComboBox}, {L"PrintPaperSize", Kind::ComboBox}, {L"PaperSource", Kind::ComboBox},
    {L"PaperType", Kind::ComboBox}, {L"Destination", Kind::ComboBox}, {L"Color", Kind::ComboBox},
    {L"NumberOfCopies", Kind::IntegerTextBox}, {L"MaxNumberOfCopies", Kind::Label}, {L"Portrait", Kind::RadioButton},
    {L"Landscape", Kind::RadioButton}, {L"ManualScale", Kind::CheckBox}, {L"ManualScalingValue", Kind::TextBox},
    {L"ColourDetails", Kind::Button}, {L"lblColorMenu", Kind::Any}, {L"img_colour", Kind::StaticImage},
    {L"basic_common_leftbox", Kind::Any}, {L"tab_basic", Kind::TabPage},
    // tab_finishing.xul
    {L"HolePunch", Kind::ListBox}, {L"Folding", Kind::ListBox}, {L"FoldingLbl", Kind::Any},
    {L"CopyHandling", Kind::ListBox}, {L"_2SidePrinting", Kind::ListBox}, {L"BookletDetails", Kind::Button},
    {L"Nin1", Kind::ListBox}, {L"Nin1Direction", Kind::ListBox}, {L"nupdir", Kind::Label},
    {L"Nin1Border", Kind::CheckBox}, {L"Staple", Kind::ListBox}, {L"chk_FnshCustomMargin", Kind::CheckBox},
    {L"btn_FnshCustomMargin", Kind::Button}, {L"chkPosterPrint", Kind::CheckBox},
    {L"btn_FnshPosterPrint", Kind::Button}, {L"sepPosterPrint", Kind::Separator},
    {L"finishing_common_leftbox", Kind::Any}, {L"tab_finishing", Kind::TabPage},
    // tab_others.xul
    {L"ePTKWJobAuthentication_NickName", Kind::TextBox}, {L"lblNickName", Kind::Any},
    {L"DepartmentCode", Kind::TextBox}, {L"lblDepartmentCode", Kind::Any}, {L"chk_deptmask", Kind::CheckBox},
    {L"hbx_LDAP", Kind::Any}, {L"LDAP", Kind::ComboBox}, {L"LDAPServerNamesLabel", Kind::Label},
    {L"ePTKWJobTonerSave", Kind::CheckBox}, {L"ePTKWJobNoPrintBlankPages", Kind::CheckBox},
    {L"ePTKWJobLetterHead", Kind::CheckBox}, {L"FastPrint", Kind::CheckBox},
    {L"ePTKWJobSNMPCommunication", Kind::CheckBox}, {L"but_othSnmpSet", Kind::Button},
    {L"but_CusPapSiz", Kind::Button}, {L"Import", Kind::Button}, {L"Export", Kind::Button},
    {L"but_ResAllDef", Kind::Button}, {L"but_VerInf", Kind::Button}, {L"but_selectOutMfp", Kind::Button},
    {L"but_addPrinter", Kind::Button}, {L"cmb_DefMenSet", Kind::ComboBox}, {L"txtlnk_DeckVis", Kind::Label},
    {L"tab_others", Kind::TabPage}, {L"but_IDPrint", Kind::Button}, {L"IDPrintEnable", Kind::CheckBox},
    {L"JobRetentionPeriod", Kind::ComboBox}, {L"lbl_JobRetentionPeriod", Kind::Label},
    {L"sepOthers1", Kind::Separator}, {L"sepOthers2", Kind::Separator}, {L"sepOthers3", Kind::Separator},
    {L"txt_IDPrintPosition", Kind::TextBox}, {L"txt_IDPrintFont", Kind::TextBox},
    {L"txt_IDPrintFontSize", Kind::TextBox}, {L"txt_IDPrintFontColor", Kind::TextBox},
    {L"others_common_leftbox", Kind::Any},
};

// The test framework builds a new fixture for each test, so a change made to the pages in one does
// not reach the next. The toolkit has to be declared before gui, because members are initialised
// in that order and gui is built from it.
class PackagePages : public ::testing::Test {
protected:
    SmartPtr<Toolkit> toolkit = packageToolkit();
    SmartPtr<GUI> gui = preferences(toolkit);

    // Lists the values of a combo box or list box in order. An id that is missing or names another
    // kind of control gives an empty vector, the same as a list with no items.
    std::vector<std::wstring> values(const std::wstring& id) {
        SmartPtr<Visible> v = gui->findControl(id);
        SmartPtr<ListData> data;
        // At most one of the two conversions is expected to succeed; if neither does, data stays
        // null and the loop below does not run.
        if (SmartPtr<ComboBox> c{v}) data = c->getData();
        if (SmartPtr<ListBox> l{v}) data = l->getData();
        std::vector<std::wstring> out;
        for (std::size_t i = 0; data && i < data->getCount(); ++i) out.push_back(data->getItem(i).getValue());
        return out;
    }
};

TEST_F(PackagePages, HoldEveryCatalogueIdWithItsKind) {
    for (const auto& e : kCatalogue) {
        SmartPtr<Visible> v = gui->findControl(e.id);
        // A missing id ends the test here, since the following lines use the pointer. A wrong
        // class is just recorded, so one run lists all such ids up to that point.
        ASSERT_TRUE(v) << narrow(e.id) << " is missing";
        EXPECT_TRUE(isKind(v, e.kind)) << narrow(e.id) << " is a <" << narrow(v->getTag()) << ">";
        EXPECT_EQ(v->getId(), e.id);
    }
    // A lookup of another class gives null and leaves the count alone.
    SmartPtr<Visible> copies = gui->findControl(L"NumberOfCopies");
    // The count is taken while copies holds the element. A failed conversion that kept a reference
    // would show as one more and would keep the element alive for good.
    const int before = copies->refCount();
    EXPECT_FALSE(SmartPtr<ComboBox>(copies));
    EXPECT_EQ(copies->refCount(), before);
}

TEST_F(PackagePages, RootIsTheTabPanelOfThreeLabelledPages) {
    SmartPtr<TabPanel> panel(gui->getRootElement());
    ASSERT_TRUE(panel);
    const auto pages = panel->getPages();
    // The three indexes below need exactly this many entries.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0]->getId(), L"tab_basic");
    EXPECT_EQ(pages[1]->getId(), L"tab_finishing");
    EXPECT_EQ(pages[2]->getId(), L"tab_others");
    EXPECT_EQ(panel->getSelectedIndex(), 0);
    // A label that localize hands back unchanged was not translated.
    for (const auto& p : pages) EXPECT_NE(toolkit->localize(p->getLabel()), p->getLabel());
    // Each tab's left pane lies inside its own page.
    for (const wchar_t* pane : {L"basic_common_leftbox", L"finishing_common_leftbox", L"others_common_leftbox"}) {
        // Climbs from the pane to the nearest tab page around it. If there is none, the climb ends
        // in null and the next check fails.
        SmartPtr<Visible> v = gui->findControl(pane);
        while (v && !SmartPtr<TabPage>(v)) v = v->getParentContainer();
        ASSERT_TRUE(v) << narrow(pane);
        // Compares the page id without its first four characters with the start of the pane id.
        // For tab_basic that is "basic", five characters, against the first five of
        // basic_common_leftbox.
        EXPECT_EQ(v->getId().substr(4), std::wstring(pane).substr(0, v->getId().size() - 4));
    }
    // This counts the addresses of the pages merged into the document, whereas getPages of the
    // panel above gives its tabs. Three tabs therefore go with four pages here.
    EXPECT_EQ(gui->getPages().size(), 4u);
}

TEST_F(PackagePages, ListsHoldTheItemsTheTabsRelyOn) {
    struct Need {
        const wchar_t* id;
        std::vector<std::wstring> has;
    };
    // These are minimum contents: a list may hold more values, in any order, without failing.
    const Need needs[] = {
        {L"OriginalPaperSize", {L"A4", L"Letter", L"A3", L"Custom"}},
        {L"PrintPaperSize", {L"Original", L"A4", L"Letter", L"A4Tab", L"LetterTab", L"B5", L"Custom"}},
        {L"PaperSource", {L"Auto", L"Bypass", L"Drawer1", L"Drawer2", L"Drawer3", L"Drawer4"}},
        {L"PaperType", {L"Plain", L"PlainThin", L"Plain_Auto", L"Tab"}},
        {L"Destination", {L"Inner", L"UpperExit"}},
        {L"Color", {L"Auto", L"TwinColor", L"Black-White"}},
        {L"Folding", {L"None", L"Folding"}},
        {L"CopyHandling", {L"Sort", L"Group", L"RotatedSort"}},
        {L"_2SidePrinting", {L"None", L"LongEdge", L"ShortEdge", L"Booklet"}},
        {L"Nin1", {L"None", L"_2in1", L"_4in1", L"_6in1", L"_8in1", L"_9in1", L"_16in1"}},
        {L"Staple", {L"None", L"Saddle"}},
        {L"JobRetentionPeriod", {L"None"}},
    };
    for (const auto& n : needs) {
        const auto have = values(n.id);
        // Looks for each needed value on its own, so a failure names both the list and the value
        // it lacks.
        for (const auto& v : n.has)
            EXPECT_NE(std::find(have.begin(), have.end(), v), have.end()) << narrow(n.id) << " lacks " << narrow(v);
    }
    // Here the whole list is compared, so the order and the absence of other values count too.
    EXPECT_EQ(values(L"Nin1Direction"), (std::vector<std::wstring>{L"L2R", L"R2L", L"L2RC", L"R2LC"}));
    // The lists the code fills start empty; no output size is a rotated name.
    EXPECT_TRUE(values(L"LDAP").empty());
    EXPECT_TRUE(values(L"cmb_DefMenSet").empty());
    for (const wchar_t* rotated : {L"A4R", L"LetterR", L"B5R", L"ROC16KR"})
        for (const wchar_t* id : {L"OriginalPaperSize", L"PrintPaperSize"}) {
            // The whole value has to match, so A4Tab or A4 itself does not count as the rotated
            // A4R.
            const auto have = values(id);
            EXPECT_EQ(std::find(have.begin(), have.end(), rotated), have.end()) << narrow(id);
        }
    EXPECT_FALSE(values(L"HolePunch").empty());
}

TEST_F(PackagePages, EveryTextKeyOfThePagesIsInTheLocaleTable) {
    // With an empty table the checks below would say nothing useful, so the test stops here.
    ASSERT_GT(toolkit->size(), 0u);
    // Passes an empty text, and otherwise wants a key that the table can resolve. The early return
    // also matters for front(), which must not be called on an empty string. The result is
    // searched throughout, so a key left over in the middle of a text is found as well.
    auto check = [&](const std::wstring& text, const std::wstring& where) {
        if (text.empty()) return;
        EXPECT_EQ(text.front(), L'$') << narrow(where) << " has a literal text";
        EXPECT_EQ(toolkit->localize(text).find(L"$IDS_"), std::wstring::npos) << narrow(where) << ": " << narrow(text);
    };
    // The texts of list items are not labels of controls, so they are fetched separately from the
    // model behind each list. An error in one is reported under the id of its list.
    for (const auto& v : gui->getControls()) {
        check(v->getLabel(), v->getId());
        SmartPtr<ListData> data;
        if (SmartPtr<ComboBox> c{v}) data = c->getData();
        if (SmartPtr<ListBox> l{v}) data = l->getData();
        for (std::size_t i = 0; data && i < data->getCount(); ++i) check(data->getItem(i).getText(), v->getId());
    }
    // These keys are looked up directly, whether or not a control on the pages shows them.
    for (const wchar_t* k : {L"$IDS_DRAWER_POPUP_CONFIRM;", L"$IDS_IMPORT_ERROR_DIALOG;", L"$IDS_DLG_EXPORT;",
                             L"$IDS_NUM_OF_COPIES9999;", L"$IDS_STINSP_INCH3;", L"$IDS_STB_LISTSIZE;"})
        EXPECT_NE(toolkit->localize(k), k) << narrow(k);
}

TEST_F(PackagePages, CustomPaperDialogPagesHoldTheirIdsAndTexts) {
    struct Page {
        const wchar_t* address;
        std::vector<IdKind> ids;
    };
    // An empty id list still has its use: the page must load, have a dialog as its root, offer an
    // OK button and resolve its texts.
    const Page pages[] = {
        {L"chrome://base/content/dlg_custompapersize.xul",
         {{L"CustomPapers", Kind::Any}, {L"button_add", Kind::Button}, {L"buton_delete", Kind::Button},
          {L"CusPapSizUnit", Kind::ComboBox}}},
        {L"chrome://base/content/dlg_custompapersizedetail.xul",
         {{L"name", Kind::TextBox}, {L"width", Kind::TextBox}, {L"height", Kind::TextBox}, {L"widthLbl", Kind::Label},
          {L"heightLbl", Kind::Label}, {L"inch", Kind::RadioButton}, {L"mm", Kind::RadioButton}}},
        {L"chrome://base/content/dlg_confirmdelete.xul", {}},
        {L"chrome://base/content/dlg_confirmcustom.xul", {{L"DoNotShowAgain", Kind::CheckBox}}},
        {L"chrome://base/content/dlg_overwrite.xul", {}},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(narrow(p.address));
        // A page that cannot be loaded gives null instead of an exception, so the reason is taken
        // from the toolkit for the failure message.
        SmartPtr<GUI> dialog = gui->openDialog(p.address);
        ASSERT_TRUE(dialog) << toolkit->getLastLoadError();
        SmartPtr<SubDialog> root(dialog->getRootElement());
        ASSERT_TRUE(root);
        EXPECT_TRUE(root->getOkButton());
        for (const auto& e : p.ids) {
            SmartPtr<Visible> v = dialog->findControl(e.id);
            ASSERT_TRUE(v) << narrow(e.id) << " is missing";
            EXPECT_TRUE(isKind(v, e.kind)) << narrow(e.id) << " is a <" << narrow(v->getTag()) << ">";
        }
        for (const auto& v : dialog->getControls()) {
            // Many elements have no label of their own, and there is nothing to translate for
            // them.
            if (v->getLabel().empty()) continue;
            // Unlike the check on the tab pages, this one lets a literal text through; it refuses
            // just a key that was left unresolved.
            EXPECT_EQ(toolkit->localize(v->getLabel()).find(L"$IDS_"), std::wstring::npos) << narrow(v->getId());
        }
    }
    // The size boxes take decimals; the list view names its two columns.
    SmartPtr<GUI> detail = gui->openDialog(L"chrome://base/content/dlg_custompapersizedetail.xul");
    // The table above asks for a TextBox, which a plain text box would satisfy too, so the decimal
    // kind is checked separately.
    EXPECT_TRUE(SmartPtr<FloatTextBox>(detail->findControl(L"width")));
    EXPECT_TRUE(SmartPtr<FloatTextBox>(detail->findControl(L"height")));
    SmartPtr<GUI> list = gui->openDialog(L"chrome://base/content/dlg_custompapersize.xul");
    SmartPtr<ListView> view(list->findControl(L"CustomPapers"));
    ASSERT_TRUE(view);
    // The headers are still keys here, not translated texts, and their order is that of the
    // columns.
    EXPECT_EQ(view->getPageColumns(), (std::vector<std::wstring>{L"$IDS_STB_LISTNAME;", L"$IDS_STB_LISTSIZE;"}));
}

TEST_F(PackagePages, StartStateMatchesTheModelDefaults) {
    SmartPtr<ComboBox> size(gui->findControl(L"OriginalPaperSize"));
    // The pages' items live in a DefaultListData, and the conversion is needed for its
    // selectedItem(), which gives null when nothing is selected.
    EXPECT_EQ(SmartPtr<DefaultListData>(size->getData())->selectedItem()->getValue(), L"A4");
    EXPECT_TRUE(SmartPtr<Toggle>(gui->findControl(L"Portrait"))->isChecked());
    EXPECT_FALSE(SmartPtr<Toggle>(gui->findControl(L"Landscape"))->isChecked());
    EXPECT_TRUE(SmartPtr<Toggle>(gui->findControl(L"chk_deptmask"))->isChecked());
    EXPECT_TRUE(SmartPtr<TextBox>(gui->findControl(L"DepartmentCode"))->isPasswordMode());
    // The value of a text box is text, even where the box takes whole numbers.
    EXPECT_EQ(SmartPtr<TextBox>(gui->findControl(L"NumberOfCopies"))->getValue(), L"1");
    // No range attributes: the copies range comes from the model.
    EXPECT_FALSE(gui->findControl(L"NumberOfCopies")->hasAttribute(L"min"));
    EXPECT_FALSE(gui->findControl(L"ManualScalingValue")->isEnabled());
}

// --- loading pages in general ---------------------------------------------

class PageLoading : public ::testing::Test {
protected:
    // The order of these members matters: the toolkit is made from the package and the document
    // from the toolkit. They are destroyed in reverse, so the package is still there while the
    // other two go.
    ScratchPackage package;
    SmartPtr<Toolkit> toolkit = package.toolkit();
    SmartPtr<GUI> gui = GUI::create(toolkit);

    // The document starts with four elements: root, one, pane and two. Later tests count on that
    // number, on pane being empty and on base.xul being the first page.
    void SetUp() override {
        gui->addOverlayText(R"(<tabpanel id="root">
  <tabpage id="one" label="One"><vbox id="pane"/></tabpage>
  <tabpage id="two" label="Two"/>
</tabpanel>)",
                            L"base.xul");
    }
};

TEST_F(PageLoading, OverlayFillsItsPlaceholdersWithAttributesAndChildren) {
    // The overlay has no place of its own in the document. Its direct children are matched by id
    // with elements that are already there, and hand over their attributes and children to them.
    gui->addOverlayText(R"(<overlay>
  <vbox id="pane" hidden="true" flex="1">
    <button id="b1" label="B"/>
    <checkbox id="c1" checked="true"/>
  </vbox>
  <tabpage id="two" label="Second"><textbox id="t1" value="x" maxlength="4"/></tabpage>
</overlay>)",
                        L"more.xul");
    SmartPtr<Visible> pane = gui->findControl(L"pane");
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(pane->getAttribute(L"flex"), L"1");
    ASSERT_EQ(pane->getChildren().size(), 2u);
    EXPECT_EQ(SmartPtr<Button>(gui->findControl(L"b1"))->getParentContainer(), pane);
    EXPECT_TRUE(SmartPtr<CheckBox>(gui->findControl(L"c1"))->isChecked());
    // An attribute that both pages set takes the value of the later one; the label was "Two"
    // before.
    EXPECT_EQ(gui->findControl(L"two")->getLabel(), L"Second");
    SmartPtr<TextBox> t(gui->findControl(L"t1"));
    EXPECT_EQ(t->getValue(), L"x");
    EXPECT_EQ(t->getMaxLength(), 4);
    // An element remembers the page that brought it in, not the page that started the document.
    EXPECT_EQ(t->getSourceAddress(), L"more.xul");
    EXPECT_EQ(t->getSourceLine(), 6);
    EXPECT_EQ(gui->getPages(), (std::vector<std::wstring>{L"base.xul", L"more.xul"}));
    EXPECT_FALSE(gui->findControl(L"nothing"));
}

TEST_F(PageLoading, EachMergeAddsToTheIndexAndControlsStayInDocumentOrder) {
    // Writes the ids in the order getControls gives them, with a question mark for an element that
    // has none, so one comparison covers both order and number.
    const auto ids = [&] {
        std::wstring out;
        for (const auto& v : gui->getControls()) out += (v->getId().empty() ? L"?" : v->getId()) + L" ";
        return out;
    };
    // Parents come before their children, and a whole subtree comes before the next sibling: pane
    // is inside one, so it precedes two.
    EXPECT_EQ(ids(), L"root one pane two ");
    // Children go into an element ahead of others: they come before its
    // next sibling, and each merge's ids are found at once.
    gui->addOverlayText(R"(<overlay><vbox id="pane"><button id="b1"/></vbox></overlay>)", L"a.xul");
    EXPECT_TRUE(gui->findControl(L"b1"));
    gui->addOverlayText(R"(<overlay><tabpage id="one"><button id="b2"/></tabpage><vbox id="pane"><button id="b3"/></vbox></overlay>)",
                        L"b.xul");
    // New children go behind those already there. b3 joins b1 inside pane, while b2 becomes the
    // next child of one after pane, so it follows everything in pane although its page names it
    // first.
    EXPECT_EQ(ids(), L"root one pane b1 b3 b2 two ");
    for (const wchar_t* id : {L"root", L"one", L"pane", L"b1", L"b2", L"b3", L"two"})
        EXPECT_EQ(gui->findControl(id)->getId(), id);
    // A page refused adds nothing to the index.
    EXPECT_THROW(gui->addOverlayText(R"(<overlay><vbox id="pane"><button id="b4"/><button id="b1"/></vbox></overlay>)",
                                     L"c.xul"),
                 Quil::Exception);
    // In the refused page b4 stands ahead of the clashing b1, so it would be left behind if ids
    // were kept up to the point of failure.
    EXPECT_FALSE(gui->findControl(L"b4"));
    EXPECT_EQ(ids(), L"root one pane b1 b3 b2 two ");
}

TEST_F(PageLoading, ARefusedPageTakesOutEveryIdItAddedAndNoOther) {
    // Enough ids that the index grows and their places run into each other.
    const auto buttons = [](const char* prefix, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += "<button id=\"" + std::string(prefix) + std::to_string(i) + "\"/>";
        return out;
    };
    gui->addOverlayText("<overlay><vbox id=\"pane\">" + buttons("kept", 300) + "</vbox></overlay>", L"kept.xul");
    // The 500 new ids come first and the clash last: buttons("kept", 1) gives kept0, which is
    // already in use. All 500 therefore have to be taken out again.
    EXPECT_THROW(gui->addOverlayText("<overlay><tabpage id=\"two\">" + buttons("gone", 500) + buttons("kept", 1) +
                                         "</tabpage></overlay>",
                                     L"refused.xul"),
                 Quil::Exception);
    for (int i = 0; i < 300; ++i) {
        const std::string id = "kept" + std::to_string(i);
        // The lookup here takes a narrow id, while getId returns a wide one, so the next line
        // widens the string to compare them.
        ASSERT_TRUE(gui->findControl(id)) << id;
        EXPECT_EQ(gui->findControl(id)->getId(), Quil::widen(id));
    }
    // Tries each refused id, because one left behind might show under just a few of them.
    for (int i = 0; i < 500; ++i) EXPECT_FALSE(gui->findControl("gone" + std::to_string(i))) << i;
    for (const wchar_t* id : {L"root", L"one", L"pane", L"two"}) EXPECT_TRUE(gui->findControl(id)) << id;
    // The ids taken out can be used again.
    gui->addOverlayText("<overlay><tabpage id=\"two\">" + buttons("gone", 500) + "</tabpage></overlay>", L"again.xul");
    EXPECT_TRUE(gui->findControl("gone499"));
    // Four elements from the base page, 300 kept and 500 added again make 804; the refused page
    // adds nothing to the sum.
    EXPECT_EQ(gui->getControls().size(), 4u + 300u + 500u);
}

// The pointers do not own their text. Most point to literals; the deep page belongs to kDeepPage,
// which has to live as long as the table.
struct BadPageCase {
    const char* name;
    const char* page;
    const char* message;  // part of the expected message, after "bad.xul:<line>: "
    int line;
};
CASE_PRINTS_ITS_NAME(BadPageCase)

// A page far deeper than the builder's recursion could take.
std::string deepPage(int levels) {
    std::string page = "<overlay><vbox id=\"pane\">\n";
    for (int i = 0; i < levels; ++i) page += "<vbox>";
    // There are as many closing tags as opening ones, so the page is well formed and its depth is
    // the one thing to refuse.
    for (int i = 0; i < levels; ++i) page += "</vbox>";
    return page + "</vbox></overlay>";
}
// Must stay above the table. Objects at this level of one file are initialised in the order they
// are written, and the table takes the c_str() of this string, which is not there before it is
// built.
const std::string kDeepPage = deepPage(20000);

const BadPageCase kBadPageCases[] = {
    {"nested 20000 deep", kDeepPage.c_str(), "nested deeper than 256 levels", 2},
    {"malformed", "<overlay>\n  <vbox id=\"pane\">\n  <button id=\"b\"/>\n</overlay>", "malformed XML", 4},
    {"unknown element", "<overlay>\n<vbox id=\"pane\">\n<blink id=\"x\"/></vbox></overlay>", "unknown element <blink>", 3},
    {"id twice in the page", "<overlay><vbox id=\"pane\">\n<button id=\"d\"/>\n<label id=\"d\"/></vbox></overlay>",
     "'d' is used twice", 3},
    {"id already in the document", "<overlay><vbox id=\"pane\">\n\n<button id=\"two\"/></vbox></overlay>",
     "'two' is used twice", 3},
    {"no such placeholder", "<overlay>\n<vbox id=\"pane\"><button id=\"ok\"/></vbox>\n<vbox id=\"elsewhere\"/></overlay>",
     "no element 'elsewhere'", 3},
    {"placeholder of another kind", "<overlay>\n<hbox id=\"pane\"/></overlay>", "does not match", 2},
    {"a second root page", "\n<tabpanel id=\"other\"/>", "must be an <overlay>", 2},
    {"item outside a list", "<overlay><vbox id=\"pane\">\n<item value=\"a\"/></vbox></overlay>", "outside a list", 2},
    {"bad flag", "<overlay><vbox id=\"pane\">\n<button id=\"q\" disabled=\"yes\"/></vbox></overlay>",
     "must be \"true\" or \"false\"", 2},
    {"bad item state", "<overlay><vbox id=\"pane\"><combobox id=\"cb\">\n<item value=\"a\" state=\"3\"/>"
     "</combobox></vbox></overlay>", "state must be 0, 1 or 2", 2},
    {"bad number", "<overlay><vbox id=\"pane\">\n<textbox id=\"n\" maxlength=\"ten\"/></vbox></overlay>",
     "whole number", 2},
    {"text in a box", "<overlay><vbox id=\"pane\">\nstray words</vbox></overlay>", "text is not allowed", 1},
    {"tab page outside a panel", "<overlay><vbox id=\"pane\">\n<tabpage id=\"p\"/></vbox></overlay>",
     "child of a <tabpanel>", 2},
};

using BadPage = WithCases<PageLoading, BadPageCase>;

TEST_P(BadPage, BadPagesAreRefusedWithPageAndLineAndMergeNothing) {
    const BadPageCase& c = GetParam();
    // Taken before the attempt, so the later comparison does not depend on how many elements the
    // base page has.
    const std::size_t controls = gui->getControls().size();
    const std::string msg = errorOf([&] { gui->addOverlayText(c.page, L"bad.xul"); });
    EXPECT_NE(msg.find("bad.xul:" + std::to_string(c.line) + ": "), std::string::npos) << c.name << ": " << msg;
    EXPECT_NE(msg.find(c.message), std::string::npos) << c.name << ": " << msg;
    EXPECT_EQ(gui->getControls().size(), controls) << c.name;
    // These checks look for half a merge: attributes already copied to the placeholder, children
    // already added, or the page already listed. The case with no such placeholder first fills
    // pane correctly and fails after that, so refusing it must leave pane empty too.
    EXPECT_TRUE(gui->findControl(L"pane")->isVisible()) << c.name;
    EXPECT_TRUE(gui->findControl(L"pane")->getChildren().empty()) << c.name;
    // The one page left is base.xul from the setup.
    EXPECT_EQ(gui->getPages().size(), 1u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, BadPage, ::testing::ValuesIn(kBadPageCases), CaseName<BadPageCase>);

TEST_F(PageLoading, AnOverlayCannotStartADocument) {
    // A separate document is needed, since the one in the fixture already has its root from
    // base.xul.
    SmartPtr<GUI> empty = GUI::create(toolkit);
    EXPECT_NE(errorOf([&] { empty->addOverlayText("<overlay/>", L"first.xul"); }).find("needs a document"),
              std::string::npos);
    // The refused page does not become the root; it stays null.
    EXPECT_FALSE(empty->getRootElement());
}

TEST_F(PageLoading, PagesComeFromThePackageByAddress) {
    package.write("content/extra.xul", "<overlay><vbox id=\"pane\"><label id=\"l\" label=\"L\"/></vbox></overlay>");
    gui->addOverlay(L"chrome://base/content/extra.xul");
    EXPECT_TRUE(SmartPtr<Label>(gui->findControl(L"l")));
    // addOverlay passes the failure on as an exception, whereas openDialog, tested below, answers
    // a missing page with null.
    EXPECT_THROW(gui->addOverlay(L"chrome://base/content/missing.xul"), Services::URLException);
    // An address that climbs out with ".." ends in the same exception as a page that is not there.
    EXPECT_THROW(gui->addOverlay(L"chrome://base/content/../../etc/passwd"), Services::URLException);
}

TEST_F(PageLoading, DialogsOpenOnTheirParentOrGiveNull) {
    package.write("content/dlg_ok.xul", "<dialog id=\"dlg_ok\"><button id=\"yes\" dlgtype=\"accept\"/></dialog>");
    package.write("content/dlg_broken.xul", "<dialog id=\"dlg_broken\"><button></dialog>");
    SmartPtr<GUI> dialog = gui->openDialog(L"chrome://base/content/dlg_ok.xul");
    ASSERT_TRUE(dialog);
    // The dialog is a document of its own that knows the one it was opened from.
    EXPECT_EQ(dialog->getParent(), gui);
    EXPECT_TRUE(dialog->isDialog());
    EXPECT_EQ(dialog->getAddress(), L"chrome://base/content/dlg_ok.xul");
    SmartPtr<SubDialog> root(dialog->getRootElement());
    ASSERT_TRUE(root);
    // The OK button is found by its dlgtype of "accept", not by its id, and is the very element
    // the page declares.
    EXPECT_EQ(SmartPtr<Visible>(root->getOkButton()), dialog->findControl(L"yes"));
    // The page declares no cancel button, yet there is one.
    EXPECT_TRUE(root->getCancelButton());  // built in
    // Each document has its own index of ids, so what a dialog holds is not found from its parent.
    EXPECT_FALSE(gui->findControl(L"yes"));

    // A page that is missing and one that does not parse both give null, so a caller has to test
    // the result before using it.
    EXPECT_FALSE(gui->openDialog(L"chrome://base/content/dlg_missing.xul"));
    EXPECT_FALSE(gui->openDialog(L"chrome://base/content/dlg_broken.xul"));
    // The text describes the latest failure, the broken page and not the missing one, and again
    // names page and line.
    EXPECT_NE(toolkit->getLastLoadError().find("dlg_broken.xul:1"), std::string::npos) << toolkit->getLastLoadError();
}

TEST_F(PageLoading, ItemsAndAttributesKeepTheTextOfThePage) {
    // The literals are split before the "e" because a hex escape takes in all the hex digits that
    // follow: \x9f and e written together would be read as one number. The bytes are UTF-8 and
    // spell the same word as the wide strings below.
    gui->addOverlayText("<overlay><vbox id=\"pane\" flex=\"1\" title=\"Gr\xc3\xb6\xc3\x9f" "e \xe6\xa8\xaa\">\n"
                        "<combobox id=\"cb\">\n"
                        "<item value=\"A4\" label=\"$IDS_PAPER_A4_WITH_A_LONG_KEY;\"/>\n"
                        "<item value=\"Gr\xc3\xb6\xc3\x9f" "e\" label=\"\xe6\xa8\xaa \xe2\x80\x94 wide\"/>\n"
                        "<item value=\"bad\xff\" label=\"x\"/>\n"
                        "</combobox>\n"
                        "<label id=\"l\">  Caf\xc3\xa9  </label></vbox></overlay>",
                        L"text.xul");
    SmartPtr<ComboBox> cb(gui->findControl(L"cb"));
    ASSERT_TRUE(cb);
    SmartPtr<DefaultListData> data(cb->getData());
    ASSERT_TRUE(data);
    // The list keeps the key as written in the page; it is not translated when read.
    EXPECT_EQ(data->getItem(0).getText(), L"$IDS_PAPER_A4_WITH_A_LONG_KEY;");
    EXPECT_EQ(data->getItem(1).getValue(), L"Gr\u00f6\u00dfe");
    EXPECT_EQ(data->getItem(1).getText(), L"\u6a2a \u2014 wide");
    // Lookups by value compare the text, whatever its characters.
    EXPECT_EQ(data->indexOf(L"Gr\u00f6\u00dfe"), 1u);
    // The comparison does not treat similar spellings as equal, so "ss" does not stand for the
    // sharp s.
    EXPECT_EQ(data->indexOf(L"Grosse"), ListData::npos);
    data->select(L"Gr\u00f6\u00dfe");
    EXPECT_EQ(data->getSelectedIndex(), 1u);
    // A malformed byte reads, and is found, as U+FFFD.
    EXPECT_EQ(data->getItem(2).getValue(), L"bad\ufffd");
    EXPECT_EQ(data->indexOf(L"bad\ufffd"), 2u);
    data->setLabel(1, L"\u00e9t\u00e9");
    EXPECT_EQ(data->getItem(1).getText(), L"\u00e9t\u00e9");

    SmartPtr<Visible> pane = gui->findControl(L"pane");
    EXPECT_EQ(pane->getAttribute(L"title"), L"Gr\u00f6\u00dfe \u6a2a");
    // Ids beyond ASCII are found wide and as UTF-8; a malformed byte is
    // U+FFFD, and a wide value that is no character finds nothing.
    gui->addOverlayText("<overlay><vbox id=\"pane\"><button id=\"Gr\xc3\xb6\xc3\x9f" "e\"/>"
                        "<button id=\"x\xff\"/></vbox></overlay>",
                        L"ids.xul");
    SmartPtr<Visible> wide = gui->findControl(L"Gr\u00f6\u00dfe");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->getId(), L"Gr\u00f6\u00dfe");
    // The narrow form of the same id leads to the same element, not to a copy.
    EXPECT_EQ(gui->findControl(std::string("Gr\xc3\xb6\xc3\x9f" "e")), wide);
    EXPECT_FALSE(gui->findControl(L"Gr\u00f6sse"));
    SmartPtr<Visible> mended = gui->findControl(L"x\ufffd");
    ASSERT_TRUE(mended);
    EXPECT_EQ(mended->getId(), L"x\ufffd");
    // The lookup replaces the malformed byte in the same way as the page reader did, so both
    // arrive at the same id.
    EXPECT_EQ(gui->findControl(std::string("x\xff")), mended);
    EXPECT_FALSE(gui->findControl(std::wstring(L"x") + static_cast<wchar_t>(0xD800)));
    // The bytes ef bf bd are a genuine U+FFFD. The earlier id with the malformed byte was stored
    // with that character, so the two are the same id and clash.
    EXPECT_NE(errorOf([&] {
                  gui->addOverlayText("<overlay><vbox id=\"pane\"><label id=\"x\xef\xbf\xbd\"/></vbox></overlay>",
                                      L"twice.xul");
              }).find("used twice"),
              std::string::npos);
    // The text inside the element serves as its label, with the blanks around it removed.
    EXPECT_EQ(gui->findControl(L"l")->getLabel(), L"Caf\u00e9");
    // Changing one attribute keeps the others, in place.
    pane->setAttribute(L"flex", L"2");
    pane->setAttribute(L"orient", L"horizontal");
    pane->removeAttribute(L"title");
    // The whole map is compared: flex has its new value, id is untouched, orient was added and
    // title is gone. A std::map sorts its keys, so this says nothing about the order in the page.
    EXPECT_EQ(pane->getAttributes(), (std::map<std::wstring, std::wstring>{
                                         {L"flex", L"2"}, {L"id", L"pane"}, {L"orient", L"horizontal"}}));
    EXPECT_FALSE(pane->hasAttribute(L"title"));
    // An element of another page is untouched by it.
    EXPECT_EQ(gui->findControl(L"one")->getAttributes(),
              (std::map<std::wstring, std::wstring>{{L"id", L"one"}, {L"label", L"One"}}));
}

TEST_F(PageLoading, ControlsOutliveTheirDocumentSafely) {
    SmartPtr<Visible> pane = gui->findControl(L"pane");
    SmartPtr<Visible> page = gui->findControl(L"one");
    // This drops the last owner of the document. An element does not keep its document alive, and
    // getGUI() gives null from here on.
    gui = nullptr;
    EXPECT_FALSE(pane->getGUI());
    EXPECT_EQ(page->getLabel(), L"One");
    EXPECT_EQ(pane->getSourceAddress(), L"base.xul");
    // page is still held by the test, so the link from the pane up to it still works.
    EXPECT_EQ(pane->getParentContainer(), page);
    page = nullptr;  // the tab panel goes with the document; the pane is still held
    // A child does not own its parent. Once the test lets go of page nothing holds it, and the
    // link reads as null.
    EXPECT_FALSE(pane->getParentContainer());
    // The user agent belongs to another, new document. The click is refused with a message because
    // the pane has none of its own any more.
    EXPECT_NE(errorOf([&] { UserAgent(GUI::create(toolkit)).click(pane); }).find("document is gone"),
              std::string::npos);
}

TEST_F(PageLoading, LoadedIsEmittedWhenTheHostSaysSo) {
    Recorder r;
    // Neither connecting nor the merge in the setup puts anything in the log; the signal waits for
    // notifyLoaded().
    gui->loaded.connect(&r, &Recorder::onLoaded);
    EXPECT_TRUE(r.log.empty());
    gui->notifyLoaded();
    // One call gives one entry, and it carries the address of the page that started the document.
    EXPECT_EQ(r.log, (std::vector<std::string>{"loaded base.xul"}));
}

}  // namespace
