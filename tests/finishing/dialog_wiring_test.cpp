// The two detail dialogs' wiring while they are open: which handler each
// signal reaches, appended after the tabs' own slots.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "dialog_fixture.h"
#include "finishing/booklet_dialog.h"
#include "finishing/margins_dialog.h"
#include "support/handler_names.h"
#include "support/test_cases.h"

// The dialogs' handlers the tests compare, by name; gtest looks for a printer
// in the namespace of the class of a member pointer.
namespace Quil::XUL {
// These names serve the printed output of a failed comparison. EXPECT_EQ compares the member
// pointers themselves, so the table has no say in whether a check passes.
const std::vector<NamedHandler> kBookletHandlers = {
    NAMED_HANDLER(BookletDialog, OnAccept), NAMED_HANDLER(BookletDialog, OnCancel),
    NAMED_HANDLER(BookletDialog, OnCenterMarginEdited), NAMED_HANDLER(BookletDialog, OnCenterMarginValueChanged),
    NAMED_HANDLER(BookletDialog, OnDefaultClicked), NAMED_HANDLER(BookletDialog, OnFoldingEnableChanged),
    NAMED_HANDLER(BookletDialog, OnFoldingToggled), NAMED_HANDLER(BookletDialog, OnMarginUnitChanged),
    NAMED_HANDLER(BookletDialog, OnModelSelectionChanged), NAMED_HANDLER(BookletDialog, OnOuterMarginEdited),
    NAMED_HANDLER(BookletDialog, OnOuterMarginValueChanged), NAMED_HANDLER(BookletDialog, OnOutputLayoutChanged),
    NAMED_HANDLER(BookletDialog, OnPageOrderToggled), NAMED_HANDLER(BookletDialog, OnSetDefaults),
    NAMED_HANDLER(BookletDialog, OnStapleCenterToggled), NAMED_HANDLER(BookletDialog, OnStapleEnableChanged),
    NAMED_HANDLER(BookletDialog, OnUnitToggled), NAMED_HANDLER(BookletDialog, OnWithoutCenterMarginToggled),
};
// Arg is deduced from the handler's parameter, so this one overload prints the handlers that take
// a model change, a control's event or a dialog's event.
template <class Arg>
void PrintTo(void (BookletDialog::*h)(Arg), std::ostream* os) {
    PrintHandler(kBookletHandlers, h, os);
}
}  // namespace Quil::XUL

// MarginsDialog is named here without qualification, so its table and printer stand outside
// Quil::XUL, unlike the booklet dialog's.
const std::vector<NamedHandler> kMarginsHandlers = {
    NAMED_HANDLER(MarginsDialog, OnAccept), NAMED_HANDLER(MarginsDialog, OnCancel),
    NAMED_HANDLER(MarginsDialog, OnCustomMarginUnitChanged), NAMED_HANDLER(MarginsDialog, OnDefaultClicked),
    NAMED_HANDLER(MarginsDialog, OnExtendPrintAreaChanged), NAMED_HANDLER(MarginsDialog, OnMarginChanged),
    NAMED_HANDLER(MarginsDialog, OnMarginTextInput), NAMED_HANDLER(MarginsDialog, OnUnitToggled),
};
template <class Arg>
void PrintTo(void (MarginsDialog::*h)(Arg), std::ostream* os) {
    PrintHandler(kMarginsHandlers, h, os);
}

