#pragma once
// The Finishing tab with one of its detail dialogs run from its button, the
// scripted user acting while the dialog is open.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "finishing_fixture.h"
#include "quil/services/stand_in.h"
#include "quil/xul/toolkit.h"

namespace finishing_test {

// The name of a table's case, for the tests' names.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

struct DialogFixture : FinishingTab {
    // The dialog open at the moment, for the steps.
    SmartPtr<XUL::GUI> dialog;

    void SetUp() override {
        FinishingTab::SetUp();
        host->getConfig()["quillnest.printer.name"] = "Printer A";
    }
    void TearDown() override {
        dialog = nullptr;
        Quil::StandIn::setInchRegion(false);
        FinishingTab::TearDown();
    }

    void givePrinterPapers(const std::vector<std::wstring>& names) {
        std::vector<Quil::StandIn::PrinterForm> forms;
        for (const auto& n : names) forms.push_back({n, 100000, 148000});
        Quil::StandIn::setPrinterForms(L"Printer A", forms);
    }

    // Clicks the button (enabled first: its enabling rule belongs to the
    // tab) with a script for the page: the steps run while it is open.
    void run(const std::string& button, const std::wstring& page, std::function<void(XUL::UserAgent&)> steps,
             XUL::DialogScript::Closing closing) {
        XUL::DialogScript script;
        script.steps.push_back(XUL::ScriptStep::run([this, page, steps](XUL::UserAgent& u) {
            dialog = gui->findDialog(page);
            ASSERT_TRUE(dialog);
            if (steps) steps(u);
        }));
        script.closing = closing;
        toolkit->scriptDialog(page, std::move(script));
        control(button)->enable();
        user().click(Quil::widen(button));
        dialog = nullptr;
    }

    template <class T = XUL::Visible>
    SmartPtr<T> in(const std::string& id) {
        return SmartPtr<T>(dialog->findControl(Quil::widen(id)));
    }
    bool checked(const std::string& id) { return in<XUL::Toggle>(id)->isChecked(); }
    bool enabled(const std::string& id) { return in(id)->isEnabled(); }
    std::wstring text(const std::string& id) { return in<XUL::TextBox>(id)->getValue(); }
    std::string option(const std::string& feature) { return model().GetOption(feature).text(); }
};

}  // namespace finishing_test
