#include "others/dlg_ldap_servers_list.h"

#include <vector>

#include "core/controls.h"
#include "quil/host.h"
#include "quil/services/tokenize.h"
#include "quil/xul/list_data.h"

namespace {

Quil::SmartPtr<Quil::XUL::ComboBox> serverList(const Quil::SmartPtr<Quil::XUL::GUI>& dialog) {
    return FindControl<Quil::XUL::ComboBox>(dialog, DlgLdapServersList::kServerList);
}

}  // namespace

bool IsListedLdapServer(const std::wstring& names, const std::wstring& server) {
    return !server.empty() && names.find(server) != std::wstring::npos;
}

DlgLdapServersList::DlgLdapServersList(UIHost* host, Quil::SmartPtr<Quil::XUL::GUI> parent)
    : SubDialogHelper(kDialogId, host, std::move(parent), "base") {}

DlgLdapServersList::~DlgLdapServersList() = default;

void DlgLdapServersList::OnInit() {
    Quil::SmartPtr<Quil::XUL::ComboBox> list = serverList(GetDialogGUI());
    // Comes before the early returns below, so Accept is off even when the list is left unfilled.
    if (list) {
        list->selectionChanged.connect(this, &DlgLdapServersList::OnServerSelected);
        EnableAccept(false);
    }
    const std::wstring names = GetOption("LDAPServerNames", Quil::Property()).wtext();
    const std::wstring chosen = GetOption("LDAP", Quil::Property()).wtext();
    // The same test as the print-time decision: the list is offered when the
    // chosen server occurs nowhere in the names.
    if (GetOption("UserAuthenticationType", Quil::Property()).text() != "LDAP" || names.empty() ||
        (!chosen.empty() && IsListedLdapServer(names, chosen)) || !list)
        return;
    Quil::SmartPtr<Quil::XUL::DefaultListData> data(list->getData());
    if (!data) return;
    // The name serves as both arguments of the entry; OnServerSelected later stores the entry's
    // value as the server.
    for (const auto& name : Quil::tokenize(names, L"#")) data->pushBack(name, name);
}

void DlgLdapServersList::OnServerSelected(Quil::EventArg<Quil::XUL::ComboBox> e) {
    Quil::SmartPtr<Quil::XUL::ComboBox> list = serverList(GetDialogGUI());
    Quil::SmartPtr<Quil::XUL::ListData> data = list ? list->getData() : nullptr;
    if (!data) return;
    std::wstring value;
    // An index outside the list, such as -1 for no selection, leaves the value empty and so
    // disables Accept.
    if (e.index >= 0 && static_cast<std::size_t>(e.index) < data->getCount())
        value = data->getItem(static_cast<std::size_t>(e.index)).getValue();
    if (value.empty()) {
        EnableAccept(false);
        return;
    }
    GetHost()->ApplyTransition(Quil::State::Transition("LDAP", Quil::Property(value)), false, true);
    EnableAccept(true);
}

// The chosen server is already in the settings.
bool DlgLdapServersList::OnAccept() { return true; }

bool DlgLdapServersList::OnCancel() {
    SetOption("CancelJob", "True");
    // Clears a server that OnServerSelected may already have applied before the user cancelled.
    SetOption("LDAP", "");
    return true;
}
