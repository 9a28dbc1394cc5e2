// The printer, the machine, the model and the host's own steps, before and
// between a person's actions.
#include <cstdint>
#include <filesystem>
#include <limits>

#include "host/commands.h"
#include "quil/services/file.h"
#include "quil/services/stand_in.h"
#include "sdk/rights.h"
#include "sdk/stand_in.h"

namespace quilhost {

namespace {

void config(Session& s, const Words& w) {
    need(w, 3, 3, "config KEY VALUE");
    s.ensureHost();
    s.host->getConfig()[w[1]] = w[2];
}

void registry(Session& s, const Words& w) {
    need(w, 3, 3, "registry NAME VALUE");
    const std::string printer = s.printerName();
    Quil::StandIn::setRegistryValue(std::string_view(printer), std::string_view(w[1]), std::string_view(w[2]));
}

void form(Session& s, const Words& w) {
    const bool spooler = w[0] == "spoolerform";
    need(w, 4, 4, spooler ? "spoolerform NAME WIDTH HEIGHT" : "form NAME WIDTH HEIGHT");
    const std::wstring printer = widen(s.printerName());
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

void device(Session& s, const Words& w) {
    if (w.size() < 2) fail("usage: device network|local|none, or device ANSWER VALUE...");
    s.ensureHost();
    const std::string& what = w[1];
    if (what == "network" || what == "local" || what == "none") {
        need(w, 2, 2, "device network|local|none");
        s.device = nullptr;
        if (what != "none") {
            s.device = Quil::makeObject<Device>();
            s.device->answers().network = what == "network";
        }
        s.host->SetDevice(s.device);
        return;
    }
    if (!s.device) fail("no device: \"device network\" or \"device local\" first");
    Device::Answers& a = s.device->answers();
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

void rights(Session& s, const Words& w) {
    need(w, 3, 3, "rights admin|manage yes|no");
    s.ensureHost();
    const bool granted = choice(w[2], "yes", "no");
    if (w[1] == "admin") {
        SdkStandIn::setAdminRights(granted);
    } else if (w[1] == "manage") {
        SdkStandIn::setCanManagePrinter(widen(s.printerName()), granted);
    } else {
        fail("unknown right " + excerpt(w[1]));
    }
}

void region(Session&, const Words& w) {
    need(w, 2, 2, "region inch|metric");
    if (w[1] != "inch" && w[1] != "metric") fail("region is inch or metric, not " + w[1]);
    Quil::StandIn::setInchRegion(w[1] == "inch");
}

void osVersion(Session&, const Words& w) {
    need(w, 3, 3, "osversion MAJOR MINOR");
    constexpr long long most = std::numeric_limits<std::uint32_t>::max();
    Quil::StandIn::setOsVersion(static_cast<std::uint32_t>(numberIn(w[1], 0, most, "a major version")),
                                static_cast<std::uint32_t>(numberIn(w[2], 0, most, "a minor version")));
}

void application(Session&, const Words& w) {
    need(w, 2, 2, "application NAME");
    Quil::StandIn::setApplicationName(widen(w[1]));
}

void userName(Session&, const Words& w) {
    need(w, 2, 2, "username NAME");
    Quil::StandIn::setUserName(widen(w[1]));
}

void model(Session& s, const Words& w) {
    need(w, 2, 2, "model FILE");
    s.ensureHost();
    std::string path = w[1];
    if (path.empty() || path[0] != '/') {
        // Beside the scenario first, then among the package's models.
        const std::string local = s.scenarioPath(path);
        const std::string packaged = s.options.packageDir + "/models/" + path;
        if (Quil::File(local).exists()) {
            path = local;
        } else if (Quil::File(packaged).exists()) {
            path = packaged;
        } else {
            fail("no model description " + excerpt(w[1]) + ": neither " + local + " nor " + packaged + " exists");
        }
    }
    s.host->SetModel(Model::load(path));
}

void set(Session& s, const Words& w) {
    if (w.size() < 3 || w.size() % 2 == 0) fail("usage: set FEATURE VALUE [FEATURE VALUE ...]");
    const Quil::State::Transition t = s.transitionOf(w, 1);
    s.host->ApplyTransition(t, false, true);
}

void defaults(Session& s, const Words& w) {
    need(w, 2, 2, "defaults GROUP");
    s.model();
    s.host->RestoreGroupDefaults(w[1], true);
}

void profile(Session& s, const Words& w) {
    if (w.size() % 2 == 0) fail("usage: profile [FEATURE VALUE ...]");
    const Quil::State::Transition t = s.transitionOf(w, 1);
    if (!t.isEmpty()) s.host->ApplyTransition(t, false, true);
    s.host->profileLoaded.emit(LoadProfileEventArg(true));
}

void attach(Session& s, const Words& w) {
    need(w, 2, 2, "attach MODE");
    s.model();
    // The user's driver folder exists, as an installed host keeps it.
    if (const Quil::Property* folder = s.host->getConfig().find("quillnest.user.path"); folder && !folder->isEmpty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder->text(), ec);
        if (ec) fail("cannot make the user's driver folder " + folder->text() + ": " + ec.message());
    }
    s.host->getConfig()["UIMode"] = w[1];
    s.gui = XUL::GUI::create(s.toolkit);
    s.host->setGUI(s.gui);
    s.createPlugins();
    for (auto& p : s.plugins) p->AttachGUI(s.gui);
    s.gui->notifyLoaded();
    // The tabs show the stored settings before the document is shown; a
    // document without tabs ("PrePrint", an unknown mode) has no controls to
    // tell.
    if (s.gui->getRootElement()) {
        s.host->AnnounceSettings();
        s.gui->show();
    }
}

void mainDocument(Session& s, const Words& w) {
    need(w, 2, 2, "maindocument none|preferences");
    s.ensureHost();
    s.host->setGUI(choice(w[1], "preferences", "none") ? s.gui : nullptr);
}

constexpr Command kCommands[] = {
    {"config", config},     {"registry", registry},         {"form", form},
    {"spoolerform", form},  {"device", device},             {"rights", rights},
    {"region", region},     {"osversion", osVersion},       {"application", application},
    {"username", userName}, {"model", model},               {"set", set},
    {"defaults", defaults}, {"profile", profile},           {"attach", attach},
    {"maindocument", mainDocument},
};

}  // namespace

std::span<const Command> setupCommands() { return kCommands; }

}  // namespace quilhost
