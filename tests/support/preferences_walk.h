#pragma once
// The three tabs of the preferences over one model of the package, as the
// host opens them on stored settings, and what a person and the host may do
// to them. `disagreements` lists every control bound to a feature that does
// not show the feature's option or permissions, and every feature whose
// ticket value differs from what the tabs show. `PreferencesWalk` takes
// steps of user actions and host changes chosen by a source of numbers (a
// seeded generator in the tests, the fuzzer's bytes in the longer run).
// Needs no test framework.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

#include "basic/basic_plugin.h"
#include "entry/plugin_factory.h"
#include "quil/dom/node.h"
#include "quil/exception.h"
#include "quil/services/stand_in.h"
#include "quil/strings.h"
#include "quil/xul/controls.h"
#include "quil/xul/gui.h"
#include "quil/xul/list_data.h"
#include "quil/xul/toolkit.h"
#include "quil/xul/user_agent.h"
#include "sdk/events.h"
#include "sdk/model.h"
#include "sdk/pt_plugin.h"
#include "sdk/stand_in.h"
#include "sdk/ui_host.h"
#include "sdk/ui_plugin.h"
#include "support/same_settings.h"

namespace preferences {

// The model descriptions the package ships, by file name.
inline std::vector<std::string> packageModels() {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(QUIL_PACKAGE_DIR "/models"))
        if (entry.path().extension() == ".xml") out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// One preferences host: a model, the three tabs on one document.
struct Session {
    Quil::SmartPtr<Quil::XUL::Toolkit> toolkit;
    Quil::SmartPtr<UIHost> host;
    Quil::SmartPtr<Quil::XUL::GUI> gui;
    std::vector<Quil::SmartPtr<UIPlugin>> plugins;
    std::filesystem::path userDir;
    std::string modelFile;

