/*
 * Keeps the requests in one process-wide list behind a mutex: one function appends, one hands out
 * a copy and one empties it.
 */
#include "sdk/bypass_settings.h"

#include <mutex>

#include "quil/services/stand_in.h"
#include "quil/xul/gui.h"
#include "sdk/stand_in.h"

namespace {

struct Requests {
    std::mutex mutex;
    std::vector<BypassSettingsRequest> list;
};

Requests& requests() {
    // Built on first use, so calls made during static initialisation work too.
    static Requests r;
    return r;
}

}  // namespace

void ShowBypassSettings(Quil::SmartPtr<Quil::XUL::GUI> parent, UIHost* host) {
    BypassSettingsRequest request;
    request.parent = parent.get();
    request.host = host;
    // A null parent is still recorded, with an empty address.
    if (parent) request.parentAddress = parent->getAddress();
    {
        // The block releases the lock before the services' record is called.
        Requests& r = requests();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.list.push_back(request);
    }
    Quil::StandIn::ServiceCall call;
    call.operation = "ShowBypassSettings";
    call.subject = request.parentAddress;
    Quil::StandIn::record(std::move(call));
}

std::vector<BypassSettingsRequest> BypassSettingsRequests() {
    Requests& r = requests();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.list;
}

void ClearBypassSettingsRequests() {
    Requests& r = requests();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.list.clear();
}
