#include "others/dlg_invalid_dept_code.h"

#include "core/controls.h"
#include "quil/host.h"
#include "quil/strings.h"
#include "quil/xul/controls.h"

namespace {

Quil::SmartPtr<Quil::XUL::TextBox> codeBox(const Quil::SmartPtr<Quil::XUL::GUI>& dialog) {
    return FindControl<Quil::XUL::TextBox>(dialog, DlgInvalidDeptCode::kCodeBox);
}

}  // namespace

bool IsDeptCodeCharacter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'-' ||
           c == L'_' || c == L'.';
}

std::wstring FilterDeptCode(const std::wstring& text) {
    std::wstring kept;
    kept.reserve(text.size());
    for (wchar_t c : text)
        if (IsDeptCodeCharacter(c)) kept += c;
    return kept;
}

DlgInvalidDeptCode::DlgInvalidDeptCode(UIHost* host, Quil::SmartPtr<Quil::XUL::GUI> parent)
    : SubDialogHelper(kDialogId, host, std::move(parent), "base") {}

DlgInvalidDeptCode::~DlgInvalidDeptCode() = default;

void DlgInvalidDeptCode::OnInit() {
    Quil::SmartPtr<Quil::XUL::TextBox> box = codeBox(GetDialogGUI());
    // The code shows masked unless the user chose to see it on the tab.
    if (box && GetOption("chk_deptmask", Quil::Property("True")).text() != "False") box->setPasswordMode(true);
    if (!box) return;
    box->textChanged.connect(this, &DlgInvalidDeptCode::OnDeptCodeChanged);
    box->textEdited.connect(this, &DlgInvalidDeptCode::OnDeptCodeChanged);
    EnableAccept(false);
}

void DlgInvalidDeptCode::OnDeptCodeChanged(Quil::SmartPtr<Quil::XUL::TextChangeEventArg> e) {
    if (!e) return;
    // Filtered in the event, so that the box takes the filtered text.
    const std::wstring filtered = FilterDeptCode(e->getText());
    e->setText(filtered);
    // The filtered text holds no white space, so there is nothing to trim:
    // empty is the only text without a code.
    if (filtered.empty()) {
        EnableAccept(false);
        return;
    }
    if (!codeBox(GetDialogGUI())) return;
    // The event's text, not the box's: while the text is being edited the box
    // still holds the text from before the change.
    GetHost()->ApplyTransition(Quil::State::Transition("DepartmentCode", Quil::Property(filtered)), false, true);
    EnableAccept(true);
}

// The typed code is already in the settings.
bool DlgInvalidDeptCode::OnAccept() { return true; }

bool DlgInvalidDeptCode::OnCancel() {
    SetOption("CancelJob", "True");
    SetOption("DepartmentCode", "");
    return true;
}
