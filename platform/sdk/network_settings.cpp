/*
 * Records each construction of the dialog as one service call with the parent's address, empty for
 * a null parent, and a note of whether a store came along.
 */
#include "sdk/network_settings.h"

#include "quil/services/stand_in.h"
#include "quil/xul/gui.h"

NetworkSettingsDialog::NetworkSettingsDialog(UIHost*, Quil::SmartPtr<Quil::XUL::GUI> parent,
                                             Quil::SmartPtr<Quil::RefCount> store) {
    Quil::StandIn::ServiceCall call;
    call.operation = "NetworkSettingsDialog";
    call.subject = parent ? parent->getAddress() : std::wstring();
    call.detail = store ? L"store" : L"no store";
    Quil::StandIn::record(std::move(call));
}

NetworkSettingsDialog::~NetworkSettingsDialog() = default;
