#include "sdk/private_print.h"

#include "quil/services/coders.h"
#include "quil/xul/controls.h"
#include "quil/xul/events.h"
#include "quil/xul/gui.h"
#include "sdk/ui_host.h"

DlgPrivatePrint::DlgPrivatePrint(UIHost* host, Quil::SmartPtr<Quil::XUL::GUI> parent)
    : SubDialogHelper(kDialogId, host, std::move(parent), "base") {}

DlgPrivatePrint::~DlgPrivatePrint() = default;

void DlgPrivatePrint::OnInit() {
    auto dialog = GetDialogGUI();
    password_ = dialog ? Quil::SmartPtr<Quil::XUL::TextBox>(dialog->findControl(kPasswordBox)) : nullptr;
    if (!password_) return;
    password_->setPasswordMode(true);
    // A private job needs a password: OK waits until one is typed.
    password_->textChanged.connect(this, &DlgPrivatePrint::OnPasswordChanged);
    EnableAccept(!password_->getValue().empty());
}

void DlgPrivatePrint::OnPasswordChanged(Quil::SmartPtr<Quil::XUL::TextChangeEventArg> e) {
    if (e) EnableAccept(!e->getText().empty());
}

bool DlgPrivatePrint::OnAccept() {
    const std::wstring typed = password_ ? password_->getValue() : std::wstring();
    // The password is kept only in its coded form.
    if (!typed.empty()) SetOption("PrivatePrintPassword", Quil::EncodePasswordWide(typed));
    return true;
}

bool DlgPrivatePrint::OnCancel() {
    // Cancelling the prompt cancels the job.
    if (GetHost() && GetHost()->GetModel()) GetHost()->GetModel()->GetSettings()["CancelJob"] = true;
    return true;
}
