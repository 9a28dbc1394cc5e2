#pragma once
// DlgLdapServersList: the print-time prompt for the LDAP server, shown when
// users authenticate by LDAP and the settings name no server of the list.
// The chosen server is written to "LDAP" at once; cancelling cancels the job.
#include <string>

#include "quil/event_arg.h"
#include "quil/smart_ptr.h"
#include "quil/xul/controls.h"
#include "quil/xul/gui.h"
#include "sdk/sub_dialog_helper.h"
#include "sdk/ui_host.h"

class DlgLdapServersList : public SubDialogHelper {
public:
    static constexpr const char* kDialogId = "dlg_ldapserverselection";
    static constexpr const wchar_t* kServerList = L"LDAPServerlist";

    DlgLdapServersList(UIHost* host, Quil::SmartPtr<Quil::XUL::GUI> parent);
    ~DlgLdapServersList() override;

    void OnInit() override;
    bool OnAccept() override;
    bool OnCancel() override;
    void OnServerSelected(Quil::EventArg<Quil::XUL::ComboBox> e);
};

// Whether the server occurs in the names joined by "#": a plain search in
// the joined text, so a part of a listed name counts too. An empty server
// is none.
bool IsListedLdapServer(const std::wstring& names, const std::wstring& server);
