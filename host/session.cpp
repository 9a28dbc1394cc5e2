/*
 * Holds the state that the commands of a scenario share and the helpers that check their words.
 * The host, the model, the plugin library and the scratch folder are made when first needed, each
 * building on the ones before it: ticketPlugin() asks for the model, which asks for the host.
 * Dialog scripts are handed to the toolkit and also noted here with their line, so that the end of
 * the run can tell which were never used. Helpers report trouble by throwing Failure, to which the
 * runner adds file and line.
 */
#include "host/session.h"

#include <dlfcn.h>

#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>
#include <map>

#include "quil/exception.h"
#include "quil/services/stand_in.h"
#include "quil/strings.h"
#include "sdk/pt_plugin.h"
#include "sdk/stand_in.h"

namespace quilhost {

void fail(std::string reason) { throw Failure{std::move(reason)}; }

void need(const Words& w, std::size_t min, std::size_t max, const char* usage) {
    if (w.size() < min || w.size() > max) fail(std::string("usage: ") + usage);
}

// The whole word must be consumed: "12x" stops early, an empty word holds no number, and one too
// large for long long gives an error. Leading spaces and a "+" are refused as well, since
// from_chars does not skip them.
long long numberIn(const std::string& word, long long least, long long most, const std::string& what) {
    long long n = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, n);
    if (error == std::errc() && stop == end && n >= least && n <= most) return n;
    fail(what + " must be a whole number from " + std::to_string(least) + " to " + std::to_string(most) + ", not " +
         excerpt(word));
}

// The cast loses nothing, because numberIn() has already limited the value to the range of int.
int wholeNumber(const std::string& word, const char* what) {
    return static_cast<int>(numberIn(word, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), what));
}

bool choice(const std::string& word, const char* yes, const char* no) {
    if (word == yes) return true;
    if (word == no) return false;
    fail(std::string("expected ") + yes + " or " + no + ", not " + excerpt(word));
}

std::string quote(const std::wstring& text) {
    std::string s = narrow(text);
    std::string quoted = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') quoted += '\\';
        if (c == '\n') {
            quoted += "\\n";
            continue;
        }
        quoted += c;
    }
    return quoted + "\"";
}

PluginLibrary::PluginLibrary(const std::string& path) {
    // The library stays loaded until the process ends: objects made by it
    // may still be released after the session is gone.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) fail("cannot load the plugin library " + path + ": " + dlerror());
    // The symbol is looked up by its plain name, so the library must export it with C linkage.
    // Nothing checks the cast: the Factory type has to match the exported function exactly.
    factory_ = reinterpret_cast<Factory>(dlsym(handle_, "createPlugin"));
    if (!factory_) fail("the plugin library " + path + " has no createPlugin");
}

SmartPtr<UIPlugin> PluginLibrary::create(Quil::Host* host, const std::string& name) const {
    return SmartPtr<UIPlugin>(factory_(host, Quil::Properties(), name, nullptr, SmartPtr<Quil::RefCount>()));
}

Session::Session(Options given, std::ostream& output, std::ostream& messages)
    : options(std::move(given)), out(output), err(messages) {
    // Said before anything inside it is missed.
    std::error_code ec;
    if (!std::filesystem::is_directory(options.packageDir, ec))
        throw Quil::Exception("the package folder " + options.packageDir + " does not exist");
    Quil::StandIn::reset();
    SdkStandIn::resetRights();
    toolkit = XUL::Toolkit::create(options.packageDir);
    // Without its table every label would show its key: the package is broken.
    const std::wstring table = L"chrome://base/locale/strings.dtd";
    if (!toolkit->exists(table)) throw Quil::Exception(toolkit->resolvePath(table) + ": the locale table is missing");
}

Session::~Session() {
    // The plugins go first, while the host they were created with still exists. The host then lets
    // go of the document before it is released itself. The scratch folder is removed last, and
    // with an error code, because a destructor must not throw.
    plugins.clear();
    gui = nullptr;
    if (host) host->setGUI(nullptr);
    host = nullptr;
    if (!scratch_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch_, ignored);
    }
}

