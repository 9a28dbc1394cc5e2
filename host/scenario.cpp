#include "host/scenario.h"

#include <dlfcn.h>

#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <filesystem>
#include <locale>
#include <ostream>
#include <sstream>

#include "quil/dom/parser.h"
#include "quil/exception.h"
#include "quil/peer.h"
#include "quil/services/archive.h"
#include "quil/services/file.h"
#include "quil/services/file_backing_store_io.h"
#include "quil/services/stand_in.h"
#include "quil/strings.h"
#include "quil/xul/controls.h"
#include "quil/xul/list_data.h"
#include "quil/xul/user_agent.h"
#include "sdk/device.h"
#include "sdk/pt_plugin.h"
#include "sdk/rights.h"
#include "sdk/stand_in.h"

namespace quilhost {

using Quil::SmartPtr;
using Quil::excerpt;
using Quil::narrow;
using Quil::widen;
namespace XUL = Quil::XUL;

namespace {

struct Failure {
    std::string reason;
};

[[noreturn]] void fail(std::string reason) { throw Failure{std::move(reason)}; }

void need(const std::vector<std::string>& w, std::size_t min, std::size_t max, const char* usage) {
    if (w.size() < min || w.size() > max) fail(std::string("usage: ") + usage);
}

// A number of a command, checked where it enters: whole, in range, nothing
// after it.
long long numberIn(const std::string& word, long long least, long long most, const std::string& what) {
    long long n = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, n);
    if (error == std::errc() && stop == end && n >= least && n <= most) return n;
    fail(what + " must be a whole number from " + std::to_string(least) + " to " + std::to_string(most) + ", not " +
         excerpt(word));
}

std::string boolText(bool b) { return b ? "true" : "false"; }

const char* stateName(int state) {
    switch (state) {
        case 0: return "normal";
        case 1: return "unavailable";
        case 2: return "hidden";
        default: return "state?";
    }
}

std::string quote(const std::wstring& text) {
    std::string s = narrow(text);
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string ScenarioError::text() const {
    return file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + reason;
}

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size()) break;
        std::string word;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t' && line[i] != '\r'))) {
            const char c = line[i];
            if (c == '"') {
                quoted = !quoted;
                ++i;
            } else if (quoted && c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                word += line[i + 1];
                i += 2;
            } else {
                word += c;
                ++i;
            }
        }
        if (quoted) fail("unterminated quote");
        words.push_back(word);
    }
    return words;
}

// The plugin library, loaded once by its path.
class PluginLibrary {
public:
    using Factory = UIPlugin* (*)(Quil::Host*, Quil::Properties, const std::string&, void*,
                                  SmartPtr<Quil::RefCount>);

    explicit PluginLibrary(const std::string& path) {
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) fail("cannot load the plugin library " + path + ": " + dlerror());
        factory_ = reinterpret_cast<Factory>(dlsym(handle_, "createPlugin"));
        if (!factory_) fail("the plugin library " + path + " has no createPlugin");
    }
    ~PluginLibrary() {
        // The library stays loaded until the process ends: objects made by it
        // may still be released after the runner is gone.
    }
    SmartPtr<UIPlugin> create(Quil::Host* host, const std::string& name) const {
        return SmartPtr<UIPlugin>(factory_(host, Quil::Properties(), name, nullptr, SmartPtr<Quil::RefCount>()));
    }

private:
    void* handle_ = nullptr;
    Factory factory_ = nullptr;
};

Runner::Runner(Options options, std::ostream& out) : options_(std::move(options)), out_(out) {
    Quil::StandIn::reset();
    SdkStandIn::resetRights();
    toolkit_ = XUL::Toolkit::create(options_.packageDir);
    // Without its table every label would show its key: the package is broken.
    const std::wstring table = L"chrome://base/locale/strings.dtd";
    if (!toolkit_->exists(table)) throw Quil::Exception(toolkit_->resolvePath(table) + ": the locale table is missing");
}

Runner::~Runner() {
    plugins_.clear();
    gui_ = nullptr;
    if (host_) host_->setGUI(nullptr);
    host_ = nullptr;
    if (!scratch_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch_, ignored);
    }
}

const std::string& Runner::scratchDir() {
    if (scratch_.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "quilhost-XXXXXX").string();
        if (!mkdtemp(pattern.data())) fail("cannot make a scratch folder");
        scratch_ = pattern;
    }
    return scratch_;
}

void Runner::expandWords(std::vector<std::string>& words) {
    for (auto& w : words)
        if (w.rfind("@tmp", 0) == 0) w = scratchDir() + w.substr(4);
}

