// Files a scenario writes or reads: plain files, settings archives and
// PrintTicket files.
#include "host/commands.h"
#include "quil/dom/parser.h"
#include "quil/services/archive.h"
#include "quil/services/file.h"
#include "sdk/pt_plugin.h"

namespace quilhost {

namespace {

void file(Session&, const Words& w) {
    need(w, 3, 3, "file PATH TEXT");
    const Quil::File target(w[1]);
    // The folders come first, so a scenario can write into a folder that does not exist yet.
    target.getParent().makeDirectories();
    target.write(w[2]);
}

void archive(Session& s, const Words& w) {
    need(w, 3, 3, "archive list PATH");
    if (w[1] != "list") fail("usage: archive list PATH");
    Quil::Services::Archive settings{Quil::File(w[2])};
    try {
        settings.load();
    } catch (const Quil::Services::ArchiveError& e) {
        // A refusal is a result the scenario can show, so it goes to the normal output and the run
        // goes on; no entries are listed then.
        s.out << "archive refused: " << s.shownPath(e.message()) << "\n";
        return;
    }
    for (const auto& name : settings.entries()) s.out << "entry " << name << "\n";
}

void readTicket(Session& s, const Words& w) {
    need(w, 3, 3, "read ticket FILE");
    if (w[1] != "ticket") fail("unknown input " + excerpt(w[1]));
    const std::string text = Quil::File(s.scenarioPath(w[2])).read();
    PTPlugin& plugin = s.ticketPlugin();
    Model& m = s.model();
    // The ticket is read into a copy. If parsing or converting throws, the host has been given
    // nothing, and the model still holds the old options to compare with below.
    Quil::Properties settings = m.GetSettings();
    plugin.ConvertFromPrintTicket(Quil::Dom::parseDocument(std::string_view(text)), settings);
    // What the ticket changed among the model's features, as one transition.
    Quil::State::Transition t;
    for (const auto& f : m.features()) {
        // A feature absent from the converted settings gives null and keeps its present option.
        const Quil::Property* value = settings.find(f.name);
        if (value && *value != m.GetOption(f.name)) t.assign(f.name, *value);
    }
    // A ticket that changes no feature applies no transition at all.
    if (!t.isEmpty()) s.host->ApplyTransition(t, false, true);
}

constexpr Command kCommands[] = {
    {"file", file},
    {"archive", archive},
    {"read", readTicket},
};

}  // namespace

std::span<const Command> fileCommands() { return kCommands; }

}  // namespace quilhost
