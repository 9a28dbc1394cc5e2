#include "sdk/private_print.h"

#include "quil/services/coders.h"
#include "quil/xul/controls.h"
#include "quil/xul/gui.h"
#include "sdk/ui_host.h"

DlgPrivatePrint::DlgPrivatePrint(UIHost* host, Quil::SmartPtr<Quil::XUL::GUI> parent)
    : SubDialogHelper(kDialogId, host, std::move(parent), "base") {}

DlgPrivatePrint::~DlgPrivatePrint() = default;

void DlgPrivatePrint::OnInit() {
    auto dialog = GetDialogGUI();
    password_ = dialog ? Quil::SmartPtr<Quil::XUL::TextBox>(dialog->findControl(kPasswordBox)) : nullptr;
    if (password_) password_->setPasswordMode(true);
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