// Does nothing when there is a host, so settings a scenario has made in its configuration are
// kept.
void Session::ensureHost() {
    if (host) return;
    host = Quil::makeObject<UIHost>();
    host->setToolkit(toolkit);
    // The driver's own folder is the package's, as an installed driver's is;
    // a scenario may name another with `config`.
    host->getConfig()["quillnest.driver.path"] = options.packageDir + "/driver";
    host->getConfig()["quillnest.driver.prefix"] = "zC";
}

Model& Session::model() {
    ensureHost();
    // The default model is loaded only when none is set, so a model chosen earlier by the scenario
    // stays.
    if (!host->GetModel()) host->SetModel(Model::load(options.packageDir + "/models/default.xml"));
    return *host->GetModel();
}

XUL::UserAgent Session::user() {
    if (!gui) fail("no document: attach first");
    return XUL::UserAgent(gui);
}

// The library is loaded once, but the plugins are replaced at each call, so references to earlier
// ones must not be kept. The host is passed on as it is and must have been made before. A failure
// part way leaves the plugins made so far in the list.
void Session::createPlugins() {
    if (!library) library = std::make_unique<PluginLibrary>(options.libraryPath);
    plugins.clear();
    for (const char* name : {"basic", "finishing", "others"}) {
        SmartPtr<UIPlugin> p = library->create(host.get(), name);
        if (!p) fail(std::string("createPlugin gave no plugin for \"") + name + "\"");
        plugins.push_back(p);
    }
}

PTPlugin& Session::ticketPlugin() {
    // Makes sure of the host and the model before any plugin is created. The reference returned
    // holds only until createPlugins() next empties the list.
    model();
    if (plugins.empty()) createPlugins();
    for (auto& p : plugins) {
        if (p->GetName() != "basic") continue;
        if (auto* pt = dynamic_cast<PTPlugin*>(p.get())) return *pt;
    }
    fail("the \"basic\" plugin has no PrintTicket side");
}

std::wstring Session::pageAddress(const std::string& page) const {
    std::string address = page;
    if (address.rfind("chrome://", 0) != 0) {
        if (address.size() < 4 || address.compare(address.size() - 4, 4, ".xul") != 0) address += ".xul";
        address = "chrome://base/content/" + address;
    }
    if (!toolkit->exists(widen(address))) fail("unknown page " + excerpt(page));
    return widen(address);
}

std::string Session::scenarioPath(const std::string& path) const {
    return !path.empty() && path[0] == '/' ? path : scenarioDir + "/" + path;
}

std::string Session::printerName() {
    ensureHost();
    return host->getConfig()["quillnest.printer.name"].text();
}

void Session::checkFeatureValue(const std::string& feature, const std::string& value) {
    // A model-description option holds text: the host may switch it as it
    // switches printer models.
    if (model().isDescriptionOption(feature)) return;
    const Model::Feature* f = model().findFeature(feature);
    if (!f) fail("unknown option " + excerpt(feature));
    // Only a list feature has its value compared with the options; for the others it is enough
    // that the name is known.
    if (f->isList && std::find(f->options.begin(), f->options.end(), value) == f->options.end())
        fail(excerpt(value) + " is not an option of " + excerpt(feature));
}

Quil::State::Transition Session::transitionOf(const Words& w, std::size_t first) {
    model();
    Quil::State::Transition t;
    // Takes the words two at a time. A last word without a partner is passed over, so the count is
    // for the caller to check.
    for (std::size_t i = first; i + 1 < w.size(); i += 2) {
        checkFeatureValue(w[i], w[i + 1]);
        t.assign(w[i], w[i + 1]);
    }
    return t;
}

namespace {

// A page as `on` names it: "dlg_x" for a page of the base package.
std::string pageName(const std::wstring& address) {
    // Undoes what pageAddress() does to a short name. Addresses outside the base folder, or with
    // nothing between the folder and ".xul", are returned whole.
    std::string page = narrow(address);
    const std::string base = "chrome://base/content/";
    if (page.rfind(base, 0) == 0 && page.size() > base.size() + 4 && page.compare(page.size() - 4, 4, ".xul") == 0)
        page = page.substr(base.size(), page.size() - base.size() - 4);
    return page;
}

}  // namespace

