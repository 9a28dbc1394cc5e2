#pragma once
// The Finishing tab as the host runs it: "DocProp" mode, the shared document
// with the preferences' tab panel, the plugin made by createPlugin, attached,
// loaded and shown.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "basic/basic_plugin.h"
#include "entry/plugin_factory.h"
#include "finishing/finishing_plugin.h"
#include "quil/strings.h"
#include "quil/xul/user_agent.h"
#include "support/handler_names.h"
#include "support/plugin_fixture.h"

namespace finishing_test {

using Quil::SmartPtr;
namespace XUL = Quil::XUL;
using Pairs = std::vector<std::pair<std::string, std::string>>;

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The package's Finishing page without the elements of the given ids (each
// element's start tag on a line of its own, its end tag too).
inline std::string pageWithout(const std::vector<std::string>& ids) {
    std::istringstream in(readFile(QUIL_PACKAGE_DIR "/base/content/tab_finishing.xul"));
    std::string out, line, closing;
    while (std::getline(in, line)) {
        if (!closing.empty()) {
            if (line.find(closing) != std::string::npos) closing.clear();
            continue;
        }
        bool drop = false;
        for (const auto& id : ids) drop = drop || line.find("id=\"" + id + "\"") != std::string::npos;
        if (!drop) {
            out += line + "\n";
            continue;
        }
        if (line.find("/>") == std::string::npos) {
            const auto start = line.find('<') + 1;
            closing = "</" + line.substr(start, line.find(' ', start) - start) + ">";
        }
    }
    return out;
}

// The names of the Finishing handlers a signal can call.
template <class Arg>
using Handler = void (XUL::FinishingPlugin::*)(Arg);

inline const std::vector<NamedHandler> kFinishingHandlers = {
    NAMED_HANDLER(XUL::FinishingPlugin, OnListOptionChanged),
    NAMED_HANDLER(XUL::FinishingPlugin, UpdateSaddleStitchImage),
    NAMED_HANDLER(XUL::FinishingPlugin, On2SidePrintingChanged),
    NAMED_HANDLER(XUL::FinishingPlugin, OnNin1Changed), NAMED_HANDLER(XUL::FinishingPlugin, OnNin1BorderChanged),
    NAMED_HANDLER(XUL::FinishingPlugin, OnPosterPrintChanged),
    NAMED_HANDLER(XUL::FinishingPlugin, OnCustomMarginChanged),
    NAMED_HANDLER(XUL::FinishingPlugin, OnRealOrientationChanged),
    NAMED_HANDLER(XUL::FinishingPlugin, UpdateDuplexItemImages),
    NAMED_HANDLER(XUL::FinishingPlugin, UpdateNupImages),
    NAMED_HANDLER(XUL::FinishingPlugin, SyncPosterPrintRadios),
    NAMED_HANDLER(XUL::FinishingPlugin, OnListOptionEnableChanged),
    NAMED_HANDLER(XUL::FinishingPlugin, OnFoldingEnableChanged),
    NAMED_HANDLER(XUL::FinishingPlugin, OnNin1DirectionEnableChanged),
    NAMED_HANDLER(XUL::FinishingPlugin, OnPosterPrintEnableChanged),
    NAMED_HANDLER(XUL::FinishingPlugin, OnCustomMarginEnableChanged),
    NAMED_HANDLER(XUL::FinishingPlugin, OnPosterSizeEnableChanged),
    NAMED_HANDLER(XUL::FinishingPlugin, OnListSelectionChanged),
    NAMED_HANDLER(XUL::FinishingPlugin, On2SidePrintingListChanged),
    NAMED_HANDLER(XUL::FinishingPlugin, OnBookletDetailsClicked),
    NAMED_HANDLER(XUL::FinishingPlugin, OnCustomMarginClicked),
    NAMED_HANDLER(XUL::FinishingPlugin, OnPosterPrintButton),
    NAMED_HANDLER(XUL::FinishingPlugin, OnLeftBoxDefaults),
    NAMED_HANDLER(XUL::FinishingPlugin, OnRestoreAllDefaultsClicked),
    NAMED_HANDLER(XUL::FinishingPlugin, OnNin1BorderToggled),
    NAMED_HANDLER(XUL::FinishingPlugin, OnCustomMarginToggled),
    NAMED_HANDLER(XUL::FinishingPlugin, OnPosterPrintToggled), NAMED_HANDLER(XUL::FinishingPlugin, OnTabSelected),
};

template <class Arg>
std::string handlerName(Handler<Arg> h) {
    std::ostringstream name;
    PrintHandler(kFinishingHandlers, h, &name);
    return name.str();
}

// A signal's slots in calling order: the Finishing handler's name, "basic"
// for a slot of the Basic tab, "other" for anyone else's.
template <class Arg>
std::vector<std::string> slotNames(const Quil::Signal<Arg>& signal) {
    std::vector<std::string> out;
    for (std::size_t i = 0; signal.slotAt(i); ++i) {
        const Quil::SlotBase<Arg>* slot = signal.slotAt(i);
        if (auto* own = dynamic_cast<const Quil::Slot<XUL::FinishingPlugin, Arg>*>(slot)) {
            out.push_back(handlerName(own->handler));
        } else if (dynamic_cast<const Quil::Slot<BasicPlugin, Arg>*>(slot)) {
            out.push_back("basic");
        } else {
            out.push_back("other");
        }
    }
    return out;
}
using Names = std::vector<std::string>;

struct FinishingTab : PluginFixture {
    SmartPtr<XUL::FinishingPlugin> plugin;
    std::filesystem::path packageCopy;

