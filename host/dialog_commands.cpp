// Scripts for what is still to show: a dialog page's next showing, the next
// message box and file dialog.
#include <algorithm>
#include <charconv>
#include <map>

#include "host/commands.h"

namespace quilhost {

namespace {

// One action of an `on` script: KIND:ID[=VALUE].
XUL::ScriptStep scriptStep(Session& s, const std::string& a) {
    // The first colon ends the kind and the first equals sign after it ends the id, so a value may
    // hold both: "type:box=a:b=c" gives kind "type", id "box" and value "a:b=c". The code below
    // each check relies on fail not returning.
    const auto colon = a.find(':');
    if (colon == std::string::npos) fail("an action is KIND:ID[=VALUE], not " + excerpt(a));
    const std::string kind = a.substr(0, colon);
    std::string id = a.substr(colon + 1), value;
    const auto eq = id.find('=');
    // eq remains npos when no value was given, which is not the same as an empty value:
    // "type:box=" types an empty text, while "type:box" is refused at the end as an unknown
    // action.
    if (eq != std::string::npos) {
        value = id.substr(eq + 1);
        id = id.substr(0, eq);
    }
    if (id.empty()) fail("an action names a control: " + excerpt(a));
    if (kind == "click" || kind == "toggle") return XUL::ScriptStep::click(widen(id));
    if (kind == "choose" && eq != std::string::npos) return XUL::ScriptStep::choose(widen(id), widen(value));
    if (kind == "type" && eq != std::string::npos) return XUL::ScriptStep::type(widen(id), widen(value));
    if (kind == "tab") return XUL::ScriptStep::selectTab(widen(id));
    if (kind == "print") {
        // What the dialog shows at this point of the script.
        const std::wstring control = widen(id);
        // The step runs when the dialog shows, long after this function has returned. It therefore
        // holds its own copy of the id, but only a reference to the session, which must outlive
        // the script.
        return XUL::ScriptStep::run(
            [&s, control](XUL::UserAgent& agent) { printControl(s, control, agent.getGUI()); });
    }
    if (kind == "settings" && eq == std::string::npos) {
        std::vector<std::string> features;
        // The bound is <= so that a trailing comma is caught: for "a," the second round starts at
        // 2, the size, finds comma == start and fails. For "a,b" the rounds take "a" and "b", and
        // start becomes 4, which ends the loop.
        for (std::size_t start = 0; start <= id.size();) {
            const auto comma = std::min(id.find(',', start), id.size());
            if (comma == start) fail("an empty feature name in \"" + a + "\"");
            features.push_back(id.substr(start, comma - start));
            start = comma + 1;
        }
        return XUL::ScriptStep::run([&s, features](XUL::UserAgent&) { printSettings(s, features); });
    }
    fail("unknown dialog action " + excerpt(a));
}

void on(Session& s, const Words& w) {
    if (w.size() < 3) fail("usage: on PAGE [ACTION ...] accept|cancel");
    const std::wstring address = s.pageAddress(w[1]);
    XUL::DialogScript script;
    const std::string& closing = w.back();
    if (closing == "accept") {
        script.closing = XUL::DialogScript::Accept;
    } else if (closing == "cancel") {
        script.closing = XUL::DialogScript::Cancel;
    } else {
        fail("a dialog script ends with accept or cancel, not " + excerpt(closing));
    }
    // Word 0 is the command, word 1 the page and the last word the closing, so "on PAGE accept"
    // has no steps. A malformed action fails here, before anything is queued.
    for (std::size_t i = 2; i + 1 < w.size(); ++i) script.steps.push_back(scriptStep(s, w[i]));
    s.queueScript(address, std::move(script));
}

void answer(Session& s, const Words& w) {
    need(w, 3, 3, "answer messagebox|save|load VALUE");
    const std::string& kind = w[1];
    const std::string& v = w[2];
    if (kind == "messagebox") {
        static const std::map<std::string, int> names = {{"ok", 1}, {"cancel", 2}, {"yes", 6}, {"no", 7}};
        auto it = names.find(v);
        int number = 0;
        if (it != names.end()) {
            number = it->second;
        } else {
            const char* end = v.data() + v.size();
            const auto [stop, error] = std::from_chars(v.data(), end, number);
            // from_chars stops at the first character that is no digit, so "6x" reads as 6 but
            // leaves stop short of end and is refused. An empty word or a number too large for int
            // sets error.
            if (error != std::errc() || stop != end)
                fail("a message box answer is ok, cancel, yes, no or a number, not " + excerpt(v));
        }
        s.toolkit->scriptMessageBox(number);
    } else if (kind == "save" || kind == "load") {
        // Only the exact word "cancel" becomes the empty location; "./cancel" still names a file.
        const std::wstring location = v == "cancel" ? std::wstring() : widen(v);
        if (kind == "save") {
            s.toolkit->scriptSaveDialog(location);
        } else {
            s.toolkit->scriptLoadDialog(location);
        }
    } else {
        fail("unknown answer kind " + excerpt(kind));
    }
}

constexpr Command kCommands[] = {
    {"on", on},
    {"answer", answer},
};

}  // namespace

std::span<const Command> dialogCommands() { return kCommands; }

}  // namespace quilhost
