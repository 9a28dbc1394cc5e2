#pragma once
// The Others tab on the host of the preferences: the default model (or one
// derived from it), the package's pages and an optional device.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "entry/plugin_factory.h"
#include "others/others_plugin.h"
#include "quil/services/stand_in.h"
#include "quil/signals.h"
#include "quil/strings.h"
#include "quil/xul/controls.h"
#include "quil/xul/list_data.h"
#include "quil/xul/user_agent.h"
#include "sdk/device.h"
#include "sdk/rights.h"
#include "sdk/stand_in.h"
#include "support/handler_names.h"
#include "support/plugin_fixture.h"

namespace others_test {

using Quil::SmartPtr;
namespace XUL = Quil::XUL;
using Lines = std::vector<std::string>;

inline const wchar_t kDeptCodePage[] = L"chrome://base/content/dlg_invaliddeptcode.xul";
inline const wchar_t kLdapPage[] = L"chrome://base/content/dlg_ldapserverselection.xul";

// The default model with some of its text replaced (to change model
// description options or customisation entries).
inline SmartPtr<Model> defaultModelWith(const std::vector<std::pair<std::string, std::string>>& replacements) {
    std::ifstream in(QUIL_PACKAGE_DIR "/models/default.xml");
    std::stringstream text;
    text << in.rdbuf();
    std::string xml = text.str();
    for (const auto& [from, to] : replacements) {
        const auto at = xml.find(from);
        if (at == std::string::npos) throw std::runtime_error("the default model has no " + from);
        xml.replace(at, from.size(), to);
    }
    return Model::parse(xml, "default-changed.xml");
}

// The handlers of one owner on a signal, in calling order.
template <class Owner, class Arg>
std::vector<void (Owner::*)(Arg)> handlersOf(const Quil::Signal<Arg>& signal, const Owner* owner) {
    std::vector<void (Owner::*)(Arg)> out;
    for (std::size_t i = 0; signal.slotAt(i); ++i) {
        auto* slot = dynamic_cast<const Quil::Slot<Owner, Arg>*>(signal.slotAt(i));
        if (slot && slot->owner == owner) out.push_back(slot->handler);
    }
    return out;
}

// The Others handlers the tests compare, by name.
inline const std::vector<NamedHandler> kOthersHandlers = {
    NAMED_HANDLER(OthersPlugin, FilterDeptCodeText), NAMED_HANDLER(OthersPlugin, OnCheckOptionChanged),
    NAMED_HANDLER(OthersPlugin, OnComboBoxChanged), NAMED_HANDLER(OthersPlugin, OnCustomPaperSizeClicked),
    NAMED_HANDLER(OthersPlugin, OnDeckVistaLinkClicked), NAMED_HANDLER(OthersPlugin, OnDeckVistaLinkOptionChanged),
    NAMED_HANDLER(OthersPlugin, OnDefMenuSettingsChanged), NAMED_HANDLER(OthersPlugin, OnDepartmentCodeChanged),
    NAMED_HANDLER(OthersPlugin, OnDepartmentCodeTextChanged), NAMED_HANDLER(OthersPlugin, OnExportClicked),
    NAMED_HANDLER(OthersPlugin, OnFastPrintToggled), NAMED_HANDLER(OthersPlugin, OnGUILoaded),
    NAMED_HANDLER(OthersPlugin, OnIdPrintClicked), NAMED_HANDLER(OthersPlugin, OnImportClicked),
    NAMED_HANDLER(OthersPlugin, OnJobSnmpCommunicationChanged),
    NAMED_HANDLER(OthersPlugin, OnJobSnmpCommunicationEnableChanged),
    NAMED_HANDLER(OthersPlugin, OnLeftBoxDefaults), NAMED_HANDLER(OthersPlugin, OnLetterHeadEnableChanged),
    NAMED_HANDLER(OthersPlugin, OnListOptionChanged), NAMED_HANDLER(OthersPlugin, OnNickNameChanged),
    NAMED_HANDLER(OthersPlugin, OnNickNameTextChanged),
    NAMED_HANDLER(OthersPlugin, OnNoPrintBlankPagesEnableChanged),
    NAMED_HANDLER(OthersPlugin, OnOptionCheckBoxToggled), NAMED_HANDLER(OthersPlugin, OnPreAccept),
    NAMED_HANDLER(OthersPlugin, OnResolutionChanged), NAMED_HANDLER(OthersPlugin, OnResolutionEnableChanged),
    NAMED_HANDLER(OthersPlugin, OnRestoreAllDefaultsClicked), NAMED_HANDLER(OthersPlugin, OnSettingsExporting),
    NAMED_HANDLER(OthersPlugin, OnSettingsImported), NAMED_HANDLER(OthersPlugin, OnSnmpCommunicationToggled),
    NAMED_HANDLER(OthersPlugin, OnSnmpSettingsButton), NAMED_HANDLER(OthersPlugin, OnTabSelected),
    NAMED_HANDLER(OthersPlugin, OnVersionInfoClicked), NAMED_HANDLER(OthersPlugin, OnVisible),
    NAMED_HANDLER(OthersPlugin, RunDeptCodePopup), NAMED_HANDLER(OthersPlugin, RunLdapServerPopup),
};

// The place of the first slot of an owner on a signal; -1 when it has none.
template <class Owner, class Arg>
int placeOf(const Quil::Signal<Arg>& signal, const Owner* owner) {
    for (std::size_t i = 0; signal.slotAt(i); ++i) {
        auto* slot = dynamic_cast<const Quil::Slot<Owner, Arg>*>(signal.slotAt(i));
        if (slot && slot->owner == owner) return static_cast<int>(i);
    }
    return -1;
}

struct OthersFixture : PluginFixture {
    SmartPtr<OthersPlugin> plugin;

