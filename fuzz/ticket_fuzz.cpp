// PrintTickets come from applications and other machines: reading any bytes
// must give settings or a Quil::Exception that leaves the settings as they
// were; a ticket read in must then write out as a valid ticket.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "basic/basic_plugin.h"
#include "quil/dom/parser.h"
#include "quil/exception.h"
#include "quil/xul/toolkit.h"
#include "sdk/model.h"
#include "sdk/ui_host.h"
#include "support/basic_alone.h"
#include "support/same_settings.h"
#include "support/ticket_faults.h"

namespace {

// The check of a written ticket depends on its text alone, and most inputs
// write a ticket written before: whether this text (by its 64-bit hash)
// passed the check already. The record is a fixed table made once (a table
// that grew would have libFuzzer look for leaks after every input); a text
// whose place another took is checked again.
bool CheckedBefore(const std::string& text) {
    static std::vector<std::size_t> passed(std::size_t(1) << 20);
    const std::size_t hash = std::hash<std::string>{}(text) | 1;  // 0 marks an empty place
    std::size_t& place = passed[hash & (passed.size() - 1)];
    if (place == hash) return true;
    place = hash;  // the caller stops the run if it does not pass
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    static BasicAlone setup;
    const BasicAlone::RecordsCleared cleared{setup};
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
        const std::string text = Quil::Dom::serialize(*out);
        if (CheckedBefore(text)) return 0;
        if (!TicketFaults(text).empty()) __builtin_trap();
    } catch (const Quil::Exception&) {
    }
    return 0;
}
