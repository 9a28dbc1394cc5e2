// What a person does with the preferences' document, and the job's way to
// the printer.
#include "host/commands.h"

namespace quilhost {

namespace {

void userAction(Session& s, const Words& w) {
    const std::string& c = w[0];
    if (c == "choose" || c == "type") {
        need(w, 3, 3, c == "choose" ? "choose ID VALUE" : "type ID TEXT");
    } else {
        need(w, 2, 2, (c + " ID").c_str());
    }
    XUL::UserAgent agent = s.user();
    const std::wstring id = widen(w[1]);
    if (!s.gui->findControl(id)) {
        // A feature's name is a likely slip for a control's id.
        if (s.model().findFeature(w[1]))
            fail("unknown control " + excerpt(w[1]) + ": " + excerpt(w[1]) + " is a feature of the model, which \"set " +
                 w[1] + " VALUE\" changes");
        fail("unknown control " + excerpt(w[1]));
    }
    if (c == "click" || c == "toggle") {
        agent.click(id);
    } else if (c == "choose") {
        agent.choose(id, widen(w[2]));
    } else if (c == "type") {
        agent.type(id, widen(w[2]));
    } else {
        agent.selectTab(id);
    }
}

void accept(Session& s, const Words& w) {
    // The user confirms the preferences: every tab may still refuse.
    need(w, 1, 1, "accept");
    s.out << (s.user().accept() ? "accepted" : "not accepted: the preferences stay open") << "\n";
}

void preprint(Session& s, const Words& w) {
    need(w, 1, 1, "preprint");
    s.model();
    if (s.plugins.empty()) s.createPlugins();
    bool prompt = false;
    for (auto& p : s.plugins) {
        const bool wants = p->CheckPrePrintPopups();
        s.out << "preprint " << p->GetName() << ": " << (wants ? "prompt" : "none") << "\n";
        prompt = prompt || wants;
    }
    if (prompt) {
        // The print path: a document of its own in pre-print mode, where the
        // plugins run their prompts once it is loaded.
        const Quil::Property mode = s.host->getConfig()["UIMode"];
        s.host->getConfig()["UIMode"] = "PrePrint";
        auto gui = XUL::GUI::create(s.toolkit);
        std::vector<SmartPtr<UIPlugin>> printing;
        for (const char* name : {"basic", "finishing", "others"})
            printing.push_back(s.library->create(s.host.get(), name));
        for (auto& p : printing) p->AttachGUI(gui);
        gui->notifyLoaded();
        s.host->getConfig()["UIMode"] = mode;
    }
    s.out << "CancelJob=" << s.model().GetOption("CancelJob").text() << "\n";
}

constexpr Command kCommands[] = {
    {"click", userAction}, {"toggle", userAction}, {"choose", userAction},   {"type", userAction},
    {"tab", userAction},   {"accept", accept},     {"preprint", preprint},
};

}  // namespace

std::span<const Command> userCommands() { return kCommands; }

}  // namespace quilhost
