/*
 * Runs the dialog that edits the custom paper list, working directly on the list model it is
 * given. The constructor ties the list's signals to the button states; OnInit finds the controls,
 * backs up the rows and settles the unit. Adding goes through a nested detail dialog, deleting
 * through a confirmation. Accepting sends the rows to the printer and refreshes the paper size
 * lists from what it took, while cancelling copies the backup into the rows.
 */
#include "forms/dlg_custom_paper_size.h"

#include <limits>
#include <string>
#include <utility>

#include "core/controls.h"
#include "forms/apply_forms.h"
#include "forms/custom_paper_entries.h"
#include "forms/custom_paper_limits.h"
#include "forms/dlg_custom_paper_size_detail.h"
#include "quil/number_text.h"
#include "quil/services/system.h"

namespace {

using Quil::SmartPtr;
namespace XUL = Quil::XUL;

const wchar_t kConfirmDeletePage[] = L"chrome://base/content/dlg_confirmdelete.xul";
const char kUnitOption[] = "CusPapSizUnit";


std::wstring configText(const UIHost& host, const char* key) {
    const Quil::Property* value = host.getConfig().find(key);
    return value ? value->wtext() : std::wstring();
}

}  // namespace

int CustomPaperLimit(const UIHost& host) {
    const Quil::Property* value = host.getConfig().find("quillnest.custompaper.limit");
    if (!value) return kDefaultCustomPaperLimit;
    // The whole text must be the number (blanks around it aside).
    const std::string text = value->text();
    long long limit = 0;
    std::size_t end = 0;
    if (Quil::ReadInteger(text, limit, &end) != Quil::NumberRead::Read) return kDefaultCustomPaperLimit;
    // For example "35 " gives 35, while "35x" gives the default of 20.
    if (text.find_first_not_of(" \t", end) != std::string::npos) return kDefaultCustomPaperLimit;
    // Checked before the narrowing cast: 3000000000 fits a long long but not an int and gives the
    // default. Negative limits pass, so callers have to handle them.
    if (limit < std::numeric_limits<int>::min() || limit > std::numeric_limits<int>::max())
        return kDefaultCustomPaperLimit;
    return static_cast<int>(limit);
}

DlgCustomPaperSize::DlgCustomPaperSize(UIHost* host, SmartPtr<XUL::GUI> parent, SmartPtr<FormsListData> rows)
    : SubDialogHelper(kDialogId, host, std::move(parent), "base"), list(std::move(rows)) {
    if (!list) return;
    // Connected before OnInit has found the buttons, so the slots must cope with a null button.
    list->selectionChanged.connect(this, &DlgCustomPaperSize::UpdateAddButton);
    list->itemsChanged.connect(this, &DlgCustomPaperSize::UpdateAddButton);
    list->selectionChanged.connect(this, &DlgCustomPaperSize::UpdateDeleteButton);
    list->itemsChanged.connect(this, &DlgCustomPaperSize::UpdateDeleteButton);
}

DlgCustomPaperSize::~DlgCustomPaperSize() = default;

void DlgCustomPaperSize::OnInit() {
    const SmartPtr<XUL::GUI> page = GetDialogGUI();
    addButton = FindControl<XUL::Button>(page, L"button_add");
    deleteButton = FindControl<XUL::Button>(page, L"buton_delete");
    if (addButton) addButton->clicked.connect(this, &DlgCustomPaperSize::OnAddClicked);
    if (deleteButton) deleteButton->clicked.connect(this, &DlgCustomPaperSize::OnDeleteClicked);
    GetHost()->GetModel()->SelectionChanged(kUnitOption).connect(this, &DlgCustomPaperSize::OnUnitOptionChanged);
    listView = FindControl<XUL::ListView>(page, L"CustomPapers");
    if (!list) return;

    // Taken before the units are switched below, so that OnCancel returns the rows as they came
    // in.
    list->backupRows = list->rows;
    // "RegionUnit" is replaced by a real unit first, because the code below and the unit slot
    // compare with "MM" and "INCH" only.
    if (GetOption(kUnitOption, Quil::Property("")).wtext() == L"RegionUnit") {
        const char* unit = Quil::isInchRegion() ? "INCH" : "MM";
        GetHost()->ApplyTransition(Quil::State::Transition(kUnitOption, Quil::Property(unit)), false, true);
    }
    // Needed besides OnUnitOptionChanged: when the option already reads "INCH" on opening, there
    // is no change to react to.
    if (GetOption(kUnitOption, Quil::Property("")).wtext() == L"INCH") list->SetAllUnitsInch();
    if (listView) listView->setData(list);
    enableAddButton();
    enableDeleteButton();
}

