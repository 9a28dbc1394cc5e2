// The Others tab's custom paper button: the list dialog opens on a list
// freshly built from the printer's custom papers within the model's limits.
#include <string>
#include <vector>

#include "others/custom_paper_list.h"
#include "others_fixture.h"

namespace {

using namespace others_test;

const wchar_t kListPage[] = L"chrome://base/content/dlg_custompapersize.xul";
const wchar_t kDetailPage[] = L"chrome://base/content/dlg_custompapersizedetail.xul";

struct CustomPaperButton : OthersFixture {
    // Sizes are in thousandths of a millimetre and sit on the edges of the limits: 100000 x 148000
    // is the least size allowed and 1200000 the greatest height, while 306000 is one millimetre
    // past the greatest width.
    void SetUp() override {
        OthersFixture::SetUp();
        // Within the default model's limits (100-305 x 148-1200 mm) or not.
        Quil::StandIn::setPrinterForms(L"P1", {{L"Label A", 100000, 148000},
                                               {L"Too wide", 306000, 200000},
                                               {L"\uFFFF", 100000, 148000},
                                               {L"Long\uFFFE", 120000, 1200000}});
    }
    // The names the list dialog shows while it is open.
    std::vector<std::wstring> namesShown(std::vector<XUL::ScriptStep> more, bool accept) {
        std::vector<std::wstring> shown;
        // The reading step goes ahead of the caller's own steps, so the names are those the dialog
        // opened with, before a step can add a paper. It fills a local by reference and so has to
        // run before this method returns.
        more.insert(more.begin(), XUL::ScriptStep::run([&](XUL::UserAgent& a) {
            SmartPtr<XUL::ListView> view(a.getGUI()->findControl(L"CustomPapers"));
            for (std::size_t i = 0; i < view->getData()->getCount(); ++i) shown.push_back(view->getData()->getItem(i).getValue());
        }));
        // The script has to be in place before the click that opens the dialog.
        script(kListPage, std::move(more), accept);
        XUL::UserAgent(gui).click(L"but_CusPapSiz");
        return shown;
    }
};

TEST_F(CustomPaperButton, OpensTheListOfThePrintersPapersWithinTheLimits) {
    attachTab();
    EXPECT_EQ(namesShown({}, false), (std::vector<std::wstring>{L"Label A", L"Long"}));
    EXPECT_EQ(dialogsShown(), (std::vector<std::wstring>{std::wstring(kListPage) + L" cancelled"}));
    ASSERT_TRUE(plugin->formsList);
    EXPECT_EQ(plugin->formsList->getCount(), 2u);
}

TEST_F(CustomPaperButton, EachClickBuildsTheListAgainFromThePrinter) {
    attachTab();
    set("CusPapSizUnit", "MM");
    script(kDetailPage,
           {XUL::ScriptStep::type(L"name", L"Postcard"), XUL::ScriptStep::type(L"width", L"120"),
            XUL::ScriptStep::type(L"height", L"180")},
           true);
    namesShown({XUL::ScriptStep::click(L"button_add")}, true);
    // Holding the first list keeps it alive, so the second cannot be built at the same address and
    // comparing the two pointers is meaningful.
    const SmartPtr<FormsListData> first = plugin->formsList;
    EXPECT_EQ(namesShown({}, false), (std::vector<std::wstring>{L"Label A", L"Long", L"Postcard"}));
    EXPECT_NE(plugin->formsList, first);
    // The printer keeps what it was given, the too-wide paper included.
    EXPECT_EQ(Quil::StandIn::printerForms(L"P1").size(), 5u);
}

TEST_F(CustomPaperButton, ListOfAModelWithOtherLimits) {
    // For this model a width of 306 mm is within the limits; the treatment of the names stays the
    // same.
    useModel(defaultModelWith({{"value=\"EX-PERO\"", "value=\"EX-QD\""}}));
    const SmartPtr<FormsListData> list = CreateFormsListData(*host);
    std::vector<std::wstring> names;
    for (const auto& f : list->appliedForms) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Label A", L"Too wide", L"Long"}));
    EXPECT_EQ(list->getSelectedIndex(), 0u);
}

}  // namespace
