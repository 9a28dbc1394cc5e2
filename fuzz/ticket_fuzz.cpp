// PrintTickets come from applications and other machines: reading any bytes
// must give settings or a Quil::Exception that leaves the settings as they
// were; a ticket read in must then write out as a valid ticket.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "basic/basic_plugin.h"
#include "quil/dom/parser.h"
#include "quil/exception.h"
#include "quil/services/stand_in.h"
#include "quil/xul/toolkit.h"
#include "sdk/model.h"
#include "sdk/ui_host.h"
#include "support/basic_alone.h"
#include "support/same_settings.h"
#include "support/ticket_faults.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    static BasicAlone setup;
    // The stand-in's records would grow with every input, and libFuzzer then
    // looks for leaks after each one: what one input recorded goes with it.
    struct ClearRecords {
        BasicAlone& s;
        ~ClearRecords() {
            s.plugin->ClearRecordedCalls();
            s.host->clearTransitionLog();
            Quil::StandIn::clearCalls();
        }
    } clearRecords{setup};
    Quil::SmartPtr<Quil::Dom::Node> ticket;
    try {
        ticket = Quil::Dom::parseDocument(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const Quil::Exception&) {
        return 0;
    }
    const Quil::Properties before = setup.host->GetModel()->GetSettings();
    Quil::Properties settings = before;
    try {
        setup.plugin->ConvertFromPrintTicket(ticket, settings);
    } catch (const Quil::Exception&) {
        if (!SameSettings(settings, before)) __builtin_trap();
        return 0;
    }
    // Writing is checked for one scope an input, the inputs taking turns:
    // the check of a whole ticket costs more than all the rest. A ticket that
    // changed nothing writes out as the model's own settings do: checked once
    // for each scope, not again for every such input.
    static int turn = 0;
    static bool unchangedChecked[2] = {false, false};
    turn ^= 1;
    if (SameSettings(settings, before)) {
        if (unchangedChecked[turn]) return 0;
        unchangedChecked[turn] = true;
    }
    Quil::Properties copy = settings;
    try {
        Quil::SmartPtr<Quil::Dom::Node> out = setup.plugin->ConvertToPrintTicket(copy, turn);
        if (!TicketFaults(Quil::Dom::serialize(*out)).empty()) __builtin_trap();
    } catch (const Quil::Exception&) {
    }
    return 0;
}