void Runner::runFile(const std::string& path) {
    const Quil::File file(path);
    if (file.isDirectory()) throw ScenarioError{path, 0, "a folder, not a scenario file"};
    std::string text;
    try {
        text = file.read();
    } catch (const Quil::Exception& e) {
        throw ScenarioError{path, 0, e.message()};
    }
    // A byte-order mark, as some editors write, is no part of the first command.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    const auto slash = path.find_last_of('/');
    scenarioDir_ = slash == std::string::npos ? "." : path.substr(0, slash);
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        try {
            auto words = splitWords(line);
            expandWords(words);
            runCommand(words);
        } catch (const Failure& f) {
            throw ScenarioError{path, number, f.reason};
        } catch (const Quil::Exception& e) {
            throw ScenarioError{path, number, e.message()};
        } catch (const std::bad_alloc&) {
            throw ScenarioError{path, number, "not enough memory to carry out the command"};
        } catch (const std::exception& e) {
            throw ScenarioError{path, number, e.what()};
        }
    }
}

void Runner::runCommand(const std::vector<std::string>& w) {
    if (w.empty()) return;
    const std::string& c = w[0];
    if (c == "config") {
        cmdConfig(w);
    } else if (c == "registry") {
        cmdRegistry(w);
    } else if (c == "form" || c == "spoolerform") {
        cmdForm(w);
    } else if (c == "model") {
        cmdModel(w);
    } else if (c == "set") {
        cmdSet(w);
    } else if (c == "attach") {
        cmdAttach(w);
    } else if (c == "click" || c == "toggle" || c == "choose" || c == "type" || c == "tab") {
        cmdUserAction(w);
    } else if (c == "enable") {
        cmdEnable(w);
    } else if (c == "accept") {
        // The user confirms the preferences: every tab may still refuse.
        need(w, 1, 1, "accept");
        out_ << (user().accept() ? "accepted" : "not accepted: the preferences stay open") << "\n";
    } else if (c == "on") {
        cmdOn(w);
    } else if (c == "answer") {
        cmdAnswer(w);
    } else if (c == "preprint") {
        cmdPreprint(w);
    } else if (c == "print") {
        cmdPrint(w);
    } else if (c == "defaults") {
        cmdDefaults(w);
    } else if (c == "read") {
        cmdReadTicket(w);
    } else if (c == "device") {
        cmdDevice(w);
    } else if (c == "file") {
        cmdFile(w);
    } else if (c == "archive") {
        cmdArchive(w);
    } else if (c == "rights") {
        cmdRights(w);
    } else if (c == "region") {
        need(w, 2, 2, "region inch|metric");
        if (w[1] != "inch" && w[1] != "metric") fail("region is inch or metric, not " + w[1]);
        Quil::StandIn::setInchRegion(w[1] == "inch");
    } else if (c == "osversion") {
        need(w, 3, 3, "osversion MAJOR MINOR");
        constexpr long long most = std::numeric_limits<std::uint32_t>::max();
        Quil::StandIn::setOsVersion(static_cast<std::uint32_t>(numberIn(w[1], 0, most, "a major version")),
                                    static_cast<std::uint32_t>(numberIn(w[2], 0, most, "a minor version")));
    } else if (c == "application") {
        need(w, 2, 2, "application NAME");
        Quil::StandIn::setApplicationName(widen(w[1]));
    } else if (c == "profile") {
        cmdProfile(w);
    } else if (c == "maindocument") {
        cmdMainDocument(w);
    } else if (c == "username") {
        need(w, 2, 2, "username NAME");
        Quil::StandIn::setUserName(widen(w[1]));
    } else if (c == "echo") {
        std::string text;
        for (std::size_t i = 1; i < w.size(); ++i) text += (i > 1 ? " " : "") + w[i];
        out_ << text << "\n";
    } else {
        fail("unknown command " + excerpt(c));
    }
    // Control returns to the event loop: deferred events are delivered.
    Quil::XUL::Peer::processEvents();
}

void Runner::ensureHost() {
    if (host_) return;
    host_ = Quil::makeObject<UIHost>();
    host_->setToolkit(toolkit_);
    // The driver's own folder is the package's, as an installed driver's is;
    // a scenario may name another with `config`.
    host_->getConfig()["quillnest.driver.path"] = options_.packageDir + "/driver";
    host_->getConfig()["quillnest.driver.prefix"] = "zC";
}

Model& Runner::model() {
    ensureHost();
    if (!host_->GetModel()) {
        host_->SetModel(Model::load(options_.packageDir + "/models/default.xml"));
    }
    return *host_->GetModel();
}

void Runner::cmdConfig(const std::vector<std::string>& w) {
    need(w, 3, 3, "config KEY VALUE");
    ensureHost();
    host_->getConfig()[w[1]] = w[2];
}

void Runner::cmdRegistry(const std::vector<std::string>& w) {
    need(w, 3, 3, "registry NAME VALUE");
    ensureHost();
    const std::string printer = host_->getConfig()["quillnest.printer.name"].text();
    Quil::StandIn::setRegistryValue(std::string_view(printer), std::string_view(w[1]), std::string_view(w[2]));
}

