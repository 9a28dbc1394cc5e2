#pragma once
// DlgInvalidDeptCode: the print-time prompt for a department code, shown
// after the device rejected the stored one. The typed code is filtered to the
// characters a department code may hold and written to "DepartmentCode" as
// it is typed; cancelling cancels the job.
#include <string>

#include "quil/smart_ptr.h"
#include "quil/xul/events.h"
#include "quil/xul/gui.h"
#include "sdk/sub_dialog_helper.h"
#include "sdk/ui_host.h"

class DlgInvalidDeptCode : public SubDialogHelper {
public:
    static constexpr const char* kDialogId = "dlg_invaliddeptcode";
    static constexpr const wchar_t* kCodeBox = L"edt_InvDCDeptCodeToCheck";

    DlgInvalidDeptCode(UIHost* host, Quil::SmartPtr<Quil::XUL::GUI> parent);
    ~DlgInvalidDeptCode() override;

    void OnInit() override;
    bool OnAccept() override;
    bool OnCancel() override;
    void OnDeptCodeChanged(Quil::SmartPtr<Quil::XUL::TextChangeEventArg> e);
};

// Whether a department code may hold the character: the ASCII letters and
// digits, "-", "_" and ".".
bool IsDeptCodeCharacter(wchar_t c);
// The text without the characters a department code may not hold, the rest
// in its order.
std::wstring FilterDeptCode(const std::wstring& text);