std::string Session::where(int atLine) const { return file + ":" + std::to_string(atLine) + ": "; }

void Session::queueScript(const std::wstring& address, XUL::DialogScript script) {
    // A step that fails names the `on` line that holds it; the run stops at
    // the line of the action that showed the dialog.
    const std::string holder = "in the script of line " + std::to_string(line) + " (on " + pageName(address) + "): ";
    for (XUL::ScriptStep& step : script.steps) {
        // The lambda captures a copy of the step before the assignment replaces it, so the wrapper
        // performs the original step and not itself. Each exception is thrown again as its own
        // type, with the holder put in front.
        step = XUL::ScriptStep::run([step, holder](XUL::UserAgent& agent) {
            try {
                agent.perform(step);
            } catch (const Failure& f) {
                throw Failure{holder + f.reason};
            } catch (const Quil::Exception& e) {
                throw Quil::Exception(holder + e.message());
            }
        });
    }
    toolkit->scriptDialog(address, std::move(script));
    // Must be noted in the same order as the toolkit gets the scripts, since checkScriptsUsed()
    // matches the two by order.
    queued_.push_back({address, line});
}

void Session::reportUnscriptedDialogs() {
    const auto& shown = toolkit->getShown();
    // The counter moves past every record, scripted or not, so a dialog is reported once, after
    // the command that showed it.
    for (; shownChecked_ < shown.size(); ++shownChecked_) {
        const XUL::ShownRecord& r = shown[shownChecked_];
        if (r.kind == XUL::ShownRecord::Dialog && !r.scripted)
            err << "quilhost: " << where(line) << "dialog " << pageName(r.address)
                << " showed with no script and was cancelled (an \"on " << pageName(r.address)
                << " ...\" before this line scripts it)\n";
    }
}

void Session::checkScriptsUsed() {
    // Scripts are taken per page in queuing order: a page's first ones are
    // the ones its showings used.
    std::map<std::wstring, std::size_t> used;
    for (const QueuedScript& q : queued_) ++used[q.address];
    // Queued less still pending gives the number used. With 3 scripts queued for a page and 1
    // pending, 2 were used: the loop below strikes off the first two and keeps the third as
    // unused.
    for (auto& [address, count] : used) count -= toolkit->pendingDialogScripts(address);
    std::vector<const QueuedScript*> unused;
    for (const QueuedScript& q : queued_) {
        if (used[q.address] > 0) {
            --used[q.address];
        } else {
            unused.push_back(&q);
        }
    }
    if (unused.empty()) return;
    const auto reason = [](const QueuedScript& q) {
        return "the script for dialog " + pageName(q.address) + " was never used: the dialog did not show";
    };
    // In line order; the last stops the run.
    for (std::size_t i = 0; i + 1 < unused.size(); ++i)
        err << "quilhost: " << where(unused[i]->line) << reason(*unused[i]) << "\n";
    throw ScenarioError{file, unused.back()->line, reason(*unused.back())};
}

const std::string& Session::scratchDir() {
    if (scratch_.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "quilhost-XXXXXX").string();
        // mkdtemp() makes the folder and writes its real name over the X's. The name is stored
        // only after success, so the destructor removes no folder that was not made here.
        if (!mkdtemp(pattern.data())) fail("cannot make a scratch folder");
        scratch_ = pattern;
    }
    return scratch_;
}

// "@tmp/a.txt" becomes the scratch folder followed by "/a.txt". "@tmp" further inside a word is
// left alone, and the folder is not made unless some word begins with it.
void Session::expandWords(Words& words) {
    for (auto& w : words)
        if (w.rfind("@tmp", 0) == 0) w = scratchDir() + w.substr(4);
}

std::string Session::shownPath(const std::string& text) const {
    // An empty search text would match at every position, so there is nothing to replace until the
    // folder exists.
    if (scratch_.empty()) return text;
    std::string shown = text;
    // The search goes on 4 characters later, just past the "@tmp" that was put in.
    for (std::size_t at = shown.find(scratch_); at != std::string::npos; at = shown.find(scratch_, at + 4))
        shown.replace(at, scratch_.size(), "@tmp");
    return shown;
}

}  // namespace quilhost