namespace finishing_test {
namespace {

// The handler of a signal's last slot when that slot is the dialog's; null
// otherwise.
template <class Owner, class Arg>
typename Quil::Slot<Owner, Arg>::Handler lastHandler(const Quil::Signal<Arg>& signal) {
    // An empty signal has no last slot, and slotCount() - 1 would be no valid index.
    if (signal.slotCount() == 0) return nullptr;
    // The cast succeeds only for a slot of this Owner class and this Arg. A slot of the tab in
    // last place therefore gives null, even if its handler has the same name as one of the
    // dialog's. The object behind the slot is not compared, only its class.
    auto* slot = dynamic_cast<const Quil::Slot<Owner, Arg>*>(signal.slotAt(signal.slotCount() - 1));
    // Null never equals the handler a test expects, so a missing slot shows up as a plain mismatch
    // instead of a crash.
    return slot ? slot->handler : nullptr;
}

struct DialogWiring : DialogFixture {};

// The checks sit in the callback given to run because the dialog's slots are looked at while it is
// open; Cancel is the script passed along with them.
TEST_F(DialogWiring, TheBookletDialogConnectsItsTable) {
    using D = XUL::BookletDialog;
    // The tab has to be wired first. Its own slots then come before the dialog's on the shared
    // model signals, which is what makes the last slot the one to look at.
    attach();
    run(
        "BookletDetails", L"chrome://base/content/dlg_bookletdetails.xul",
        [&](XUL::UserAgent&) {
            // Six of these features share OnModelSelectionChanged; the two margin values and the
            // margin unit have handlers of their own.
            const std::pair<const char*, void (D::*)(ModelSelectionChange&)> options[] = {
                {"Folding", &D::OnModelSelectionChanged},
                {"Staple", &D::OnModelSelectionChanged},
                {"PageOrder", &D::OnModelSelectionChanged},
                {"PrintPaperSize", &D::OnModelSelectionChanged},
                {"PaperSource", &D::OnModelSelectionChanged},
                {"BookletCenterMarginValue", &D::OnCenterMarginValueChanged},
                {"BookletOuterMarginValue", &D::OnOuterMarginValueChanged},
                {"BookletCenterMarginUnit", &D::OnMarginUnitChanged},
                {"BookletCenterMargin", &D::OnModelSelectionChanged},
            };
            for (const auto& [feature, handler] : options)
                EXPECT_EQ((lastHandler<D>(model().SelectionChanged(feature))), handler) << feature;
            EXPECT_EQ((lastHandler<D>(model().EnableChanged("Staple"))), &D::OnStapleEnableChanged);
            // The tab has a handler called OnFoldingEnableChanged on this signal too. The Owner in
            // lastHandler<D> tells the two apart, so the tab's slot alone would give null here.
            EXPECT_EQ((lastHandler<D>(model().EnableChanged("Folding"))), &D::OnFoldingEnableChanged);
            EXPECT_EQ((lastHandler<D>(host->settingDefaults)), &D::OnSetDefaults);

            // Both page orders share a handler, and so do both units.
            const std::pair<const char*, void (D::*)(Quil::EventArg<XUL::Toggle>)> toggles[] = {
                {"PageOrder_LtR", &D::OnPageOrderToggled},
                {"PageOrder_RtL", &D::OnPageOrderToggled},
                {"chk_BookletWithoutCMargin", &D::OnWithoutCenterMarginToggled},
                {"chk_BookletFolding", &D::OnFoldingToggled},
                {"inch", &D::OnUnitToggled},
                {"mm", &D::OnUnitToggled},
                {"chk_BookletStapleCenter", &D::OnStapleCenterToggled},
            };
            for (const auto& [id, handler] : toggles) {
                // These controls belong to the dialog's page, so one slot is the exact count. A
                // handler connected twice would still be the last slot and pass the next check,
                // but not this one.
                EXPECT_EQ(in<XUL::Toggle>(id)->toggled.slotCount(), 1u) << id;
                EXPECT_EQ((lastHandler<D>(in<XUL::Toggle>(id)->toggled)), handler) << id;
            }
            EXPECT_EQ((lastHandler<D>(in<XUL::ComboBox>("cmb_BookletOutputLayout")->selectionChanged)),
                      &D::OnOutputLayoutChanged);
            EXPECT_EQ((lastHandler<D>(in<XUL::Button>("btnBookletDetailDefault")->clicked)), &D::OnDefaultClicked);
            EXPECT_EQ((lastHandler<D>(in<XUL::TextBox>("edt_BookletCMargin")->textChanged)), &D::OnCenterMarginEdited);
            EXPECT_EQ((lastHandler<D>(in<XUL::TextBox>("edt_BookletOMargin")->textChanged)), &D::OnOuterMarginEdited);
            SmartPtr<XUL::SubDialog> root(dialog->getRootElement());
            EXPECT_EQ((lastHandler<D>(root->accepted)), &D::OnAccept);
            EXPECT_EQ((lastHandler<D>(root->cancelled)), &D::OnCancel);
        },
        XUL::DialogScript::Cancel);
}

// One configuration value and its effect on the dialog: "True" is to give the print area check box
// one slot, "False" none.
struct ExtendCase {
    const char* name;
    const char* minimumVoid;
    std::size_t extendSlots;
};
CASE_PRINTS_ITS_NAME(ExtendCase)
struct MarginsWiring : DialogWiring, ::testing::WithParamInterface<ExtendCase> {};

TEST_P(MarginsWiring, ConnectsItsTableAndOnlyTheLeftBoxsEdits) {
    const ExtendCase& c = GetParam();
    // The value is set before the tab attaches and the dialog opens, so both find it in the
    // configuration.
    host->getConfig()["quillnest.enhance.minimumvoid"] = c.minimumVoid;
    attach();
    {
        run(
            "btn_FnshCustomMargin", L"chrome://base/content/dlg_margin.xul",
            [&](XUL::UserAgent&) {
                EXPECT_EQ((lastHandler<MarginsDialog>(model().SelectionChanged("CustomMarginUnit"))),
                          &MarginsDialog::OnCustomMarginUnitChanged);
                // This model signal is connected in both cases. Only the check box of the same
                // name, further down, depends on the configuration.
                EXPECT_EQ((lastHandler<MarginsDialog>(model().SelectionChanged("ExtendPrintArea"))),
                          &MarginsDialog::OnExtendPrintAreaChanged);
                for (const char* id :
                     {"CustomMarginLeft", "CustomMarginRight", "CustomMarginTop", "CustomMarginBottom"}) {
                    EXPECT_EQ((lastHandler<MarginsDialog>(in<XUL::TextBox>(id)->textChanged)),
                              &MarginsDialog::OnMarginChanged)
                        << id;
                    // All four boxes report textChanged to the dialog, but only the left one has a
                    // textEdited slot. The id becomes a std::string so that == compares text and
                    // not pointers.
                    EXPECT_EQ(in<XUL::TextBox>(id)->textEdited.slotCount(),
                              std::string(id) == "CustomMarginLeft" ? 1u : 0u)
                        << id;
                }
                EXPECT_EQ((lastHandler<MarginsDialog>(in<XUL::TextBox>("CustomMarginLeft")->textEdited)),
                          &MarginsDialog::OnMarginTextInput);
                for (const char* id : {"inch", "mm"})
                    EXPECT_EQ((lastHandler<MarginsDialog>(in<XUL::Toggle>(id)->toggled)),
                              &MarginsDialog::OnUnitToggled);
                // Only the count is compared, since the "NotOffered" case has no slot whose
                // handler could be named.
                EXPECT_EQ(in<XUL::Toggle>("ExtendPrintArea")->toggled.slotCount(), c.extendSlots);
                EXPECT_EQ((lastHandler<MarginsDialog>(in<XUL::Button>("btn_MarginDetailDefault")->clicked)),
                          &MarginsDialog::OnDefaultClicked);
                SmartPtr<XUL::SubDialog> root(dialog->getRootElement());
                EXPECT_EQ((lastHandler<MarginsDialog>(root->accepted)), &MarginsDialog::OnAccept);
                EXPECT_EQ((lastHandler<MarginsDialog>(root->cancelled)), &MarginsDialog::OnCancel);
            },
            XUL::DialogScript::Cancel);
    }
}

INSTANTIATE_TEST_SUITE_P(ExtendedPrintArea, MarginsWiring,
                         ::testing::Values(ExtendCase{"Offered", "True", 1}, ExtendCase{"NotOffered", "False", 0}),
                         caseName<ExtendCase>);

}  // namespace
}  // namespace finishing_test
