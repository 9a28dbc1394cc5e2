/*
 * Answers both rights checks from one shared Rights value, which the SdkStandIn setters change,
 * and records each check together with the answer given.
 */
#include "sdk/rights.h"

#include <map>

#include "quil/services/stand_in.h"
#include "quil/xul/controls.h"
#include "sdk/stand_in.h"

namespace {

struct Rights {
    bool administrator = true;
    bool managesEveryPrinter = true;
    std::map<std::wstring, bool, std::less<>> printers;
};

// Built on first use, so a call made during static initialisation finds it ready.
Rights& rights() {
    static Rights r;
    return r;
}

}  // namespace

bool CheckAdminRights(Quil::SmartPtr<Quil::XUL::Visible> control, bool prompt) {
    const bool granted = rights().administrator;
    Quil::StandIn::ServiceCall call;
    call.operation = "CheckAdminRights";
    call.subject = control ? control->getId() : std::wstring(L"(no control)");
    // Id "ok" with a prompt is recorded as "ok prompt", an empty id as just "prompt".
    if (prompt) call.subject += call.subject.empty() ? L"prompt" : L" prompt";
    call.detail = granted ? L"yes" : L"no";
    Quil::StandIn::record(std::move(call));
    return granted;
}

bool CanManagePrinter(const std::wstring& printerName) {
    const Rights& r = rights();
    auto it = r.printers.find(printerName);
    // A printer's own entry wins over the general answer in both directions; the general one
    // serves only names without an entry.
    const bool granted = it != r.printers.end() ? it->second : r.managesEveryPrinter;
    Quil::StandIn::ServiceCall call;
    call.operation = "CanManagePrinter";
    call.printerCall = true;
    call.printer = printerName;
    call.detail = granted ? L"yes" : L"no";
    Quil::StandIn::record(std::move(call));
    return granted;
}

namespace SdkStandIn {

// A fresh value grants everything again and drops the entries set for single printers.
void resetRights() { rights() = Rights(); }

void setAdminRights(bool administrator) { rights().administrator = administrator; }

void setCanManagePrinter(std::wstring_view printerName, bool manages) {
    rights().printers[std::wstring(printerName)] = manages;
}

void setManagesEveryPrinter(bool manages) { rights().managesEveryPrinter = manages; }

}  // namespace SdkStandIn