void Runner::cmdForm(const std::vector<std::string>& w) {
    const bool spooler = w[0] == "spoolerform";
    need(w, 4, 4, spooler ? "spoolerform NAME WIDTH HEIGHT" : "form NAME WIDTH HEIGHT");
    ensureHost();
    const std::wstring printer = widen(host_->getConfig()["quillnest.printer.name"].text());
    // A form's sizes are 32-bit micrometres on the printer.
    constexpr long long most = std::numeric_limits<std::int32_t>::max();
    const auto width = static_cast<std::int32_t>(numberIn(w[2], 1, most, "a form width in micrometres"));
    const auto height = static_cast<std::int32_t>(numberIn(w[3], 1, most, "a form height in micrometres"));
    if (spooler) {
        auto forms = Quil::StandIn::spoolerForms(printer);
        Quil::StandIn::SpoolerForm f;
        f.name = widen(w[1]);
        f.width = width;
        f.height = height;
        forms.push_back(f);
        Quil::StandIn::setSpoolerForms(printer, forms);
        return;
    }
    Quil::StandIn::addPrinterForm(printer, {widen(w[1]), width, height});
}

namespace {

int wholeNumber(const std::string& word, const char* what) {
    return static_cast<int>(
        numberIn(word, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), what));
}

// Passwords and department codes, clear or coded (the coding is no
// encryption), are the settings the stand-in keeps secret; a value that is
// set prints as stars, so that a run's output can be kept and passed on. A
// department code of "-1" means that none is chosen and shows as it is.
constexpr const char* kMasked = "********";
constexpr std::string_view kNoDepartmentCode = "-1";