    void SetUp() override {
        PluginFixture::SetUp();
        SdkStandIn::resetRights();
        host->getConfig()["quillnest.printer.name"] = "P1";
    }
    void TearDown() override {
        plugin = nullptr;
        PluginFixture::TearDown();
    }

    SmartPtr<OthersPlugin> make() {
        return SmartPtr<OthersPlugin>(
            SmartPtr<UIPlugin>(createPlugin(host.get(), Quil::Properties(), "others", nullptr, nullptr)));
    }
    // A host with another model, as a fresh start.
    void useModel(SmartPtr<Model> m) {
        plugin = nullptr;
        host->SetModel(std::move(m));
    }
    // The Others tab in the preferences document, wired, opened on the
    // model's settings (unless a test looks at the wiring alone) and shown.
    void attachTab(const char* mode = "DocProp", bool openOnSettings = true) {
        host->getConfig()["UIMode"] = mode;
        gui->addOverlay(L"chrome://base/content/main.xul");
        plugin = make();
        plugin->AttachGUI(gui);
        gui->notifyLoaded();
        if (openOnSettings) host->AnnounceSettings();
        gui->show();
    }
    SmartPtr<Device> addDevice() {
        auto device = Quil::makeObject<Device>();
        host->SetDevice(device);
        return device;
    }
    template <class T = XUL::Visible>
    SmartPtr<T> control(const char* id) {
        return SmartPtr<T>(gui->findControl(id));
    }
    std::vector<std::wstring> dialogsShown() const {
        std::vector<std::wstring> out;
        for (const auto& r : toolkit->getShown())
            if (r.kind == XUL::ShownRecord::Dialog) out.push_back(r.address + (r.accepted ? L" accepted" : L" cancelled"));
        return out;
    }
    static Lines calls(std::string_view prefix = {}) {
        Lines out = Quil::StandIn::callLines(prefix);
        Quil::StandIn::clearCalls();
        return out;
    }
    std::string option(const char* feature) { return model().GetOption(feature).text(); }
    // The transitions applied since the log was last cleared, one line each:
    // "feature=value feature=value".
    Lines transitions() const {
        Lines out;
        for (const auto& r : host->transitionLog()) {
            std::string s;
            for (const auto& [feature, value] : r.pairs) s += (s.empty() ? "" : " ") + feature + "=" + value.text();
            out.push_back(s);
        }
        return out;
    }
    bool configFlag(const char* key) {
        const Quil::Property* p = std::as_const(*host).getConfig().find(key);
        return p && p->toBool();
    }
    void script(const wchar_t* page, std::vector<XUL::ScriptStep> steps, bool accept) {
        XUL::DialogScript s;
        s.steps = std::move(steps);
        s.closing = accept ? XUL::DialogScript::Accept : XUL::DialogScript::Cancel;
        toolkit->scriptDialog(page, std::move(s));
    }
};

}  // namespace others_test

// gtest looks for a printer in the namespace of the class of a member pointer.
template <class Arg>
void PrintTo(void (OthersPlugin::*h)(Arg), std::ostream* os) {
    PrintHandler(others_test::kOthersHandlers, h, os);
}
