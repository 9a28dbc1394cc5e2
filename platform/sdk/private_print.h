#pragma once
// DlgPrivatePrint: the private-print password prompt shown before a private
// job prints without a password. Accepting stores the typed password, coded,
// in "PrivatePrintPassword"; cancelling cancels the job ("CancelJob"). The OK
// button is disabled while the password box is empty.
#include <string>

#include "quil/smart_ptr.h"
#include "sdk/sub_dialog_helper.h"

namespace Quil::XUL {
class GUI;
class TextBox;
class TextChangeEventArg;
}  // namespace Quil::XUL

class UIHost;

class QUIL_API DlgPrivatePrint : public SubDialogHelper {
public:
    static constexpr const char* kDialogId = "dlg_privateprint";
    static constexpr const wchar_t* kPasswordBox = L"txt_PrivatePrintPassword";

    DlgPrivatePrint(UIHost* host, Quil::SmartPtr<Quil::XUL::GUI> parent);
    ~DlgPrivatePrint() override;

    void OnInit() override;
    bool OnAccept() override;
    bool OnCancel() override;
    void OnPasswordChanged(Quil::SmartPtr<Quil::XUL::TextChangeEventArg> e);

private:
    Quil::SmartPtr<Quil::XUL::TextBox> password_;
};