bool isCredential(std::string_view name) {
    // A ticket's names carry a prefix.
    if (const std::size_t colon = name.find(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
    return Quil::Services::isSecretSetting(name);
}

std::string shownValue(std::string_view name, std::string value) {
    return value.empty() || value == kNoDepartmentCode || !isCredential(name) ? value : std::string(kMasked);
}

void maskCredentials(Quil::Dom::Node& ticket) {
    Quil::Dom::Node* root = &ticket;
    if (root->localName() == "ROOT" && root->child(0)) root = root->child(0);
    for (const auto& entry : root->children()) {
        if (!entry->isElement() || entry->localName() != "ParameterInit" || !isCredential(entry->attributeText("name")))
            continue;
        for (const auto& value : entry->children())
            if (value->isElement() && value->localName() == "Value")
                value->setText(shownValue(entry->attributeText("name"), value->getText()));
    }
}

bool choice(const std::string& word, const char* yes, const char* no) {
    if (word == yes) return true;
    if (word == no) return false;
    fail(std::string("expected ") + yes + " or " + no + ", not " + excerpt(word));
}

}  // namespace

void Runner::cmdDevice(const std::vector<std::string>& w) {
    if (w.size() < 2) fail("usage: device network|local|none, or device ANSWER VALUE...");
    ensureHost();
    const std::string& what = w[1];
    if (what == "network" || what == "local" || what == "none") {
        need(w, 2, 2, "device network|local|none");
        device_ = nullptr;
        if (what != "none") {
            device_ = Quil::makeObject<Device>();
            device_->answers().network = what == "network";
        }
        host_->SetDevice(device_);
        return;
    }
    if (!device_) fail("no device: \"device network\" or \"device local\" first");
    Device::Answers& a = device_->answers();
    if (what == "deptcode") {
        need(w, 4, 4, "device deptcode SETTING MODE");
        a.departmentCodeSetting = wholeNumber(w[2], "the department code setting");
        a.departmentCodeMode = wholeNumber(w[3], "the department code mode");
    } else if (what == "accept") {
        need(w, 3, 3, "device accept CODE");
        a.acceptedCodes.insert(w[2]);
    } else if (what == "encryption") {
        need(w, 3, 3, "device encryption on|off");
        a.encryption = choice(w[2], "on", "off");
    } else if (what == "auth") {
        need(w, 3, 3, "device auth TYPE");
        a.authenticationType = widen(w[2]);
    } else if (what == "model") {
        need(w, 3, 3, "device model NAME|unknown");
        if (w[2] == "unknown") {
            a.model.reset();
        } else {
            a.model = widen(w[2]);
        }
    } else if (what == "snmp") {
        need(w, 4, 4, "device snmp OBJECT VALUE");
        a.snmp[w[2]] = wholeNumber(w[3], "an SNMP value");
    } else if (what == "address") {
        need(w, 3, 4, "device address HOST [ipv6]");
        if (w.size() == 4 && w[3] != "ipv6") fail("device address HOST takes only \"ipv6\" after it");
        a.hostAddress = w[2];
        a.ipv6 = w.size() == 4;
    } else if (what == "resolve") {
        need(w, 3, 3, "device resolve RESULT");
        a.resolveResult = wholeNumber(w[2], "the address lookup result");
    } else {
        fail("unknown device answer " + excerpt(what));
    }
}

void Runner::cmdRights(const std::vector<std::string>& w) {
    need(w, 3, 3, "rights admin|manage yes|no");
    ensureHost();
    const bool granted = choice(w[2], "yes", "no");
    if (w[1] == "admin") {
        SdkStandIn::setAdminRights(granted);
    } else if (w[1] == "manage") {
        SdkStandIn::setCanManagePrinter(widen(host_->getConfig()["quillnest.printer.name"].text()), granted);
    } else {
        fail("unknown right " + excerpt(w[1]));
    }
}

void Runner::cmdModel(const std::vector<std::string>& w) {
    need(w, 2, 2, "model FILE");
    ensureHost();
    std::string path = w[1];
    if (path.empty() || path[0] != '/') {
        const std::string local = scenarioDir_ + "/" + path;
        path = Quil::File(local).exists() ? local : options_.packageDir + "/models/" + path;
    }
    host_->SetModel(Model::load(path));
}

void Runner::checkFeatureValue(const std::string& feature, const std::string& value) {
    // A model-description option holds text: the host may switch it as it
    // switches printer models.
    if (model().isDescriptionOption(feature)) return;
    const Model::Feature* f = model().findFeature(feature);
    if (!f) fail("unknown option " + excerpt(feature));
    if (f->isList && std::find(f->options.begin(), f->options.end(), value) == f->options.end())
        fail(excerpt(value) + " is not an option of " + excerpt(feature));
}

void Runner::cmdSet(const std::vector<std::string>& w) {
    if (w.size() < 3 || w.size() % 2 == 0) fail("usage: set FEATURE VALUE [FEATURE VALUE ...]");
    Quil::State::Transition t;
    for (std::size_t i = 1; i + 1 < w.size(); i += 2) {
        checkFeatureValue(w[i], w[i + 1]);
        t.assign(w[i], w[i + 1]);
    }
    host_->ApplyTransition(t, false, true);
}

void Runner::createPlugins() {
    if (!library_) library_ = std::make_unique<PluginLibrary>(options_.libraryPath);
    plugins_.clear();
    for (const char* name : {"basic", "finishing", "others"}) {
        SmartPtr<UIPlugin> p = library_->create(host_.get(), name);
        if (!p) fail(std::string("createPlugin gave no plugin for \"") + name + "\"");
        plugins_.push_back(p);
    }
}

void Runner::cmdMainDocument(const std::vector<std::string>& w) {
    need(w, 2, 2, "maindocument none|preferences");
    ensureHost();
    host_->setGUI(choice(w[1], "preferences", "none") ? gui_ : nullptr);
}

void Runner::cmdProfile(const std::vector<std::string>& w) {
    if (w.size() % 2 == 0) fail("usage: profile [FEATURE VALUE ...]");
    model();
    Quil::State::Transition t;
    for (std::size_t i = 1; i + 1 < w.size(); i += 2) {
        checkFeatureValue(w[i], w[i + 1]);
        t.assign(w[i], w[i + 1]);
    }
    if (!t.isEmpty()) host_->ApplyTransition(t, false, true);
    host_->profileLoaded.emit(LoadProfileEventArg(true));
}

void Runner::cmdAttach(const std::vector<std::string>& w) {
    need(w, 2, 2, "attach MODE");
    model();
    // The user's driver folder exists, as an installed host keeps it.
    if (const Quil::Property* folder = host_->getConfig().find("quillnest.user.path"); folder && !folder->isEmpty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder->text(), ec);
        if (ec) fail("cannot make the user's driver folder " + folder->text() + ": " + ec.message());
    }
    host_->getConfig()["UIMode"] = w[1];
    gui_ = XUL::GUI::create(toolkit_);
    host_->setGUI(gui_);
    createPlugins();
    for (auto& p : plugins_) p->AttachGUI(gui_);
    gui_->notifyLoaded();
    // The tabs show the stored settings before the document is shown; a
    // document without tabs ("PrePrint", an unknown mode) has no controls to
    // tell.
    if (gui_->getRootElement()) {
        host_->AnnounceSettings();
        gui_->show();
    }
}

XUL::UserAgent Runner::user() {
    if (!gui_) fail("no document: attach first");
    return XUL::UserAgent(gui_);
}