    explicit Session(const std::string& file) : modelFile(file) {
        Quil::StandIn::reset();
        Quil::StandIn::setUserName(L"alice");
        toolkit = Quil::XUL::Toolkit::create(QUIL_PACKAGE_DIR);
        host = Quil::makeObject<UIHost>(Model::load(std::string(QUIL_PACKAGE_DIR "/models/") + modelFile));
        host->setToolkit(toolkit);
        static int serial = 0;
        userDir = std::filesystem::temp_directory_path() /
                  ("preferences_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        std::filesystem::remove_all(userDir);
        std::filesystem::create_directories(userDir);
        auto& config = host->getConfig();
        config["quillnest.printer.name"] = "P1";
        config["quillnest.user.path"] = userDir.string();
        config["quillnest.driver.path"] = QUIL_PACKAGE_DIR "/driver";
        config["quillnest.driver.prefix"] = "zC";
    }
    ~Session() {
        plugins.clear();
        if (host) host->setGUI(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(userDir, ec);
    }
    Session(const Session&) = delete;
    struct Opened {
        Quil::Properties settings;
        Quil::Properties config;
        std::wstring tab;
        std::map<std::string, std::string> files;
    };
    Opened opened_;
    bool servicesChanged_ = false;
    Session& operator=(const Session&) = delete;

    Model& model() const { return *host->GetModel(); }
    // The host applies stored settings, as before the preferences open.
    void set(const std::vector<std::pair<std::string, std::string>>& pairs) {
        Quil::State::Transition t;
        for (const auto& [f, o] : pairs) t.assign(f, Quil::Property(o));
        host->ApplyTransition(t, false, true);
    }
    // Attaches the three tabs, fires loaded, opens on the settings, shows.
    void open(const char* mode = "DocProp") {
        host->getConfig()["UIMode"] = mode;
        gui = Quil::XUL::GUI::create(toolkit);
        host->setGUI(gui);
        for (const char* name : {"basic", "finishing", "others"})
            plugins.emplace_back(createPlugin(host.get(), Quil::Properties(), name, nullptr, nullptr));
        for (auto& p : plugins) p->AttachGUI(gui);
        gui->notifyLoaded();
        host->AnnounceSettings();
        gui->show();
        opened_ = {model().GetSettings(), host->getConfig(), selectedTab(), userFiles()};
    }

    // The files of the user folder and their bytes, by path.
    std::map<std::string, std::string> userFiles() const {
        std::map<std::string, std::string> out;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(userDir, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            std::ifstream in(it->path(), std::ios::binary);
            out[it->path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        if (ec) out[""] = ec.message();
        return out;
    }

    // A service call that changes what a later session would find there.
    static bool changesServices(const Quil::StandIn::ServiceCall& c) {
        return c.operation == "PrinterValue.write" || c.operation == "PrinterValue.remove" ||
               c.operation.rfind("Form.", 0) == 0;
    }
    // Notes whether the services were changed since the last look, then
    // empties the records (which would otherwise grow with every step).
    void noteServices() {
        for (const auto& c : Quil::StandIn::calls())
            if (changesServices(c)) servicesChanged_ = true;
        clearRecords();
    }
    void clearRecords() {
        Quil::StandIn::clearCalls();
        ClearBypassSettingsRequests();
        host->clearTransitionLog();
        host->clearScopeRecords();
        toolkit->clearShown();
        for (auto& p : plugins)
            if (auto* pt = dynamic_cast<PTPlugin*>(p.get())) pt->ClearRecordedCalls();
    }
    // Puts an open session back where open() left it without building the
    // tabs again: the settings it opened on, the tab that was in front, the
    // user folder's files (the tab paper store read from them let go), no
    // scripts or records. False when that cannot be made sure of (the
    // services or the host configuration changed, a dialog is still open,
    // the settings do not come back): the caller then opens a new session.
    bool reset() {
        noteServices();
        toolkit->clearScripts();
        if (servicesChanged_ || !Quil::StandIn::openedAddresses().empty() || !toolkit->getModalStack().empty() ||
            !SameSettings(host->getConfig(), opened_.config))
            return false;
        try {
            if (selectedTab() != opened_.tab) user().selectTab(opened_.tab);
            Quil::State::Transition t;
            const Quil::Properties& now = model().GetSettings();
            for (const auto& e : opened_.settings)
                if (const Quil::Property* p = now.find(e.key); !p || *p != e.value) t.assign(e.key, e.value);
            host->ApplyTransition(t, false, true);
            // The tab paper store that was read or written is let go, and
            // the user folder is as it was: the next need reads it anew, as
            // in a new session.
            if (userFiles() != opened_.files) {
                if (auto* basic = dynamic_cast<BasicPlugin*>(plugins.front().get())) basic->ForgetTabPaperStore();
                std::filesystem::remove_all(userDir);
                std::filesystem::create_directories(userDir);
                for (const auto& [path, bytes] : opened_.files)
                    std::ofstream(path, std::ios::binary) << bytes;
            }
        } catch (const std::exception&) {
            return false;
        }
        noteServices();
        toolkit->clearScripts();
        return !servicesChanged_ && toolkit->getModalStack().empty() &&
               SameSettings(model().GetSettings(), opened_.settings) && selectedTab() == opened_.tab &&
               SameSettings(host->getConfig(), opened_.config) && userFiles() == opened_.files;
    }
    std::wstring selectedTab() const {
        Quil::SmartPtr<Quil::XUL::TabPanel> tabs{gui ? gui->getRootElement() : nullptr};
        Quil::SmartPtr<Quil::XUL::TabPage> page = tabs ? tabs->getSelectedPage() : nullptr;
        return page ? page->getId() : std::wstring();
    }
    Quil::XUL::UserAgent user() const { return Quil::XUL::UserAgent(gui); }
    PTPlugin& ticketPlugin() const { return dynamic_cast<PTPlugin&>(*plugins.front()); }

    // By the id, wide or as the page writes it (UTF-8).
    template <class T, class Id>
    Quil::SmartPtr<T> find(const Id& id) const {
        return gui ? Quil::SmartPtr<T>(gui->findControl(id)) : Quil::SmartPtr<T>();
    }
};

// ---------------------------------------------------------------- bindings

// The list controls whose id is the feature they edit.
inline const std::vector<const char*>& boundLists() {
    static const std::vector<const char*> lists{
        "OriginalPaperSize", "PrintPaperSize", "PaperSource", "PaperType", "Destination", "Color",
        "_2SidePrinting",    "Nin1",           "Nin1Direction", "CopyHandling", "Staple", "HolePunch",
        "Folding",           "JobRetentionPeriod",
    };
    return lists;
}

// A check box and the feature it stands for: checked while the feature holds
// anything but `off` (or exactly `on`, when given).
struct BoundBox {
    const char* id;
    const char* feature;
    const char* on;   // checked exactly when the option is this (null: when it is not `off`)
    const char* off;
    // The box is usable exactly while this option is allowed (null: not looked at).
    const char* permission;
};

inline const std::vector<BoundBox>& boundBoxes() {
    static const std::vector<BoundBox> boxes{
        {"ePTKWJobTonerSave", "TonerSave", "True", nullptr, nullptr},
        {"ePTKWJobNoPrintBlankPages", "NoPrintBlankPages", "True", nullptr, nullptr},
        {"ePTKWJobLetterHead", "LetterHead", "True", nullptr, nullptr},
        {"FastPrint", "Resolution", "_300dpi", nullptr, nullptr},
        {"Nin1Border", "Nin1Border", nullptr, "None", nullptr},
        {"chk_FnshCustomMargin", "CustomMargin", nullptr, "None", "CustomMargin"},
        {"chkPosterPrint", "PosterPrint", nullptr, "None", "_4x4"},
        {"ManualScale", "ManualScaling", "ManualScaling", nullptr, nullptr},
    };
    return boxes;
}

inline bool isOn(const BoundBox& b, const std::string& option) {
    return b.on ? option == b.on : option != b.off;
}

// What the controls show and the model holds, feature by feature, where they
// differ; empty when they agree. The permissions (which items and boxes are
// offered) are compared too unless `permissions` is false.
inline std::vector<std::string> controlDisagreements(const Session& s, bool permissions = true) {
    using namespace Quil::XUL;
    std::vector<std::string> out;
    const Model& m = s.model();
    auto option = [&](std::string_view f) -> const std::string& {
        static const std::string none;
        const Quil::Property* p = m.GetSettings().find(f);
        return p ? p->text() : none;
    };

    for (const char* id : boundLists()) {
        const Model::Feature* feature = m.findFeature(id);
        Quil::SmartPtr<Visible> control = s.find<Visible>(id);
        if (!feature || !control || !control->isVisible()) continue;
        Quil::SmartPtr<ListData> data;
        if (Quil::SmartPtr<ComboBox> combo{control}) data = combo->getData();
        if (Quil::SmartPtr<ListBox> list{control}) data = list->getData();
        Quil::SmartPtr<DefaultListData> items{data};
        if (!items) continue;
        const std::string& current = option(id);
        const std::size_t at = items->indexOf(current);
        // A custom paper shows as its own entry; a value the list does not
        // hold leaves nothing to compare.
        if (at != DefaultListData::npos && items->getSelectedIndex() != at) {
            const auto selected = items->selectedItem();
            out.push_back(std::string(id) + ": the model holds \"" + current + "\", the list shows \"" +
                          (selected ? Quil::narrow(selected->getValue()) : std::string("(nothing)")) + "\"");
        }
        for (std::size_t i = 0; permissions && i < items->getCount(); ++i) {
            DefaultListItem& item = items->getItem(i);
            if (item.getState() != ItemNormal) continue;
            auto value = std::find_if(feature->options.begin(), feature->options.end(),
                                      [&](const std::string& o) { return item.hasValue(o); });
            if (value != feature->options.end() && !m.IsOptionEnabled(feature->name, Quil::Property(*value)))
                out.push_back(std::string(id) + ": \"" + *value + "\" is forbidden but offered");
        }
    }

    for (const BoundBox& b : boundBoxes()) {
        Quil::SmartPtr<Toggle> box = s.find<Toggle>(b.id);
        if (!box || !box->isVisible() || !m.findFeature(b.feature)) continue;
        const std::string& current = option(b.feature);
        if (box->isChecked() != isOn(b, current))
            out.push_back(std::string(b.id) + ": " + (box->isChecked() ? "checked" : "unchecked") + " while \"" +
                          b.feature + "\" is \"" + current + "\"");
        if (permissions && b.permission && box->isEnabled() != m.IsOptionEnabled(b.feature, Quil::Property(b.permission)))
            out.push_back(std::string(b.id) + ": " + (box->isEnabled() ? "enabled" : "disabled") + " while \"" +
                          b.permission + "\" of \"" + b.feature + "\" is " +
                          (box->isEnabled() ? "forbidden" : "allowed"));
    }

    for (const char* radio : {"Portrait", "Landscape"}) {
        Quil::SmartPtr<Toggle> box = s.find<Toggle>(radio);
        if (!box) continue;
        if (box->isChecked() != (option("Orientation") == radio))
            out.push_back(std::string(radio) + ": " + (box->isChecked() ? "checked" : "unchecked") +
                          " while \"Orientation\" is \"" + option("Orientation") + "\"");
    }

    const std::pair<const char*, const char*> texts[] = {
        {"NumberOfCopies", "NumberOfCopies"},
        {"ePTKWJobAuthentication_NickName", "NickName"},
    };
    for (const auto& [id, feature] : texts) {
        Quil::SmartPtr<TextBox> box = s.find<TextBox>(id);
        if (!box || !box->isVisible()) continue;
        const std::string& current = option(feature);
        if (current == "????") continue;  // none chosen yet
        if (Quil::narrow(box->getValue()) != current)
            out.push_back(std::string(id) + ": shows \"" + Quil::narrow(box->getValue()) + "\" while \"" + feature +
                          "\" is \"" + current + "\"");
    }
    // The box shows the manual scale; the fit-to-page percentage of the
    // square scale is worked out beside it.
    if (option("ManualScaling") == "ManualScaling") {
        if (Quil::SmartPtr<TextBox> box = s.find<TextBox>(L"ManualScalingValue"))
            if (Quil::narrow(box->getValue()) != option("ManualScaleValue"))
                out.push_back("ManualScalingValue: shows \"" + Quil::narrow(box->getValue()) +
                              "\" while \"ManualScaleValue\" is \"" + option("ManualScaleValue") + "\"");
    }
    return out;
}

// The features a job's ticket carries back as the tabs show them: the
// ticket (scope 2) of the model's settings, read back, must give each bound
// feature's option, in the device's names where the conversion renames.
inline std::vector<std::string> ticketDisagreements(const Session& s) {
    std::vector<std::string> out;
    const Model& m = s.model();
    Quil::Properties settings = m.GetSettings();
    Quil::SmartPtr<Quil::Dom::Node> ticket = s.ticketPlugin().ConvertToPrintTicket(settings, 2);
    if (!ticket) return {"no ticket"};
    Quil::Properties read = m.GetSettings();
    for (const auto& list : boundLists())
        if (m.findFeature(list)) read[list] = Quil::Property(std::string());
    for (const BoundBox& b : boundBoxes())
        if (m.findFeature(b.feature)) read[b.feature] = Quil::Property(std::string());
    s.ticketPlugin().ConvertFromPrintTicket(ticket, read);
    std::vector<std::string> features{"PaperSize", "Orientation", "NumberOfCopies"};
    for (const char* id : boundLists()) features.emplace_back(id);
    for (const BoundBox& b : boundBoxes()) features.emplace_back(b.feature);
    for (const auto& f : features) {
        // The copy handling goes in as the collation of scope 1.
        if (!m.findFeature(f) || f == "CopyHandling") continue;
        std::string shown = m.GetOption(f).text();
        // Tab paper goes in as a fragment of its own, with a tab stock for
        // the media type and the tab size for the page.
        if ((f == "PaperType" || f == "PaperSize") && m.GetOption("PaperType") == "Tab") continue;
        // The device's names of two media types and of the manual feed.
        if (f == "PaperType" && shown == "PlainThin") shown = "Thin";
        if (f == "PaperType" && shown == "Plain_Auto") shown = "Plain";
        if (f == "PaperSource" && shown == "Manual") shown = "Bypass";
        const Quil::Property* carried = read.find(f);
        const std::string value = carried ? carried->text() : std::string();
        if (value != shown) out.push_back("ticket: \"" + f + "\" carries \"" + value + "\", the tabs show \"" + shown + "\"");
    }
    // The page the job prints on is the output size the Basic tab shows, or
    // its document size while the output follows it.
    auto shownIn = [&](const wchar_t* id) {
        Quil::SmartPtr<Quil::XUL::ComboBox> combo = s.find<Quil::XUL::ComboBox>(id);
        Quil::SmartPtr<Quil::XUL::DefaultListData> data{combo ? combo->getData() : nullptr};
        const auto item = data ? data->selectedItem() : nullptr;
        return item ? Quil::narrow(item->getValue()) : std::string();
    };
    std::string sheet = shownIn(L"PrintPaperSize");
    if (sheet == "Original") sheet = shownIn(L"OriginalPaperSize");
    const Quil::Property* page = read.find("PaperSize");
    // Custom papers show as their own entries; tab paper has its own page.
    const bool plainSize = !sheet.empty() && sheet.rfind("PPS_", 0) != 0 && sheet.rfind("OPS_", 0) != 0 &&
                           m.GetOption("PaperType") != "Tab";
    if (plainSize && (!page || page->text() != sheet))
        out.push_back("ticket: the page is \"" + (page ? page->text() : std::string()) + "\", the tabs show \"" +
                      sheet + "\"");
    return out;
}

inline std::vector<std::string> disagreements(const Session& s) {
    std::vector<std::string> out = controlDisagreements(s);
    for (auto& d : ticketDisagreements(s)) out.push_back(std::move(d));
    return out;
}

// ---------------------------------------------------------------- the walk

// The numbers that choose each step.
class Source {
public:
    virtual ~Source() = default;
    // A number below n (n > 0).
    virtual std::size_t below(std::size_t n) = 0;
    virtual bool exhausted() const { return false; }
};

class SeededSource : public Source {
public:
    explicit SeededSource(std::uint32_t seed) : engine_(seed) {}
    std::size_t below(std::size_t n) override { return std::uniform_int_distribution<std::size_t>(0, n - 1)(engine_); }

private:
    std::mt19937 engine_;
};

class ByteSource : public Source {
public:
    ByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t below(std::size_t n) override {
        if (pos_ >= size_) {
            pos_ = size_ + 1;
            return 0;
        }
        return data_[pos_++] % n;
    }
    bool exhausted() const override { return pos_ > size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Steps over an open session. Each step is a person's action (choose an item
// of a bound list, allowed or not; toggle a box; type a number or a name;
// switch tab; open a detail dialog and accept or cancel it) or a host change
// (a transition, a profile load, defaults). A step a person could not take
// (a greyed item, a disabled box) is refused by the stand-in and changes
// nothing. Returns what the step did.
class Walk {
public:
    Walk(Session& session, Source& source) : s_(session), src_(source) {}

    std::string step() {
        switch (src_.below(10)) {
            case 0:
            case 1: return chooseItem();
            case 2: return toggleBox();
            case 3: return typeText();
            case 4: return switchTab();
            case 5: return runDialog();
            case 6: return hostTransition();
            case 7: return loadProfile();
            case 8: return restoreDefaults();
            default: return clickOrientation();
        }
    }

private:
    template <class F>
    std::string attempt(std::string what, F&& action) {
        try {
            action();
        } catch (const Quil::Exception& e) {
            // A person could not do it; the stand-in refused.
            return what + " (refused: " + e.what() + ")";
        }
        return what;
    }

    std::pair<std::string, std::string> randomOption() {
        const Model& m = s_.model();
        std::vector<const Model::Feature*> lists;
        for (const char* id : boundLists())
            if (const Model::Feature* f = m.findFeature(id)) lists.push_back(f);
        for (const BoundBox& b : boundBoxes())
            if (const Model::Feature* f = m.findFeature(b.feature); f && f->isList) lists.push_back(f);
        const Model::Feature* f = lists[src_.below(lists.size())];
        return {f->name, f->options[src_.below(f->options.size())]};
    }

    std::string chooseItem() {
        const char* id = boundLists()[src_.below(boundLists().size())];
        Quil::SmartPtr<Quil::XUL::Visible> control = s_.find<Quil::XUL::Visible>(id);
        if (!control) return std::string("no list ") + id;
        Quil::SmartPtr<Quil::XUL::ListData> data;
        if (Quil::SmartPtr<Quil::XUL::ComboBox> combo{control}) data = combo->getData();
        if (Quil::SmartPtr<Quil::XUL::ListBox> list{control}) data = list->getData();
        if (!data || data->getCount() == 0) return std::string("empty list ") + id;
        const std::size_t index = src_.below(data->getCount());
        const std::string value = Quil::narrow(data->getItem(index).getValue());
        return attempt(std::string("choose ") + id + " " + value,
                       [&] { s_.user().chooseIndex(Quil::widen(id), index); });
    }

    std::string toggleBox() {
        const BoundBox& b = boundBoxes()[src_.below(boundBoxes().size())];
        return attempt(std::string("toggle ") + b.id, [&] { s_.user().click(Quil::widen(b.id)); });
    }

    std::string clickOrientation() {
        const char* radio = src_.below(2) ? "Landscape" : "Portrait";
        return attempt(std::string("click ") + radio, [&] { s_.user().click(Quil::widen(radio)); });
    }

    std::string typeText() {
        static const wchar_t* const copies[] = {L"1", L"2", L"0", L"12", L"999", L"1000", L"5"};
        static const wchar_t* const names[] = {L"Bob", L"alice", L"Front desk"};
        static const wchar_t* const scales[] = {L"25", L"400", L"100", L"5", L"1000"};
        switch (src_.below(3)) {
            case 0: {
                const wchar_t* t = copies[src_.below(std::size(copies))];
                return attempt("type NumberOfCopies " + Quil::narrow(t), [&] { s_.user().type(L"NumberOfCopies", t); });
            }
            case 1: {
                const wchar_t* t = names[src_.below(std::size(names))];
                return attempt("type nickname " + Quil::narrow(t),
                               [&] { s_.user().type(L"ePTKWJobAuthentication_NickName", t); });
            }
            default: {
                const wchar_t* t = scales[src_.below(std::size(scales))];
                return attempt("type ManualScalingValue " + Quil::narrow(t),
                               [&] { s_.user().type(L"ManualScalingValue", t); });
            }
        }
    }

    std::string switchTab() {
        static const wchar_t* const tabs[] = {L"tab_basic", L"tab_finishing", L"tab_others"};
        const wchar_t* tab = tabs[src_.below(std::size(tabs))];
        return attempt("tab " + Quil::narrow(tab), [&] { s_.user().selectTab(tab); });
    }

    std::string runDialog() {
        struct Dialog {
            const wchar_t* button;
            const wchar_t* page;
        };
        static const Dialog dialogs[] = {
            {L"BookletDetails", L"chrome://base/content/dlg_bookletdetails.xul"},
            {L"btn_FnshCustomMargin", L"chrome://base/content/dlg_margin.xul"},
            {L"btn_FnshPosterPrint", L"chrome://base/content/dlg_posterprint.xul"},
        };
        const Dialog& d = dialogs[src_.below(std::size(dialogs))];
        const bool accept = src_.below(2) == 0;
        s_.toolkit->scriptDialog(d.page, accept ? Quil::XUL::DialogScript::Accept : Quil::XUL::DialogScript::Cancel);
        std::string what = attempt("open " + Quil::narrow(d.button) + (accept ? " and accept" : " and cancel"),
                                   [&] { s_.user().click(d.button); });
        // A dialog that did not open leaves its script unused.
        s_.toolkit->clearScripts();
        return what;
    }

    std::string hostTransition() {
        const auto [feature, value] = randomOption();
        s_.set({{feature, value}});
        return "set " + feature + " " + value;
    }

    std::string loadProfile() {
        std::vector<std::pair<std::string, std::string>> pairs;
        std::string what = "profile";
        for (std::size_t n = 1 + src_.below(4); n > 0; --n) {
            pairs.push_back(randomOption());
            what += " " + pairs.back().first + " " + pairs.back().second;
        }
        s_.set(pairs);
        s_.host->profileLoaded.emit(LoadProfileEventArg(true));
        return what;
    }

    std::string restoreDefaults() {
        static const char* const groups[] = {"*", "booklet", "custom_margins"};
        const char* group = groups[src_.below(std::size(groups))];
        if (!s_.model().hasGroup(group)) return std::string("no group ") + group;
        s_.host->RestoreGroupDefaults(group, true);
        return std::string("defaults ") + group;
    }

    Session& s_;
    Source& src_;
};

// How often a walk checks: what the controls show after every step; their
// permissions and the ticket (written and read back, the dearest check)
// after every `fullEvery` steps and after the last step.
struct Checking {
    std::size_t fullEvery = 1;
    // The ticket before the first step too (a session put back on settings
    // whose ticket was checked when it opened may leave it out).
    bool ticketAtOpening = true;
};

// Runs up to `steps` steps over an open session, checking as `checking`
// says and once fully before the first step; the first disagreement comes
// back with the step that led to it and the steps before it ("" when every
// check agreed). `where` names the step in the report.
inline std::string walkOn(Session& s, Source& source, std::size_t steps,
                          const std::function<std::string(std::size_t)>& where, Checking checking = {}) {
    const std::string& modelFile = s.modelFile;
    std::vector<std::string> history;
    auto report = [&](std::size_t step, const std::string& what, const std::vector<std::string>& faults) {
        std::string text = where(step) + " (" + modelFile + ") after \"" + what + "\":";
        for (const auto& f : faults) text += "\n  " + f;
        if (!history.empty()) text += "\n  steps:";
        for (std::size_t k = 0; k < history.size(); ++k) text += "\n    " + std::to_string(k + 1) + ". " + history[k];
        return text;
    };
    if (auto faults = checking.ticketAtOpening ? disagreements(s) : controlDisagreements(s); !faults.empty())
        return report(0, "opening", faults);
    const std::size_t every = checking.fullEvery ? checking.fullEvery : 1;
    for (std::size_t i = 1; i <= steps && !source.exhausted(); ++i) {
        const std::string what = Walk(s, source).step();
        history.push_back(what);
        s.noteServices();
        const bool last = i == steps || source.exhausted();
        const bool full = i % every == 0 || last;
        std::vector<std::string> faults = controlDisagreements(s, full);
        if (full)
            for (auto& d : ticketDisagreements(s)) faults.push_back(std::move(d));
        if (!faults.empty()) return report(i, what, faults);
    }
    return std::string();
}

// The same over a new session open on `modelFile`, checking fully after
// every step.
inline std::string walk(const std::string& modelFile, Source& source, std::size_t steps,
                        const std::function<std::string(std::size_t)>& where) {
    Session s(modelFile);
    s.open();
    return walkOn(s, source, steps, where);
}

}  // namespace preferences
