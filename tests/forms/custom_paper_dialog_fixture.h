#pragma once
// The custom paper dialogs over the preferences document: the Basic tab's
// page (whose size labels the detail dialog refuses as names), the printer
// "P1" and the package's dialog pages, driven by scripted users.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "forms/dlg_custom_paper_size_detail.h"
#include "others/others_fixture.h"
#include "quil/services/stand_in.h"
#include "quil/xul/user_agent.h"
#include "support/plugin_fixture.h"

namespace custompaper_test {

using Quil::SmartPtr;
namespace XUL = Quil::XUL;
using Steps = std::vector<XUL::ScriptStep>;
using others_test::defaultModelWith;

inline const wchar_t kListPage[] = L"chrome://base/content/dlg_custompapersize.xul";
inline const wchar_t kDetailPage[] = L"chrome://base/content/dlg_custompapersizedetail.xul";
inline const wchar_t kNoticePage[] = L"chrome://base/content/dlg_confirmcustom.xul";
inline const wchar_t kDeletePage[] = L"chrome://base/content/dlg_confirmdelete.xul";
inline const wchar_t kOverwritePage[] = L"chrome://base/content/dlg_overwrite.xul";

// The default model under another "ModelSelection" (and so another limit row).
inline SmartPtr<Model> modelSelecting(const std::string& modelSelection) {
    return defaultModelWith({{"<option name=\"ModelSelection\" value=\"EX-PERO\"/>",
                              "<option name=\"ModelSelection\" value=\"" + modelSelection + "\"/>"}});
}

// Records every list event as "type:index".
struct ListEvents : Quil::SignalTarget {
    std::vector<std::string> events;
    void onEvent(XUL::ListDataEventArg e) {
        events.push_back(std::to_string(e.getType()) + ":" + std::to_string(e.getIndex()));
    }
};

struct CustomPaperDialogs : PluginFixture {
    void SetUp() override {
        PluginFixture::SetUp();
        host->getConfig()["quillnest.printer.name"] = "P1";
        gui->addOverlay(L"chrome://base/content/main.xul");
        gui->addOverlay(L"chrome://base/content/tab_basic.xul");
        gui->notifyLoaded();
        gui->show();
    }
    void script(const wchar_t* page, Steps steps, bool accept) {
        XUL::DialogScript s;
        s.steps = std::move(steps);
        s.closing = accept ? XUL::DialogScript::Accept : XUL::DialogScript::Cancel;
        toolkit->scriptDialog(page, std::move(s));
    }
    // A step that runs a check while the dialog is open.
    static XUL::ScriptStep check(std::function<void(XUL::UserAgent&)> f) { return XUL::ScriptStep::run(std::move(f)); }
    template <class T = XUL::Visible>
    static SmartPtr<T> in(XUL::UserAgent& a, const wchar_t* id) {
        return SmartPtr<T>(a.getGUI()->findControl(id));
    }
    std::string option(const char* feature) { return model().GetOption(feature).text(); }
    std::vector<std::wstring> dialogsShown() const {
        std::vector<std::wstring> out;
        for (const auto& r : toolkit->getShown())
            if (r.kind == XUL::ShownRecord::Dialog) out.push_back(r.address + (r.accepted ? L" accepted" : L" cancelled"));
        return out;
    }
    static std::vector<std::string> formCalls() {
        auto out = Quil::StandIn::callLines("Form.");
        Quil::StandIn::clearCalls();
        return out;
    }
};

}  // namespace custompaper_test