void Runner::cmdUserAction(const std::vector<std::string>& w) {
    const std::string& c = w[0];
    if (c == "choose" || c == "type") {
        need(w, 3, 3, c == "choose" ? "choose ID VALUE" : "type ID TEXT");
    } else {
        need(w, 2, 2, (c + " ID").c_str());
    }
    XUL::UserAgent agent = user();
    const std::wstring id = widen(w[1]);
    if (!gui_->findControl(id)) fail("unknown control " + excerpt(w[1]));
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

void Runner::cmdEnable(const std::vector<std::string>& w) {
    need(w, 2, 2, "enable ID");
    if (!gui_) fail("no document: attach first");
    SmartPtr<XUL::Visible> control = gui_->findControl(widen(w[1]));
    if (!control) fail("unknown control \"" + w[1] + "\"");
    control->enable();
}

std::wstring Runner::pageAddress(const std::string& page) const {
    std::string address = page;
    if (address.rfind("chrome://", 0) != 0) {
        if (address.size() < 4 || address.compare(address.size() - 4, 4, ".xul") != 0) address += ".xul";
        address = "chrome://base/content/" + address;
    }
    if (!toolkit_->exists(widen(address))) fail("unknown page " + excerpt(page));
    return widen(address);
}

void Runner::cmdOn(const std::vector<std::string>& w) {
    if (w.size() < 3) fail("usage: on PAGE [ACTION ...] accept|cancel");
    const std::wstring address = pageAddress(w[1]);
    XUL::DialogScript script;
    const std::string& closing = w.back();
    if (closing == "accept") {
        script.closing = XUL::DialogScript::Accept;
    } else if (closing == "cancel") {
        script.closing = XUL::DialogScript::Cancel;
    } else {
        fail("a dialog script ends with accept or cancel, not " + excerpt(closing));
    }
    for (std::size_t i = 2; i + 1 < w.size(); ++i) {
        const std::string& a = w[i];
        const auto colon = a.find(':');
        if (colon == std::string::npos) fail("an action is KIND:ID[=VALUE], not " + excerpt(a));
        const std::string kind = a.substr(0, colon);
        std::string id = a.substr(colon + 1), value;
        const auto eq = id.find('=');
        if (eq != std::string::npos) {
            value = id.substr(eq + 1);
            id = id.substr(0, eq);
        }
        if (id.empty()) fail("an action names a control: " + excerpt(a));
        if (kind == "click" || kind == "toggle") {
            script.steps.push_back(XUL::ScriptStep::click(widen(id)));
        } else if (kind == "choose" && eq != std::string::npos) {
            script.steps.push_back(XUL::ScriptStep::choose(widen(id), widen(value)));
        } else if (kind == "type" && eq != std::string::npos) {
            script.steps.push_back(XUL::ScriptStep::type(widen(id), widen(value)));
        } else if (kind == "tab") {
            script.steps.push_back(XUL::ScriptStep::selectTab(widen(id)));
        } else if (kind == "print") {
            // What the dialog shows at this point of the script.
            const std::wstring control = widen(id);
            script.steps.push_back(
                XUL::ScriptStep::run([this, control](XUL::UserAgent& agent) { printControl(control, agent.getGUI()); }));
        } else if (kind == "settings" && eq == std::string::npos) {
            std::vector<std::string> features;
            for (std::size_t start = 0; start <= id.size();) {
                const auto comma = std::min(id.find(',', start), id.size());
                if (comma == start) fail("an empty feature name in \"" + a + "\"");
                features.push_back(id.substr(start, comma - start));
                start = comma + 1;
            }
            script.steps.push_back(XUL::ScriptStep::run([this, features](XUL::UserAgent&) { printSettings(features); }));
        } else {
            fail("unknown dialog action " + excerpt(a));
        }
    }
    toolkit_->scriptDialog(address, std::move(script));
}

void Runner::cmdAnswer(const std::vector<std::string>& w) {
    need(w, 3, 3, "answer messagebox|save|load VALUE");
    const std::string& kind = w[1];
    const std::string& v = w[2];
    if (kind == "messagebox") {
        static const std::map<std::string, int> names = {{"ok", 1}, {"cancel", 2}, {"yes", 6}, {"no", 7}};
        auto it = names.find(v);
        int answer = 0;
        if (it != names.end()) {
            answer = it->second;
        } else {
            const char* end = v.data() + v.size();
            const auto [stop, error] = std::from_chars(v.data(), end, answer);
            if (error != std::errc() || stop != end)
                fail("a message box answer is ok, cancel, yes, no or a number, not " + excerpt(v));
        }
        toolkit_->scriptMessageBox(answer);
    } else if (kind == "save" || kind == "load") {
        const std::wstring location = v == "cancel" ? std::wstring() : widen(v);
        if (kind == "save") {
            toolkit_->scriptSaveDialog(location);
        } else {
            toolkit_->scriptLoadDialog(location);
        }
    } else {
        fail("unknown answer kind " + excerpt(kind));
    }
}

void Runner::cmdPreprint(const std::vector<std::string>& w) {
    need(w, 1, 1, "preprint");
    model();
    if (plugins_.empty()) createPlugins();
    bool prompt = false;
    for (auto& p : plugins_) {
        const bool wants = p->CheckPrePrintPopups();
        out_ << "preprint " << p->GetName() << ": " << (wants ? "prompt" : "none") << "\n";
        prompt = prompt || wants;
    }
    if (prompt) {
        // The print path: a document of its own in pre-print mode, where the
        // plugins run their prompts once it is loaded.
        const Quil::Property mode = host_->getConfig()["UIMode"];
        host_->getConfig()["UIMode"] = "PrePrint";
        auto gui = XUL::GUI::create(toolkit_);
        std::vector<SmartPtr<UIPlugin>> printing;
        for (const char* name : {"basic", "finishing", "others"}) printing.push_back(library_->create(host_.get(), name));
        for (auto& p : printing) p->AttachGUI(gui);
        gui->notifyLoaded();
        host_->getConfig()["UIMode"] = mode;
    }
    out_ << "CancelJob=" << model().GetOption("CancelJob").text() << "\n";
}

PTPlugin& Runner::ticketPlugin() {
    model();
    if (plugins_.empty()) createPlugins();
    for (auto& p : plugins_) {
        if (p->GetName() != "basic") continue;
        if (auto* pt = dynamic_cast<PTPlugin*>(p.get())) return *pt;
    }
    fail("the \"basic\" plugin has no PrintTicket side");
}

void Runner::cmdReadTicket(const std::vector<std::string>& w) {
    need(w, 3, 3, "read ticket FILE");
    if (w[1] != "ticket") fail("unknown input " + excerpt(w[1]));
    std::string path = w[2];
    if (path.empty() || path[0] != '/') path = scenarioDir_ + "/" + path;
    const std::string text = Quil::File(path).read();
    PTPlugin& plugin = ticketPlugin();
    Quil::Properties settings = model().GetSettings();
    plugin.ConvertFromPrintTicket(Quil::Dom::parseDocument(std::string_view(text)), settings);
    // What the ticket changed among the model's features, as one transition.
    Model& m = model();
    Quil::State::Transition t;
    for (const auto& f : m.features()) {
        const Quil::Property* value = settings.find(f.name);
        if (value && *value != m.GetOption(f.name)) t.assign(f.name, *value);
    }
    if (!t.isEmpty()) host_->ApplyTransition(t, false, true);
}

void Runner::cmdDefaults(const std::vector<std::string>& w) {
    need(w, 2, 2, "defaults GROUP");
    model();
    host_->RestoreGroupDefaults(w[1], true);
}

void Runner::cmdPrint(const std::vector<std::string>& w) {
    if (w.size() < 2) fail("usage: print settings [FEATURE ...] | print control ID | print controls PAGE | print shown | print tabselected | print calls [PREFIX] | print file PATH | print capabilities | print ticket SCOPE");
    const std::string& what = w[1];
    if (what == "settings") {
        printSettings(std::vector<std::string>(w.begin() + 2, w.end()));
    } else if (what == "control") {
        need(w, 3, 3, "print control ID");
        printControl(widen(w[2]));
    } else if (what == "controls") {
        need(w, 3, 3, "print controls PAGE");
        printControls(w[2]);
    } else if (what == "shown") {
        need(w, 2, 2, "print shown");
        printShown();
    } else if (what == "tabselected") {
        need(w, 2, 2, "print tabselected");
        printTabSelections();
    } else if (what == "forms") {
        need(w, 2, 2, "print forms");
        ensureHost();
        const std::wstring printer = widen(host_->getConfig()["quillnest.printer.name"].text());
        for (const auto& f : Quil::StandIn::printerForms(printer))
            out_ << "form " << quote(f.name) << " " << f.width << " " << f.height << "\n";
    } else if (what == "capabilities") {
        need(w, 2, 2, "print capabilities");
        out_ << Quil::Dom::serialize(*ticketPlugin().GetPrintCapabilities()) << "\n";
    } else if (what == "ticket") {
        need(w, 3, 3, "print ticket 0|1|2");
        if (w[2] != "0" && w[2] != "1" && w[2] != "2") fail("a ticket's scope is 0, 1 or 2, not " + excerpt(w[2]));
        // The host hands over a copy: the conversion rewrites the tree it gets.
        Quil::Properties settings = model().GetSettings();
        SmartPtr<Quil::Dom::Node> ticket = ticketPlugin().ConvertToPrintTicket(settings, w[2][0] - '0');
        maskCredentials(*ticket);
        out_ << Quil::Dom::serialize(*ticket) << "\n";
    } else if (what == "file") {
        need(w, 3, 3, "print file PATH");
        std::string path = w[2];
        if (path.empty() || path[0] != '/') path = scenarioDir_ + "/" + path;
        const Quil::File file(path);
        if (!file.exists()) {
            out_ << "no file " << shownPath(w[2]) << "\n";
        } else {
            const std::string text = file.read();
            out_ << text;
            if (!text.empty() && text.back() != '\n') out_ << "\n";
        }
    } else if (what == "folder") {
        need(w, 3, 3, "print folder PATH");
        printFolder(w[2]);
    } else if (what == "calls") {
        need(w, 2, 3, "print calls [PREFIX]");
        for (const auto& line : Quil::StandIn::callLines(w.size() > 2 ? w[2] : std::string())) out_ << line << "\n";
        Quil::StandIn::clearCalls();
    } else {
        fail("unknown output " + excerpt(what));
    }
}

void Runner::printSettings(const std::vector<std::string>& features) {
    Model& m = model();
    if (features.empty()) {
        for (const auto& f : m.features()) out_ << f.name << "=" << shownValue(f.name, m.GetOption(f.name).text()) << "\n";
        return;
    }
    for (const auto& name : features) {
        if (!m.findFeature(name) && !m.isDescriptionOption(name) && !m.GetSettings().exists(name))
            fail("unknown option " + excerpt(name));
        out_ << name << "=" << shownValue(name, m.GetOption(name).text()) << "\n";
    }
}

namespace {

// A picture as its file name within the package's folder.
std::string pictureName(const SmartPtr<XUL::Image>& image) {
    const std::wstring& address = image->getAddress();
    return narrow(address.substr(address.find_last_of(L'/') + 1));
}

}  // namespace

void Runner::printControl(const std::wstring& id, const SmartPtr<XUL::GUI>& in) {
    if (!gui_) fail("no document: attach first");
    SmartPtr<XUL::Visible> c = in ? in->findControl(id) : gui_->findControl(id);
    if (!c) {
        // A control of a dialog still open, the innermost first.
        const auto& stack = toolkit_->getModalStack();
        for (auto it = stack.rbegin(); it != stack.rend() && !c; ++it) c = (*it)->findControl(id);
    }
    if (!c) fail("unknown control " + excerpt(narrow(id)));
    out_ << narrow(id) << ": " << narrow(c->getTag()) << " visible=" << boolText(c->isVisible())
         << " enabled=" << boolText(c->isEnabled());
    if (SmartPtr<XUL::Toggle> t{c}) out_ << " checked=" << boolText(t->isChecked());
    if (SmartPtr<XUL::TextBox> t{c}) out_ << " text=" << quote(t->getDisplayText());
    if (SmartPtr<XUL::IntegerTextBox> n{SmartPtr<XUL::TextBox>(c)})
        out_ << " range=" << n->getMinimum() << ".." << n->getMaximum() << " maxlength=" << n->getMaxLength();
    if (SmartPtr<XUL::FloatTextBox> f{SmartPtr<XUL::TextBox>(c)}) {
        std::ostringstream range;
        range.imbue(std::locale::classic());
        range << " range=" << f->getMinimum() << ".." << f->getMaximum() << " decimals=" << f->getDecimals()
              << " step=" << f->getIncrement();
        out_ << range.str();
    }
    if (SmartPtr<XUL::Label> l{c}) out_ << " label=" << quote(toolkit_->localize(l->getLabel()));
    if (SmartPtr<XUL::Button> b{c}) out_ << " label=" << quote(toolkit_->localize(b->getLabel()));
    if (SmartPtr<XUL::StaticImage> img{c})
        if (SmartPtr<XUL::Image> picture = img->getImage()) out_ << " picture=" << pictureName(picture);
    if (SmartPtr<XUL::TabPanel> p{c}) {
        auto page = p->getSelectedPage();
        out_ << " selected=" << (page ? narrow(page->getId()) : std::string("none"));
    }
    out_ << "\n";
    SmartPtr<XUL::ListData> data;
    if (SmartPtr<XUL::ComboBox> cb{c}) data = cb->getData();
    if (SmartPtr<XUL::ListBox> lb{c}) data = lb->getData();
    if (data) {
        const std::size_t selected = data->getSelectedIndex();
        for (std::size_t i = 0; i < data->getCount(); ++i) {
            XUL::ListItem& item = data->getItem(i);
            out_ << (i == selected ? "  * " : "    ") << narrow(item.getValue()) << " "
                 << quote(toolkit_->localize(item.getText())) << " " << stateName(item.getState());
            if (SmartPtr<XUL::Image> picture = item.getImage()) out_ << " picture=" << pictureName(picture);
            out_ << "\n";
        }
    }
    if (SmartPtr<XUL::ListView> view{c}) {
        // As a person reads it: the headers, then each row's columns.
        SmartPtr<XUL::ListViewData> rows = view->getData();
        const auto headers = rows ? rows->getColumnHeaders() : view->getPageColumns();
        out_ << "   ";
        for (const auto& h : headers) out_ << " " << quote(toolkit_->localize(h));
        out_ << "\n";
        if (!rows) return;
        const std::size_t selected = rows->getSelectedIndex();
        for (std::size_t i = 0; i < rows->getCount(); ++i) {
            auto* row = dynamic_cast<XUL::ListViewItem*>(&rows->getItem(i));
            out_ << (i == selected ? "  *" : "   ");
            if (row) {
                for (const auto& text : row->getColumnTexts()) out_ << " " << quote(toolkit_->localize(text));
            } else {
                out_ << " " << quote(toolkit_->localize(rows->getItem(i).getText()));
            }
            out_ << "\n";
        }
    }
}

void Runner::printControls(const std::string& page) {
    const std::wstring address = pageAddress(page);
    // A page of a tab is an overlay of the preferences' document; a dialog's
    // page is a document of its own. Either is loaded apart from the run's
    // document, so listing it changes nothing.
    const SmartPtr<Quil::Dom::Node> root =
        Quil::Dom::parseDocument(std::string_view(toolkit_->resolveBytes(address)), 0);
    const bool overlay = root->localName() == "overlay";
    SmartPtr<XUL::GUI> document = XUL::GUI::create(toolkit_);
    if (overlay) document->addOverlay(std::wstring(L"chrome://base/content/main.xul"));
    document->addOverlay(address);
    for (const auto& c : document->getControls())
        if (!c->getId().empty() && c->getSourceAddress() == address)
            out_ << narrow(c->getId()) << ": " << narrow(c->getTag()) << "\n";
}

void Runner::printTabSelections() {
    ensureHost();
    const auto& selections = host_->tabSelections();
    for (; tabSelectionsPrinted_ < selections.size(); ++tabSelectionsPrinted_) {
        const Quil::IPlugin* selected = selections[tabSelectionsPrinted_];
        std::string name = "?";
        for (const auto& p : plugins_)
            if (static_cast<const Quil::IPlugin*>(p.get()) == selected) name = p->GetName();
        out_ << "tabSelected " << name << "\n";
    }
}

void Runner::printShown() {
    const auto& shown = toolkit_->getShown();
    for (; shownPrinted_ < shown.size(); ++shownPrinted_) {
        const auto& r = shown[shownPrinted_];
        switch (r.kind) {
            case XUL::ShownRecord::Dialog:
                out_ << "dialog " << narrow(r.address) << " " << (r.accepted ? "accepted" : "cancelled") << "\n";
                break;
            case XUL::ShownRecord::MessageBox:
                out_ << "message " << quote(toolkit_->localize(r.text)) << " caption "
                     << quote(toolkit_->localize(r.caption)) << " styles " << r.style << " " << r.flags
                     << " answer " << r.answer << "\n";
                break;
            case XUL::ShownRecord::SaveDialog:
            case XUL::ShownRecord::LoadDialog:
                out_ << (r.kind == XUL::ShownRecord::SaveDialog ? "save " : "load ") << quote(toolkit_->localize(r.title))
                     << " filter " << quote(r.filter) << " -> " << quote(widen(shownPath(narrow(r.location)))) << "\n";
                break;
        }
    }
}

std::string Runner::shownPath(const std::string& text) const {
    if (scratch_.empty()) return text;
    std::string out = text;
    for (std::size_t at = out.find(scratch_); at != std::string::npos; at = out.find(scratch_, at + 4))
        out.replace(at, scratch_.size(), "@tmp");
    return out;
}

void Runner::cmdFile(const std::vector<std::string>& w) {
    need(w, 3, 3, "file PATH TEXT");
    const Quil::File file(w[1]);
    file.getParent().makeDirectories();
    file.write(w[2]);
}

void Runner::cmdArchive(const std::vector<std::string>& w) {
    need(w, 3, 3, "archive list PATH");
    if (w[1] != "list") fail("usage: archive list PATH");
    Quil::Services::Archive archive{Quil::File(w[2])};
    try {
        archive.load();
    } catch (const Quil::Services::ArchiveError& e) {
        out_ << "archive refused: " << shownPath(e.message()) << "\n";
        return;
    }
    for (const auto& name : archive.entries()) out_ << "entry " << name << "\n";
}

void Runner::printFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path root(folder);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        out_ << "no folder " << shownPath(folder) << "\n";
        return;
    }
    std::vector<std::string> names;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        names.push_back(it->path().lexically_relative(root).generic_string() +
                        (it->symlink_status().type() == fs::file_type::directory ? "/" : ""));
    std::sort(names.begin(), names.end());
    for (const auto& n : names) out_ << "file " << n << "\n";
}

}  // namespace quilhost