    void SetUp() override {
        PluginFixture::SetUp();
        host->getConfig()["UIMode"] = "DocProp";
    }
    void TearDown() override {
        plugin = nullptr;
        PluginFixture::TearDown();
        if (!packageCopy.empty()) std::filesystem::remove_all(packageCopy);
    }

    SmartPtr<UIPlugin> create(const char* name) {
        return SmartPtr<UIPlugin>(createPlugin(host.get(), Quil::Properties(), name, nullptr, nullptr));
    }
    SmartPtr<XUL::FinishingPlugin> makeFinishing() { return SmartPtr<XUL::FinishingPlugin>(create("finishing")); }

    // Serves the document from a package of two pages: the preferences' tab
    // panel (or the given root page) and the given Finishing page.
    void usePages(const std::string& finishingPage, const std::string& mainPage = std::string()) {
        // Tests run as parallel processes: the name is the process's own.
        static int serial = 0;
        packageCopy = std::filesystem::temp_directory_path() /
                      ("finishing_test_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        std::filesystem::remove_all(packageCopy);
        writeFile(packageCopy / "base/content/main.xul",
                  mainPage.empty() ? readFile(QUIL_PACKAGE_DIR "/base/content/main.xul") : mainPage);
        writeFile(packageCopy / "base/content/tab_finishing.xul", finishingPage);
        toolkit = XUL::Toolkit::create(packageCopy.string());
        host->setToolkit(toolkit);
        gui = XUL::GUI::create(toolkit);
        host->setGUI(gui);
    }

    // After usePages: a dialog page of the package served with the element
    // of one id renamed, as in a damaged package.
    void useDialogPageWithout(const std::string& file, const std::string& id) {
        std::string page = readFile(QUIL_PACKAGE_DIR "/base/content/" + file);
        const std::string attribute = "id=\"" + id + "\"";
        const auto at = page.find(attribute);
        ASSERT_NE(at, std::string::npos) << file << " has no " << id;
        page.replace(at, attribute.size(), "id=\"" + id + "_renamed\"");
        writeFile(packageCopy / "base/content" / file, page);
    }

    // The document with only this tab's page wired, so that what the tests
    // see is this plugin's doing.
    void attach(bool withOthersPage = false) {
        attachWithoutLoading(withOthersPage);
        gui->notifyLoaded();
        host->AnnounceSettings();
        gui->show();
    }
    void attachWithoutLoading(bool withOthersPage = false) {
        gui->addOverlay(L"chrome://base/content/main.xul");
        if (withOthersPage) gui->addOverlay(L"chrome://base/content/tab_others.xul");
        plugin = makeFinishing();
        plugin->AttachGUI(gui);
    }

    XUL::UserAgent user() { return XUL::UserAgent(gui); }
    SmartPtr<XUL::Visible> control(const std::string& id) { return gui->findControl(Quil::widen(id)); }
    SmartPtr<XUL::ListBox> listBox(const std::string& id) { return SmartPtr<XUL::ListBox>(control(id)); }
    XUL::DefaultListData& list(const std::string& id) {
        return *SmartPtr<XUL::DefaultListData>(listBox(id)->getData());
    }
    // The selected item's value; empty when none is selected.
    std::string selected(const std::string& id) {
        auto item = list(id).selectedItem();
        return item ? Quil::narrow(item->getValue()) : std::string();
    }
    int state(const std::string& id, const std::string& value) {
        return list(id).getItem(Quil::widen(value)).getState();
    }
    std::vector<std::string> values(const std::string& id) {
        std::vector<std::string> out;
        auto& l = list(id);
        for (std::size_t i = 0; i < l.getCount(); ++i) out.push_back(Quil::narrow(l.getItem(i).getValue()));
        return out;
    }
    // The transitions applied at once (not posted) since the log was cleared,
    // each checked to carry the flags a handler uses.
    std::vector<Pairs> applied() {
        std::vector<Pairs> out;
        for (const auto& r : host->transitionLog()) {
            if (r.posted) continue;
            EXPECT_FALSE(r.announceAll);
            EXPECT_TRUE(r.applyRules);
            Pairs p;
            for (const auto& [feature, option] : r.pairs) p.emplace_back(feature, option.text());
            out.push_back(p);
        }
        return out;
    }
    // Writes model values without announcing them (model-description options
    // such as "ModelNumber", or a starting state).
    void store(const std::string& feature, const std::string& value) { model().GetSettings()[feature] = value; }
};

}  // namespace finishing_test
