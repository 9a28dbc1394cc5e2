// The detail dialog pages of the Finishing tab: every control the dialogs
// look up is there with its class, and every text key is in the locale table.
#include <gtest/gtest.h>

#include "finishing_fixture.h"

namespace finishing_test {
namespace {

struct DialogPages : FinishingTab {};

TEST_F(DialogPages, HoldTheControlsTheDialogsFindAndLocalisedTexts) {
    // The class of a control is kept as a word because one loop checks both pages; the conditional
    // chain further down turns the word into a SmartPtr conversion. A word outside the six it
    // names falls through to the Dialog check, which is how the "dialog" row is handled.
    struct Page {
        const wchar_t* address;
        std::vector<std::pair<const char*, const char*>> controls;  // id, class
    };
    const Page pages[] = {
        {L"chrome://base/content/dlg_bookletdetails.xul",
         {{"cmb_BookletOutputLayout", "combobox"},
          {"PageOrder_LtR", "radio"},
          {"PageOrder_RtL", "radio"},
          {"edt_BookletCMargin", "float"},
          {"edt_BookletOMargin", "float"},
          {"inch", "radio"},
          {"mm", "radio"},
          {"chk_BookletWithoutCMargin", "checkbox"},
          {"chk_BookletFolding", "checkbox"},
          {"chk_BookletStapleCenter", "checkbox"},
          {"btnBookletDetailDefault", "button"},
          {"lbl_BookletCMargin", "label"},
          {"txt_BookletCMarginUnit", "label"},
          {"txt_BookletOMarginUnit", "label"},
          {"bookletdetails", "dialog"}}},
        {L"chrome://base/content/dlg_margin.xul",
         {{"CustomMarginLeft", "float"},
          {"CustomMarginRight", "float"},
          {"CustomMarginTop", "float"},
          {"CustomMarginBottom", "float"},
          {"inch", "radio"},
          {"mm", "radio"},
          {"txt_MarginLeft", "label"},
          {"txt_MarginRight", "label"},
          {"txt_MarginTop", "label"},
          {"txt_MarginBottom", "label"},
          {"ExtendPrintArea", "checkbox"},
          {"btn_MarginDetailDefault", "button"}}},
    };
    // A failed ASSERT leaves the whole test, so a page that does not open or lacks a listed
    // control also stops the pages after it. A control of the wrong class only records a failure
    // and the loop goes on.
    for (const auto& page : pages) {
        SCOPED_TRACE(Quil::narrow(page.address));
        SmartPtr<XUL::GUI> dialog = gui->openDialog(page.address);
        ASSERT_TRUE(dialog) << toolkit->getLastLoadError();
        EXPECT_TRUE(SmartPtr<XUL::SubDialog>(dialog->getRootElement()));
        for (const auto& [id, kind] : page.controls) {
            SmartPtr<XUL::Visible> c = dialog->findControl(Quil::widen(id));
            ASSERT_TRUE(c) << id;
            // Copied into a std::string so that the comparisons below compare text and not
            // pointers.
            const std::string k = kind;
            // A SmartPtr converted to another class is null when the object is not of that class,
            // so the cast to bool is the class check. For {"inch", "radio"} the result is true
            // only if the control converts to RadioButton.
            const bool right = k == "combobox"   ? static_cast<bool>(SmartPtr<XUL::ComboBox>(c))
                               : k == "radio"    ? static_cast<bool>(SmartPtr<XUL::RadioButton>(c))
                               : k == "float"    ? static_cast<bool>(SmartPtr<XUL::FloatTextBox>(c))
                               : k == "checkbox" ? static_cast<bool>(SmartPtr<XUL::CheckBox>(c))
                               : k == "button"   ? static_cast<bool>(SmartPtr<XUL::Button>(c))
                               : k == "label"    ? static_cast<bool>(SmartPtr<XUL::Label>(c))
                                                 : static_cast<bool>(SmartPtr<XUL::Dialog>(c));
            EXPECT_TRUE(right) << id << " is no " << kind;
        }
        // This pass goes over what the page itself holds, not over the table above, so a control
        // the table does not list still has its text checked.
        for (const auto& v : dialog->getControls()) {
            const std::wstring text = v->getLabel();
            if (!text.empty()) {
                // A key that localize cannot resolve is recognised by the "$IDS_" still standing
                // in the result. Plain text without a key passes too.
                EXPECT_EQ(toolkit->localize(text).find(L"$IDS_"), std::wstring::npos) << Quil::narrow(text);
            }
            // The entries of a combo box are not part of its own label, so they are read one by
            // one from its list data.
            if (SmartPtr<XUL::ComboBox> c{v}) {
                for (std::size_t i = 0; i < c->getData()->getCount(); ++i) {
                    const std::wstring item = c->getData()->getItem(i).getText();
                    EXPECT_EQ(toolkit->localize(item).find(L"$IDS_"), std::wstring::npos) << Quil::narrow(item);
                }
            }
        }
    }
}

}  // namespace
}  // namespace finishing_test
