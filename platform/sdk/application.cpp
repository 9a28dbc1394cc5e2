/*
 * Reads the name first, so that the record carries the same string the caller gets.
 */
#include "sdk/application.h"

#include "quil/services/stand_in.h"

std::wstring GetApplicationName() {
    std::wstring name = Quil::StandIn::applicationName();
    Quil::StandIn::ServiceCall call;
    call.operation = "GetApplicationName";
    call.detail = name;
    Quil::StandIn::record(std::move(call));
    return name;
}