void DlgCustomPaperSize::enableAddButton() {
    if (!addButton || !list) return;
    const int limit = CustomPaperLimit(*GetHost());
    // The sign is tested before the cast, which would turn -5 into a huge count. With a limit of
    // 20, 19 rows leave the button enabled and 20 disable it.
    addButton->setEnabled(limit > 0 && list->getCount() < static_cast<std::size_t>(limit));
}

void DlgCustomPaperSize::enableDeleteButton() {
    if (!deleteButton || !list) return;
    // In an empty list no index is below the count, so the button is disabled.
    deleteButton->setEnabled(list->selectedIndex < list->getCount());
}

void DlgCustomPaperSize::UpdateAddButton(XUL::ListDataEventArg) {
    addButton = FindControl<XUL::Button>(GetDialogGUI(), L"button_add");
    enableAddButton();
}

void DlgCustomPaperSize::UpdateDeleteButton(XUL::ListDataEventArg) { enableDeleteButton(); }

void DlgCustomPaperSize::OnAddClicked(Quil::EventArg<XUL::Button>) {
    DlgCustomPaperSizeDetail detail(GetHost(), GetDialogGUI());
    detail.DoModal();
    const Form form = detail.GetForm();
    if (form.name.empty() || !list) return;  // cancelled
    // Read after the modal dialog has closed, since its accept writes the unit the user chose
    // there.
    const bool inches = GetHost()->GetModel()->GetOption(kUnitOption).wtext() == L"INCH";
    list->AddForm(form, GetDialogGUI(), inches, true);
}

void DlgCustomPaperSize::OnDeleteClicked(Quil::EventArg<XUL::Button>) {
    if (!list || list->getCount() == 0) return;
    const SmartPtr<XUL::GUI> page = GetDialogGUI();
    const SmartPtr<XUL::GUI> confirm = page ? page->openDialog(kConfirmDeletePage) : nullptr;
    if (!confirm) return;
    if (SmartPtr<XUL::SubDialog> root{confirm->getRootElement()})
        root->accepted.connect(this, &DlgCustomPaperSize::OnDeleteConfirmed);
    confirm->show();
}

void DlgCustomPaperSize::OnDeleteConfirmed(XUL::SubDialogEventArg&) {
    // The index is tested again because the list may have changed between the click and the
    // confirmation.
    if (list && list->selectedIndex < list->getCount()) list->RemoveAt(list->selectedIndex);
}

void DlgCustomPaperSize::OnUnitOptionChanged(ModelSelectionChange& e) {
    if (!list) return;
    // Comparing with the old value too means rows are switched only on a real change of unit:
    // "RegionUnit" to "MM" counts, "MM" to "MM" does not.
    if (e.newOption.wtext() == L"MM" && e.oldOption.wtext() != L"MM") {
        list->SetAllUnitsMm();
    } else if (e.newOption.wtext() == L"INCH" && e.oldOption.wtext() != L"INCH") {
        list->SetAllUnitsInch();
    }
}

bool DlgCustomPaperSize::OnAccept() {
    if (!list) return true;
    // Must come first: it writes appliedForms, which the rebuild reads. A form the printer refused
    // is not in there and so gets no entry.
    ApplyForms(*list, CustomPaperPrinterKey(configText(*GetHost(), "quillnest.printer.name")));
    RebuildCustomPaperEntriesOnListAccept(*GetHost(), GetDialogGUI(), list->appliedForms,
                                          GetOption(kUnitOption, Quil::Property("")).wtext());
    list->backupRows.clear();
    return true;
}

bool DlgCustomPaperSize::OnCancel() {
    if (!list) return true;
    list->rows = list->backupRows;
    list->backupRows.clear();
    return true;
}
